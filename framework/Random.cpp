#include "framework/Random.h"

#include <QRandomGenerator>

namespace framework {
namespace {

Random::Source& scriptedSource() {
    static Random::Source s_source;
    return s_source;
}

} // namespace

Random::Random() : m_state(QRandomGenerator::global()->generate64()) {}

int Random::scriptedInRange(int low, int high) {
    // A scripted source sees every draw, an empty or inverted one too, so a test follows the
    // exact order of draws.
    const int scripted = scriptedSource()(low, high);
    return high <= low ? low : scripted;
}

void Random::setSource(Source source) {
    s_scripted = static_cast<bool>(source);
    scriptedSource() = std::move(source);
}

} // namespace framework
