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
    // Inline, with the scripted source behind a flag: a settings file takes a quarter of a
    // million draws.
    int InRange(int low, int high) const {
        if (s_scripted)
            return scriptedInRange(low, high);
        if (high <= low)
            return low;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
        // Multiply and reject (Lemire): every value of the range equally likely, with no
        // division on the usual path.
        unsigned __int128 product = static_cast<unsigned __int128>(next()) * span;
        if (static_cast<std::uint64_t>(product) < span) {
            const std::uint64_t threshold = (0 - span) % span;
            while (static_cast<std::uint64_t>(product) < threshold)
                product = static_cast<unsigned __int128>(next()) * span;
        }
        return static_cast<int>(low + static_cast<std::int64_t>(product >> 64));
    }

    using Source = std::function<int(int low, int high)>;
    // The source is asked for every draw, in order, also for an empty or inverted range (whose
    // answer is then low whatever the source gives). An empty source restores the system's
    // random numbers.
    static void setSource(Source source);

private:
    std::uint64_t next() const {
        m_state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t mixed = m_state;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
        return mixed ^ (mixed >> 31);
    }
    static int scriptedInRange(int low, int high);

    // Whether a scripted source is set.
    inline static bool s_scripted = false;

    // A small generator of its own (SplitMix64), not fit for secrets: the system's shared
    // generator takes a lock for every number, which costs milliseconds over the quarter of a
    // million draws of one settings file.
    mutable std::uint64_t m_state;
};

} // namespace framework
