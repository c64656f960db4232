#pragma once

#include "app/Startup.h"

// Runs startup as main() does, with the program's name alone on the command line, and answers
// its exit code. The arguments outlive the Qt application that startup makes and ends.
inline int runAsProgram(Startup& startup) {
    int argc = 1;
    char name[] = "Bopplet";
    char* argv[] = {name, nullptr};
    return startup.run(argc, argv);
}
