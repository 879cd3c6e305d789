/*
 * Gives the abstract chooser's virtual destructor its one out-of-line definition.
 */
#include "engine/controls/QVFileChooser.h"

QVFileChooser::~QVFileChooser() = default;
