#include "engine/QVLinkEntry.h"

QVLinkEntry::~QVLinkEntry() = default;
