#pragma once

#include "framework/Random.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace testing_support {

// One draw that the code under test asked for: its inclusive range.
struct Draw {
    int low = 0;
    int high = 0;
    bool operator==(const Draw&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Draw& draw) {
        return out << draw.low << ".." << draw.high;
    }
};

using Draws = std::vector<Draw>;

// The draws of first followed by those of second, so that a test writes an expected order in
// parts.
inline Draws operator+(Draws first, const Draws& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Scripts every framework::Random for its lifetime: each draw takes the next number of the
// queue (its low end once the queue is empty) and is recorded with its range, so a test can
// check the exact order of draws. A scripted number outside its draw's range fails the test,
// which is what a draw out of order usually looks like.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::initializer_list<int> numbers = {})
        : ScriptedRandom(std::vector<int>(numbers)) {}
    explicit ScriptedRandom(const std::vector<int>& numbers)
        : m_numbers(numbers.begin(), numbers.end()) {
        framework::Random::setSource([this](int low, int high) { return next(low, high); });
    }
    ~ScriptedRandom() { framework::Random::setSource({}); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    const Draws& draws() const { return m_draws; }
    std::size_t remaining() const { return m_numbers.size(); }

private:
    int next(int low, int high) {
        m_draws.push_back({low, high});
        if (m_numbers.empty())
            return low;
        const int number = m_numbers.front();
        m_numbers.pop_front();
        if (low <= high && (number < low || number > high))
            ADD_FAILURE() << "scripted number " << number << " is outside draw " << m_draws.size()
                          << " (" << low << ".." << high << ")";
        return number;
    }

    std::deque<int> m_numbers;
    Draws m_draws;
};

} // namespace testing_support
