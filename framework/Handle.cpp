/*
 * Throws NilObjectException for use of an empty handle, naming the missing object's type.
 */
#include "framework/Handle.h"

#include "framework/TypeName.h"

namespace framework::detail {

void throwNilObject(const std::type_info& type) {
    throw NilObjectException(QStringLiteral("use of a missing %1 object").arg(typeName(type)));
}

} // namespace framework::detail
