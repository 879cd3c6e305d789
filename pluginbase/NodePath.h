#pragma once
// Whether two node paths agree element by element as far as both reach: names
// compare without regard to case, and a missing "[n]" counts as index 0. So a
// path agrees with every longer path that it begins; controls use this to tell
// whether a change notice concerns the subtree they show.
bool compareNodePath(const char* a, const char* b);
