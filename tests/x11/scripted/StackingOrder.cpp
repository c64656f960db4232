/*
 * Holds the managed windows as pointers, bottom to top, and owns none of them. Raise, lower and
 * placeNextTo only move pointers, whatever the layers; settle then sorts by layer and puts
 * kept-beneath windows in place, so a move across a layer is undone at the next settle.
 */
#include "scripted/StackingOrder.h"

#include <algorithm>
#include <iterator>

namespace scripted_wm {

void StackingOrder::add(ManagedWindow& window) {
    m_order.push_back(&window);
}

void StackingOrder::remove(const ManagedWindow& window) {
    std::erase(m_order, &window);
}

// Along is asked twice about each other window, once to copy and once to erase, so it must answer
// the same both times; with A, W, B, T and only T going along, the order becomes A, B, W, T.
void StackingOrder::raise(ManagedWindow& window, const Along& along) {
    remove(window);
    std::vector<ManagedWindow*> going;
    std::copy_if(m_order.begin(), m_order.end(), std::back_inserter(going),
                 [&](const ManagedWindow* other) { return along(*other); });
    std::erase_if(m_order, [&](const ManagedWindow* other) { return along(*other); });
    m_order.push_back(&window);
    m_order.insert(m_order.end(), going.begin(), going.end());
}

void StackingOrder::lower(ManagedWindow& window) {
    remove(window);
    m_order.insert(m_order.begin(), &window);
}

void StackingOrder::placeNextTo(ManagedWindow& window, const ManagedWindow& sibling, Side side) {
    if (&window == &sibling)
        return;
    remove(window);
    // A sibling not in the order leaves place at the end, so the window goes to the top; Above
    // steps past the sibling, Below takes its place and pushes it up.
    auto place = std::find(m_order.begin(), m_order.end(), &sibling);
    if (place != m_order.end() && side == Side::Above)
        ++place;
    m_order.insert(place, &window);
}

void StackingOrder::settle(const LayerOf& layerOf, const KeptBeneath& keptBeneath) {
    // The stable sort keeps the order within each layer, which is how a raise or lower lasts past
    // a settle.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](const ManagedWindow* lower, const ManagedWindow* upper) {
                         return layerOf(*lower) < layerOf(*upper);
                     });
    // The loop runs over a copy because it moves windows within m_order; a keeper not in the order
    // leaves its window where the sort put it.
    for (ManagedWindow* window : std::vector<ManagedWindow*>(m_order)) {
        const ManagedWindow* keeper = keptBeneath(*window);
        if (!keeper || std::find(m_order.begin(), m_order.end(), keeper) == m_order.end())
            continue;
        remove(*window);
        // The keeper is searched for again after the removal; with K, W, X and W kept beneath X,
        // removing W gives K, X and inserting before X gives K, W, X.
        m_order.insert(std::find(m_order.begin(), m_order.end(), keeper), window);
    }
}

bool StackingOrder::isAbove(const ManagedWindow& upper, const ManagedWindow& lower) const {
    const auto upperPlace = std::find(m_order.begin(), m_order.end(), &upper);
    const auto lowerPlace = std::find(m_order.begin(), m_order.end(), &lower);
    // False when either window is absent, so an unmanaged window is neither above nor beneath
    // another.
    return upperPlace != m_order.end() && lowerPlace != m_order.end() && upperPlace > lowerPlace;
}

} // namespace scripted_wm
