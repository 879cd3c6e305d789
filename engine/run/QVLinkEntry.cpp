/*
 * Defines the virtual destructor, which frees sub-links but not the statement.
 */
#include "engine/run/QVLinkEntry.h"

QVLinkEntry::~QVLinkEntry() = default;
