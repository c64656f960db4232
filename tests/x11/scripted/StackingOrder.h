#pragma once

#include <functional>
#include <vector>

namespace scripted_wm {

struct ManagedWindow;

// The order in which the manager stacks the windows it manages, bottom to top, in layers: a
// window stands above every window of a lower layer, and among those of its own as it was last
// raised, lowered or restacked. Whether a window goes up with its transients is the caller's to
// say, so that a quirk can leave them beneath it; nothing here puts that right later.
class StackingOrder {
public:
    // Which layer a window belongs to now, and the window that it is kept directly beneath
    // (null for none).
    using LayerOf = std::function<int(const ManagedWindow&)>;
    using KeptBeneath = std::function<const ManagedWindow*(const ManagedWindow&)>;
    using Along = std::function<bool(const ManagedWindow&)>;

    // A new window starts at the top of its layer.
    void add(ManagedWindow& window);
    void remove(const ManagedWindow& window);
    // To the top of its layer, followed by the windows that go along, in their order.
    void raise(ManagedWindow& window, const Along& along);
    // To the bottom of its layer.
    void lower(ManagedWindow& window);
    // Directly above or beneath sibling, as far as the layers allow.
    enum class Side { Above, Below };
    void placeNextTo(ManagedWindow& window, const ManagedWindow& sibling, Side side);
    // Sorts the windows into their layers, keeping their order within each, and puts every window
    // kept beneath another directly beneath it.
    void settle(const LayerOf& layerOf, const KeptBeneath& keptBeneath);
    bool isAbove(const ManagedWindow& upper, const ManagedWindow& lower) const;

    const std::vector<ManagedWindow*>& bottomToTop() const { return m_order; }

private:
    std::vector<ManagedWindow*> m_order;
};

} // namespace scripted_wm
