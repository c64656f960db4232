#include "support/WithoutFileAccessOverride.h"

#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace testing_support {
namespace {

// Both capabilities are below 32, so they live in the first word of each set.
constexpr unsigned overrides = CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH);

} // namespace

// The raw system calls and prctl change only the calling thread, which is what a test wants.
// access(), which QFileInfo::isReadable uses, gives root its permitted capabilities back for the
// check unless the thread's "no setuid fix-up" bit is set, so root sets that bit too.
WithoutFileAccessOverride::WithoutFileAccessOverride() {
    if (::syscall(SYS_capget, &m_header, m_saved) != 0)
        return;
    if (::getuid() == 0) {
        m_savedSecureBits = ::prctl(PR_GET_SECUREBITS);
        if (m_savedSecureBits < 0 ||
            ::prctl(PR_SET_SECUREBITS, m_savedSecureBits | SECBIT_NO_SETUID_FIXUP) != 0) {
            m_savedSecureBits = -1;
            return;
        }
    }
    __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
    std::copy(std::begin(m_saved), std::end(m_saved), std::begin(lowered));
    lowered[0].effective &= ~overrides;
    m_active = ::syscall(SYS_capset, &m_header, lowered) == 0;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride() {
    if (m_active)
        ::syscall(SYS_capset, &m_header, m_saved);
    if (m_savedSecureBits >= 0)
        ::prctl(PR_SET_SECUREBITS, m_savedSecureBits);
}

} // namespace testing_support
