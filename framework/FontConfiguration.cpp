/*
 * Runs FcInit on a std::jthread, which joins when the returned object is destroyed.
 */
#include "framework/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace framework {

std::jthread readFontConfiguration() {
    return std::jthread([] { FcInit(); });
}

} // namespace framework
