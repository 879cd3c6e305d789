// quavel: plays the game of the program's folder, or runs one command-line
// action ("-gen", "-ar", "-opt") and ends with its status.
#include <string>

#include "platform/text/Cp932.h"
#include "shell/QVApp.h"

namespace {

// The arguments as one command line: those holding blanks in double quotes,
// the terminal's UTF-8 turned into the program's cp932.
std::string joinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string arg = plat::text::fromUtf8(argv[i]);
        if (!line.empty()) line += ' ';
        if (arg.find(' ') != std::string::npos) arg = "\"" + arg + "\"";
        line += arg;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    QVApp app;
    if (app.initInstance(joinArguments(argc, argv))) app.run();
    return app.exitInstance();
}
