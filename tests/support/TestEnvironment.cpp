#include "support/TestEnvironment.h"

#include <QDir>

namespace testing_support {

QString temporaryHome() {
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

} // namespace testing_support
