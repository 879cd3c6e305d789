#include "datanode/QVNodeWatch.h"

void QVNodeWatch::assign(const QVNodeWatch& other) {
    window = other.window;
    root = other.root;
    path = other.path;
}
