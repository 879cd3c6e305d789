#include "platform/audio/FluidSynthLibrary.h"

#include "platform/sys/LateLibrary.h"

namespace plat {
namespace {

const char* bind(LibraryHandle library, FluidSynthApi& api) {
#define QV_FLUIDSYNTH_BIND(name) \
    if (!findFunction(library, #name, api.name)) return #name;
    QV_FLUIDSYNTH_FUNCTIONS(QV_FLUIDSYNTH_BIND)
#undef QV_FLUIDSYNTH_BIND
    return nullptr;
}

}  // namespace

const FluidSynthApi* fluidSynth(std::string& error) {
    static LateLibrary<FluidSynthApi> library(QV_FLUIDSYNTH_LIBRARY, "MIDI synthesiser library",
                                              &bind);
    return library.get(error);
}

}  // namespace plat
