#pragma once

#include <QString>

namespace framework {

// Why a file could not be made or written, in words that a parent at the computer understands
// ("there is no space left on the disc"), from the system's error number. Failure messages add
// it after the operation and the file they name.
// A failure that a folder is to blame for names folder, when given: a file written through a
// link lies in another folder than the one its name suggests.
QString describeWriteFailure(int errorNumber, const QString& folder = QString());

} // namespace framework
