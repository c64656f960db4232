#include "framework/Random.h"

#include <QRandomGenerator>

namespace framework {
namespace {

Random::Source& scriptedSource() {
    static Random::Source s_source;
    return s_source;
}

} // namespace

int Random::InRange(int low, int high) const {
    if (high <= low)
        return low;
    if (scriptedSource())
        return scriptedSource()(low, high);
    const qint64 span = static_cast<qint64>(high) - low + 1;
    return static_cast<int>(low + QRandomGenerator::global()->bounded(span));
}

void Random::setSource(Source source) {
    scriptedSource() = std::move(source);
}

} // namespace framework
