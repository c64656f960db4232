/*
 * Builds the startup object and returns what its run returns as the process's exit code.
 */
#include "app/Startup.h"

int main(int argc, char** argv) {
    Startup startup;
    return startup.run(argc, argv);
}
