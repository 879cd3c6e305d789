// The audio scene's sounds: a short tune in Ogg Vorbis and MP3, a chime and
// two effects in WAV, made with the packaged sox, oggenc and lame.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoPictures.h"

namespace {

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool writeSounds(const std::string& folder) {
    const std::string dir = "'" + folder + "/";
    // A plucked melody over a soft low tone, 12 notes of 0.4 s.
    const char* const notes[] = {"C5", "E5", "G5", "E5", "F5", "A5",
                                 "C6", "A5", "G5", "E5", "D5", "G4"};
    std::string parts;
    bool ok = true;
    for (int i = 0; i < 12 && ok; ++i) {
        const std::string part = dir + "tune_part" + std::to_string(i) + ".wav'";
        ok = run(std::string("sox -n -r 44100 -c 2 -b 16 ") + part + " synth 0.4 pluck " +
                 notes[i] + " synth 0.4 sine mix C3 gain -6 fade 0 0.4 0.05");
        parts += " " + part;
    }
    ok = ok && run("sox" + parts + " " + dir + "tune.wav'") &&
         run("oggenc -Q -q 4 -o " + dir + "tune.ogg' " + dir + "tune.wav'") &&
         run("lame --quiet -b 128 " + dir + "tune.wav' " + dir + "tune.mp3'") &&
         run("sox -n -r 44100 -c 1 -b 16 " + dir +
             "chime.wav' synth 1.5 sine 1320 sine 1980 fade 0 1.5 1.2 gain -10") &&
         run("sox -n -r 22050 -c 1 -b 16 " + dir +
             "bell.wav' synth 0.6 pluck A6 fade 0 0.6 0.4 gain -3") &&
         run("sox -n -r 22050 -c 1 -b 8 " + dir +
             "knock.wav' synth 0.12 brownnoise fade 0 0.12 0.1 gain -3");
    run("rm -f" + parts + " " + dir + "tune.wav'");
    if (!ok) std::fprintf(stderr, "the audio scene needs sox, oggenc and lame\n");
    return ok;
}

demo::Scene scene("audio", writeSounds);

}  // namespace
