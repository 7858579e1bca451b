// The material visitors of scene nodes: which nodes of a subtree each acts on, with and without the mesh filter.

#include <gtest/gtest.h>

#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "services/util/Utils.h"

using pellix::PxGraphObject;
using pellix::PxMaterial;

namespace {

struct Mesh : PxGraphObject {
    Mesh() { m_uiObjectType = OBJECT_TYPE_MESH; }
};

// root (plain) > mesh (with a base material) > plain > mesh
struct Tree {
    PxGraphObject root;
    Mesh* mesh = new Mesh();
    PxGraphObject* plain = new PxGraphObject();
    Mesh* deep = new Mesh();
    PxSmartPointer<PxMaterial> base{new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES)};
    PxSmartPointer<PxMaterial> overlay{new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES)};
    Tree() {
        root.addChild(mesh);
        mesh->addChild(plain);
        plain->addChild(deep);
        mesh->setBaseMaterial(base);
    }
    std::vector<uint32_t> counts() const {
        return {root.getModifierMaterialCount(), mesh->getModifierMaterialCount(), plain->getModifierMaterialCount(),
                deep->getModifierMaterialCount()};
    }
};

TEST(MaterialVisitors, TheFilterKeepsThemToMeshes) {
    Tree t;
    Utils::propagateMaterial(&t.root, &Utils::pushModifierMaterial, t.overlay, 1);
    EXPECT_EQ(t.counts(), (std::vector<uint32_t>{0, 1, 0, 1}));
    Utils::propagateMaterial(&t.root, &Utils::pushModifierMaterial, t.overlay, 0);
    EXPECT_EQ(t.counts(), (std::vector<uint32_t>{1, 2, 1, 2}));
    t.root.propagate(&Utils::popModifierMaterial, 1, 0);
    EXPECT_EQ(t.counts(), (std::vector<uint32_t>{1, 1, 1, 1}));
    t.root.propagate(&Utils::clearModifierMaterials, 0, 0);
    EXPECT_EQ(t.counts(), (std::vector<uint32_t>{0, 0, 0, 0}));

    // Over the base: a node with a base material takes it under the overlay; only the flag's lowest byte counts.
    Utils::propagateMaterial(&t.root, &Utils::pushModifierMaterialOverBase, t.overlay, 0x101);
    EXPECT_EQ(t.counts(), (std::vector<uint32_t>{0, 2, 0, 1}));
    EXPECT_EQ(t.mesh->getModifierMaterial(0), static_cast<PxMaterial*>(t.base));
    EXPECT_EQ(t.mesh->getModifierMaterial(1), static_cast<PxMaterial*>(t.overlay));
    EXPECT_EQ(t.deep->getModifierMaterial(0), static_cast<PxMaterial*>(t.overlay));
}

}  // namespace
