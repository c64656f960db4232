#pragma once

#include <QString>

#include <typeinfo>

namespace framework {

// A type's name as the source spells it ("framework::Sound"), for failure messages.
QString typeName(const std::type_info& type);

} // namespace framework
