#pragma once

// The C interface that an outside software-update library offers to the program. The library
// lives as "libSparkle.so" inside a folder named "Sparkle.framework" beside the executable. It
// makes the updater of the running application, finds its feed and settings by itself, and
// shows its own windows. Every function is called on the main thread.

#ifdef __cplusplus
extern "C" {
#endif

// Makes the updater of the running application; null when it cannot.
void* sparkle_updater_create(void);
// The updater's own setting for background checks: not 0 when they are on.
int sparkle_updater_automatically_checks_for_updates(void* updater);
// Starts a check that shows nothing unless it finds an update.
void sparkle_updater_check_for_updates_in_background(void* updater);
// Starts a check that the user asked for, with the updater's own windows.
void sparkle_updater_check_for_updates(void* updater);

#ifdef __cplusplus
}
#endif
