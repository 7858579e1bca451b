#pragma once
// A material: a reference-counted, ordered list of passes, each an ordered list of material properties that set
// render state before the pass draws and take it back afterwards. A node draws its geometry once per pass of
// the materials it combines; the merge mode says how this material's passes combine with those before it:
//   0  its passes are drawn as new passes after all passes so far;
//   1  it adds no passes: its passes are applied on top of every pass so far, cycling through its own;
//   2  like 0, and every material before it is dropped (and for transparency its own flag replaces theirs).
// A material is transparent when the first pass added to it was transparent at that moment. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/PxRefObject.h"

namespace pellix {

// Destroys a pass or a property of a material's lists through its virtual destructor; null is ignored.
struct PxDeleteObjectFunc {
    template <typename T>
    void operator()(T* object) const {
        delete object;
    }
};

class PxMaterialProperty;

class PxMaterial : public PxRefObject {
public:
    enum MergeMode : uint32_t {
        MERGE_ADD_PASSES = 0,
        MERGE_APPLY_TO_PASSES = 1,
        MERGE_REPLACE = 2,
    };

    class Pass {
    public:
        Pass() = default;
        ~Pass() { clear(); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // Takes ownership and appends; a blend with a non-zero destination factor makes the pass transparent.
        void addProperty(PxMaterialProperty* property);
        // Removes the first occurrence from every list and destroys it; the transparency stays as it was.
        void removeProperty(PxMaterialProperty* property);
        // Destroys every property and clears the transparency.
        void clear();
        bool isTransparent() const { return m_bTransparent; }
        bool isDynamic() const { return !m_dynamic.empty(); }
        // begin of every property, in the order added.
        void preRender();
        // end of every property that asked for it, in the order added (not reversed).
        void postRender();
        void update(float seconds);
        // A new pass with a clone of each property, added as addProperty adds them.
        Pass* clone() const;

        size_t getPropertyCount() const { return m_properties.size(); }
        PxMaterialProperty* getProperty(size_t i) const { return m_properties[i]; }

    private:
        std::vector<PxMaterialProperty*> m_properties;
        std::vector<PxMaterialProperty*> m_end;
        std::vector<PxMaterialProperty*> m_dynamic;
        bool m_bTransparent = false;
    };

    explicit PxMaterial(MergeMode mode) : m_mergeMode(mode) {}
    ~PxMaterial() override { clear(); }
    PxMaterial(const PxMaterial&) = delete;
    PxMaterial& operator=(const PxMaterial&) = delete;

    // Takes ownership and appends. The first pass decides the transparency; any dynamic pass makes the
    // material dynamic. Neither flag is cleared by a later pass.
    void addPass(Pass* pass);
    // Destroys every pass and clears both flags; the merge mode stays.
    void clear();
    uint32_t getPassCount() const { return static_cast<uint32_t>(m_passes.size()); }
    Pass* getPass(uint32_t i) const { return i < m_passes.size() ? m_passes[i] : nullptr; }
    MergeMode getMergeMode() const { return m_mergeMode; }
    bool isTransparent() const { return m_bTransparent; }
    bool isDynamic() const { return m_bDynamic; }
    // The pass of that index; an index past the passes does nothing.
    void preRender(uint32_t pass);
    void postRender(uint32_t pass);
    void update(float seconds);

private:
    std::vector<Pass*> m_passes;
    bool m_bDynamic = false;
    bool m_bTransparent = false;
    MergeMode m_mergeMode;
};

}  // namespace pellix
