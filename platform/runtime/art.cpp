/*
 * Answers lookups on loaded art: labels and placements by linear search, symbols through the map,
 * and a placement's state at a frame from its keys.
 */
#include "platform/runtime/art.h"

namespace lk {

Keyframe Placement::stateAt(int parentFrame) const {
    if (keys.empty()) return {};
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= parentFrame) ++i;
    Keyframe k = keys[i];
    // The loop stopped with the next key beyond parentFrame, so the divisor is positive. Keys at
    // 10 and 20 with x 0 and 100 give t = 0.5 and x = 50 at frame 15; visible keeps the earlier
    // key's value.
    if (k.tween && i + 1 < keys.size() && parentFrame > k.frame) {
        const Keyframe& n = keys[i + 1];
        const double t = double(parentFrame - k.frame) / double(n.frame - k.frame);
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        k.x = mix(k.x, n.x);
        k.y = mix(k.y, n.y);
        k.rotation = mix(k.rotation, n.rotation);
        k.scaleX = mix(k.scaleX, n.scaleX);
        k.scaleY = mix(k.scaleY, n.scaleY);
        k.alpha = mix(k.alpha, n.alpha);
    }
    k.frame = parentFrame;
    return k;
}

int Symbol::frameOfLabel(const std::string& label) const {
    for (const FrameLabel& l : labels)
        if (l.name == label) return l.frame;
    return 0;
}

const Placement* Symbol::findPlacement(const std::string& n) const {
    for (const Placement& p : placements)
        if (p.name == n) return &p;
    return nullptr;
}

const Symbol* ArtPackage::symbol(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second.get();
}

}  // namespace lk
