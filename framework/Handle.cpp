#include "framework/Handle.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace framework::detail {

void throwNilObject(const char* typeName) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(typeName, nullptr, nullptr, &status), std::free);
    const QString name = QString::fromUtf8(status == 0 && readable ? readable.get() : typeName);
    throw NilObjectException(QStringLiteral("use of a missing %1 object").arg(name));
}

} // namespace framework::detail
