#include "engine/QVFileChooser.h"

QVFileChooser::~QVFileChooser() = default;
