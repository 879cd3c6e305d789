#include "platform/audio/FluidSynthLibrary.h"

#include "platform/sys/LateLibrary.h"

namespace plat {
namespace {

const char* bind(LibraryHandle library, FluidSynthApi& api) {
#define QV_FLUIDSYNTH_BIND(name) \
    if (!findFunction(library, #name, api.name)) return #name;
    QV_FLUIDSYNTH_FUNCTIONS(QV_FLUIDSYNTH_BIND)
#undef QV_FLUIDSYNTH_BIND
    findFunction(library, "omp_set_num_threads", api.omp_set_num_threads);  // may be absent
    return nullptr;
}

}  // namespace

void renderOnThisThread(const FluidSynthApi& api) {
    // The setting is the thread's own.
    thread_local bool done = false;
    if (done || !api.omp_set_num_threads) return;
    api.omp_set_num_threads(1);
    done = true;
}

const FluidSynthApi* fluidSynth(std::string& error) {
    static LateLibrary<FluidSynthApi> library(QV_FLUIDSYNTH_LIBRARY, "MIDI synthesiser library",
                                              &bind);
    return library.get(error);
}

}  // namespace plat
