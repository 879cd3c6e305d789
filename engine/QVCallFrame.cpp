#include "engine/QVCallFrame.h"

// FIXME: by-reference arguments are copied back to the caller here once
// function calls bind arguments; until then frames hold only their own scope.
QVCallFrame::~QVCallFrame() = default;
