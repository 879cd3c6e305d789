#pragma once
// FIXME: stands in for QVGameEngine::generateGameFile until the engine's
// generation driver is committed; the "-gen" action calls only this, so the
// switch is one line in QVAppActions.cpp. It compiles, checks, embeds the
// data trees and writes the compiled game file, without the debugger's copy
// of the script text.
#include <string>

#include "shell/QVGenSettings.h"

class QVAppProfile;

bool generateGameFileSeam(const std::string& folder, const std::string& scriptFile,
                          const QVGenSettings& settings, const QVAppProfile& definition,
                          std::string& error);
