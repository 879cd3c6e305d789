// A loadable library that exports no qvget_datanode.
#include "platform/Api.h"

QV_EXPORT int qvtest_nothing() { return 0; }
