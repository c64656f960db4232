/*
 * Demangles a type_info name with the C++ ABI demangler, returning the raw compiler name when
 * demangling fails or yields nothing.
 */
#include "framework/TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace framework {

QString typeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : type.name());
}

} // namespace framework
