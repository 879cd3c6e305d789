#include "foundation/QVParamEntry.h"

QVParamEntry::~QVParamEntry() = default;
