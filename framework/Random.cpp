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
    // A scripted source sees every draw, an empty or inverted one too, so a test follows the
    // exact order of draws.
    if (scriptedSource()) {
        const int scripted = scriptedSource()(low, high);
        return high <= low ? low : scripted;
    }
    if (high <= low)
        return low;
    const qint64 span = static_cast<qint64>(high) - low + 1;
    return static_cast<int>(low + QRandomGenerator::global()->bounded(span));
}

void Random::setSource(Source source) {
    scriptedSource() = std::move(source);
}

} // namespace framework
