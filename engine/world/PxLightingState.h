#pragma once
// Render settings with priorities that a scene node may carry. A node merges its own state with its parent's
// effective one, so a setting made high up holds for the whole subtree unless a node below sets the same
// property with an equal or higher priority. Only property 0, the lighting switch, is used.

#include <cstdint>

namespace pellix {

class PxLightingState {
public:
    enum Property : uint32_t {
        PropertyLightingEnable = 0,
        // Stored and merged like property 0; nothing sets or reads it by name.
        PropertySecond = 1,
        NumProperties = 2,
    };
    // 0 = not set; a larger number wins. The game uses 1 for every setting it makes.
    typedef uint32_t Priority;

    PxLightingState() = default;

    // A property outside the two is ignored (and reads as 0).
    void set(uint32_t property, uint32_t value, Priority priority) {
        if (property >= NumProperties) return;
        if (m_values[property] != value) {
            m_values[property] = value;
            m_bDirty = true;
        }
        if (m_priorities[property] != priority) {
            m_priorities[property] = priority;
            m_bDirty = true;
        }
    }
    uint32_t get(uint32_t property) const { return property < NumProperties ? m_values[property] : 0; }
    Priority getPriority(uint32_t property) const { return property < NumProperties ? m_priorities[property] : 0; }

    void setLightingEnable(uint8_t on, Priority priority) { set(PropertyLightingEnable, on, priority); }
    uint8_t getLightingEnable() const { return static_cast<uint8_t>(get(PropertyLightingEnable) & 0xFF); }
    // Lighting on with priority 1, as the scene graph gives its root.
    void setDefaults() { setLightingEnable(1, 1); }

    bool isDirty() const { return m_bDirty; }
    void clearDirty() { m_bDirty = false; }

    // This state becomes the merge of the node's own state under the parent's effective one (or a copy of the
    // own state without a parent). A tie goes to the node's own setting.
    void buildLightingState(const PxLightingState& local, const PxLightingState* parent);

private:
    uint32_t m_values[NumProperties] = {0, 0};
    Priority m_priorities[NumProperties] = {0, 0};
    bool m_bDirty = true;
};

}  // namespace pellix
