#pragma once

#include <linux/capability.h>

// While it lives, the calling thread meets file permissions as the files' owner does, even as
// root: it takes the capabilities that pass over them out of the thread's effective set and puts
// them back at the end. CI runs the tests as root, where a test of an unreadable folder needs this.
namespace testing_support {

class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride();
    ~WithoutFileAccessOverride();
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

    // False when the system refused, so that a folder without permissions may still be read.
    bool isActive() const { return m_active; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3]{};
    int m_savedSecureBits = -1;
    bool m_active = false;
};

} // namespace testing_support
