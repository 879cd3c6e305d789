#pragma once
// FluidSynth, which brings some sixty libraries of its own (sound servers,
// GLib, sound files), is opened the first time MIDI is played instead of with
// the program: its functions are called through this table.
#include <fluidsynth.h>

#include <string>

namespace plat {

#define QV_FLUIDSYNTH_FUNCTIONS(X)                                                             \
    X(fluid_set_log_function)                                                                  \
    X(new_fluid_settings)                                                                      \
    X(fluid_settings_setnum) X(fluid_settings_setstr) X(new_fluid_synth) X(delete_fluid_synth) \
        X(fluid_synth_sfload) X(fluid_synth_system_reset) X(fluid_synth_write_s16)             \
            X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem)                 \
                X(fluid_player_play) X(fluid_player_stop) X(fluid_player_get_status)           \
                    X(fluid_player_get_total_ticks) X(fluid_player_get_current_tick)

struct FluidSynthApi {
#define QV_FLUIDSYNTH_FIELD(name) decltype(&::name) name = nullptr;
    QV_FLUIDSYNTH_FUNCTIONS(QV_FLUIDSYNTH_FIELD)
#undef QV_FLUIDSYNTH_FIELD
    // The OpenMP runtime's, when the library is built with it (null
    // otherwise): it loads soundfonts and renders every block with a team of
    // threads, one a core, that spin on after each block.
    void (*omp_set_num_threads)(int) = nullptr;
};

// Has the library work on the calling thread alone from now on, as the
// sequencer's few voices need; once a thread is enough. Call with the api
// before the thread's first call into it.
void renderOnThisThread(const FluidSynthApi& api);

// The library's functions, opened and bound by the first caller; null, with
// error saying why, when it cannot be opened or lacks one of them.
const FluidSynthApi* fluidSynth(std::string& error);

}  // namespace plat
