#include "framework/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace framework {

// Qt's own call then finds the configuration that this one made current. Should this one fail,
// Qt reads the configuration again and reports what it finds.
FontConfigurationLoader::FontConfigurationLoader() : m_thread([] { FcInit(); }) {}

FontConfigurationLoader::~FontConfigurationLoader() {
    wait();
}

void FontConfigurationLoader::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace framework
