#pragma once

#include <cstdint>
#include <functional>

namespace framework {

// A generator of whole numbers, made where it is needed and dropped after use. Tests may replace
// the source of every generator to script the numbers it gives.
class Random {
public:
    // Seeded from the system's generator.
    Random();

    // A number from low to high, both included. An inverted range never fails: it gives low.
    int InRange(int low, int high) const;

    using Source = std::function<int(int low, int high)>;
    // The source is asked for every draw, in order, also for an empty or inverted range (whose
    // answer is then low whatever the source gives). An empty source restores the system's
    // random numbers.
    static void setSource(Source source);

private:
    std::uint64_t next() const;

    // A small generator of its own (SplitMix64), not fit for secrets: the system's shared
    // generator takes a lock for every number, which costs milliseconds over the quarter of a
    // million draws of one settings file.
    mutable std::uint64_t m_state;
};

} // namespace framework
