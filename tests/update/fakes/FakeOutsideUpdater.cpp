// A stand-in for the outside update framework: it counts the calls of the program and answers the
// automatic-check setting from FAKE_OUTSIDE_UPDATER_AUTOMATIC ("0" switches it off).

#include "framework/OutsideUpdaterInterface.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Calls {
    int create = 0;
    int background = 0;
    int user = 0;
};

Calls s_calls;
int s_updater = 0;

} // namespace

extern "C" {

// The tests read the counts through dlsym.
int fake_outside_updater_calls(const char* function);

void* sparkle_updater_create(void) {
    ++s_calls.create;
    return &s_updater;
}

int sparkle_updater_automatically_checks_for_updates(void*) {
    const char* setting = std::getenv("FAKE_OUTSIDE_UPDATER_AUTOMATIC");
    return setting && std::strcmp(setting, "0") == 0 ? 0 : 1;
}

void sparkle_updater_check_for_updates_in_background(void*) {
    ++s_calls.background;
}

void sparkle_updater_check_for_updates(void*) {
    ++s_calls.user;
}

int fake_outside_updater_calls(const char* function) {
    if (std::strcmp(function, "create") == 0)
        return s_calls.create;
    if (std::strcmp(function, "background") == 0)
        return s_calls.background;
    if (std::strcmp(function, "user") == 0)
        return s_calls.user;
    return -1;
}

} // extern "C"
