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

std::uint64_t Random::next() const {
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t mixed = m_state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    return mixed ^ (mixed >> 31);
}

int Random::InRange(int low, int high) const {
    // A scripted source sees every draw, an empty or inverted one too, so a test follows the
    // exact order of draws.
    if (scriptedSource()) {
        const int scripted = scriptedSource()(low, high);
        return high <= low ? low : scripted;
    }
    if (high <= low)
        return low;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    // Multiply and reject (Lemire): every value of the range equally likely, with no division
    // on the usual path.
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * span;
    if (static_cast<std::uint64_t>(product) < span) {
        const std::uint64_t threshold = (0 - span) % span;
        while (static_cast<std::uint64_t>(product) < threshold)
            product = static_cast<unsigned __int128>(next()) * span;
    }
    return static_cast<int>(low + static_cast<std::int64_t>(product >> 64));
}

void Random::setSource(Source source) {
    scriptedSource() = std::move(source);
}

} // namespace framework
