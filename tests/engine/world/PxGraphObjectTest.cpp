// Scene nodes: the tree, dirty bits and the update passes, world frames and bounds (against glm on random trees),
// names and render orders, lighting merges down the tree, and the material cache.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"

#if QV_HAVE_GLM
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

using namespace pellix;

namespace {

using Node = PxGraphObject;
// The mask for a complete update. A fresh node starts with all 32 bits set and has none left after
// one update with it.
constexpr uint32_t kAll = Node::UPDATE_ALL;

// The tolerance is absolute and applies to each component by itself, so larger coordinates need a
// larger eps.
void expectNear(const PxVector3& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// A material of its mode whose passes blend (transparent) or not.
PxMaterial* material(PxMaterial::MergeMode mode, bool transparent, int passes = 1) {
    // The material comes back with no reference held on it: the count of 3 checked further down is
    // one smart pointer plus two nodes. Callers wrap it in a PxSmartPointer at once, and that
    // pointer keeps it alive.
    auto* m = new PxMaterial(mode);
    for (int i = 0; i < passes; ++i) {
        // An opaque pass simply stays empty; blending is the one property that sets the two kinds
        // apart here.
        auto* pass = new PxMaterial::Pass();
        if (transparent)
            pass->addProperty(
                new PxAlphaBlendProperty(PxRendererDefs::BlendSrcAlpha, PxRendererDefs::BlendOneMinusSrcAlpha));
        m->addPass(pass);
    }
    return m;
}

TEST(PxGraphObject, AFreshNodeUpdatedOnceIsAtTheOrigin) {
    Node node;
    // Everything is marked from the start, so the first update computes frame, bounds, materials
    // and lighting without any setter having been called.
    EXPECT_EQ(node.getDirtyFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(node.getObjectType(), Node::OBJECT_TYPE_NODE);
    EXPECT_TRUE(node.isEnabled());
    EXPECT_EQ(node.getRoot(), &node);
    node.update(0, kAll);
    EXPECT_TRUE(node.getWorldTransform() == PxMatrix44::IDENTITY);
    expectNear(node.getWorldScale(), 1, 1, 1);
    expectNear(node.getWorldAABB().getMin(), 0, 0, 0);
    expectNear(node.getWorldAABB().getMax(), 0, 0, 0);
    EXPECT_EQ(node.getDirtyFlags(), 0u);
    Node other;
    // The numbers come from a shared counter, so this holds only while no other node is created
    // between the two.
    EXPECT_EQ(other.getGUID(), node.getGUID() + 1);
    const uint32_t scene = Node::getNextSceneId();
    EXPECT_EQ(Node::getNextSceneId(), scene + 1);
}

TEST(PxGraphObject, ChildFollowsParentPositionAndScale) {
    // The root lives on the stack and its descendants on the heap: a node deletes its children, so
    // a linked node needs no delete of its own. The tests below rely on the same rule.
    Node root;
    auto* parent = new Node();
    auto* child = new Node();
    root.addChild(parent);
    parent->addChild(child);
    parent->setLocalPosition(0, 5, 0);
    parent->setLocalScale(2, 2, 2);
    child->setLocalPosition(1, 0, 0);
    root.update(0, kAll);
    // The parent's scale applies to the child's offset before the parent's position is added: 2 x
    // (1, 0, 0) + (0, 5, 0) = (2, 5, 0).
    expectNear(child->getWorldPosition(), 2, 5, 0);
    expectNear(child->getWorldScale(), 2, 2, 2);
    // A child without geometry still counts its position in the parent's box.
    expectNear(parent->getWorldAABB().getMin(), 0, 5, 0);
    expectNear(parent->getWorldAABB().getMax(), 2, 5, 0);
    EXPECT_EQ(child->getRoot(), &root);
    EXPECT_TRUE(child->isChildOf(&root));
    // The relation reaches over several levels, but a node does not count as its own child.
    EXPECT_FALSE(child->isChildOf(child));
}

// Quaternions as the game gives them: the facing quaternions are not of unit length (0.707 for a half of the
// square root of 2), which the rotation keeps, and the engine's axis-angle form turns by minus the angle.
TEST(PxGraphObject, RotationsFromQuaternionsFaceTheWayTheGameExpects) {
    // For a quaternion about y the forward vector is (2yw, 0, 1 - 2y²). With y = w = 0.707, y² is
    // 0.499849, which gives 0.999698 and 0.000302, the numbers in the table.
    struct Case {
        const char* what;
        PxVector4 q;
        PxVector3 forward;
    } cases[] = {
        {"facing north", {0, 1, 0, 0}, {0, 0, -1}},
        {"facing east", {0, 0.707f, 0, 0.707f}, {0.999698f, 0, 0.000302f}},
        {"facing south", {0, 0, 0, 1}, {0, 0, 1}},
        {"facing west", {0, 0.707f, 0, -0.707f}, {-0.999698f, 0, 0.000302f}},
        {"axis-angle (y, pi / 2) turns by -pi / 2", PxVector4(PxVector3(0, 1, 0), 1.5707964f), {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node node;
        node.setLocalRotation(c.q);
        node.update(0, kAll);
        // The tolerance is part of the test: a normalised quaternion would give 1 instead of
        // 0.999698, a difference of about 3e-4, well above 1e-5.
        expectNear(node.getLocalForward(), c.forward.x, c.forward.y, c.forward.z, 1e-5f);
    }
}

TEST(PxGraphObject, SettersMarkWhatTheyChange) {
    Node root;
    auto* child = new Node();
    auto* grandchild = new Node();
    root.addChild(child);
    child->addChild(grandchild);
    child->setLocalPosition(1, 2, 3);
    root.update(0, kAll);
    // The flags joined by OR are zero only if all three nodes are clean, which the exact
    // comparisons below need as their starting point.
    ASSERT_EQ(root.getDirtyFlags() | child->getDirtyFlags() | grandchild->getDirtyFlags(), 0u);

    child->setLocalPosition(1, 2, 3);  // the current values
    EXPECT_EQ(root.getDirtyFlags() | child->getDirtyFlags() | grandchild->getDirtyFlags(), 0u);
    child->setLocalScale(1, 1, 1);  // the current values, marked all the same
    // Unlike the position setter, the scale setter does not compare with the old value. The change
    // goes down as transform and bounds, since the descendants' frames depend on it, and up as
    // bounds alone, since an ancestor's frame does not.
    EXPECT_EQ(child->getDirtyFlags(), Node::DIRTY_TRANSFORM | Node::DIRTY_BOUNDS);
    EXPECT_EQ(grandchild->getDirtyFlags(), Node::DIRTY_TRANSFORM | Node::DIRTY_BOUNDS);
    EXPECT_EQ(root.getDirtyFlags(), uint32_t(Node::DIRTY_BOUNDS));
    root.update(0, kAll);

    // The update clears only the bits of its mask.
    child->setLocalPosition(4, 0, 0);
    // With the transform bit outside the mask, the world position stays at the old (1, 2, 3) and
    // the bit waits for the next full update.
    root.update(0, Node::DIRTY_BOUNDS);
    EXPECT_EQ(child->getDirtyFlags(), uint32_t(Node::DIRTY_TRANSFORM));
    expectNear(child->getWorldPosition(), 1, 2, 3);
    root.update(0, kAll);
    // The grandchild has no offset of its own, so it lands exactly where its parent is.
    expectNear(grandchild->getWorldPosition(), 4, 0, 0);

    PxSmartPointer<PxMaterial> m(material(PxMaterial::MERGE_ADD_PASSES, false));
    child->setBaseMaterial(m);
    // A material change is passed down but not up: the root stays clean.
    EXPECT_EQ(grandchild->getDirtyFlags(), uint32_t(Node::DIRTY_MATERIALS));
    EXPECT_EQ(root.getDirtyFlags(), 0u);
    root.update(0, kAll);
    child->setBaseMaterial(m);  // the current material
    EXPECT_EQ(child->getDirtyFlags(), 0u);

    // Upward propagation marks the node's ancestors and leaves its children alone. The exact value
    // expected at the root relies on the full update before, which left it with no other bits.
    child->setDirtyFlags(0x100, Node::PROPAGATE_UP);
    EXPECT_EQ(root.getDirtyFlags(), 0x100u);
    EXPECT_EQ(grandchild->getDirtyFlags(), 0u);
}

TEST(PxGraphObject, DisabledChildrenLeaveTheBoundsAndTheUpdate) {
    Node root;
    auto* a = new Node();
    auto* b = new Node();
    root.addChild(a);
    root.addChild(b);
    a->setLocalPosition(-3, 0, 0);
    b->setLocalPosition(10, 0, 0);
    // One sphere of radius 1 around the local origin serves both children; their positions carry
    // it to -3 and 10.
    PxBoundingSphere sphere(PxVector3(0, 0, 0), 1);
    a->setLocalBoundingSphere(sphere);
    b->setLocalBoundingSphere(sphere);
    root.update(0, kAll);
    // The sphere does not widen the box: the maximum is b's position, 10, not 11.
    EXPECT_NEAR(root.getWorldAABB().getMax().x, 10, 1e-5f);
    // The spheres reach from -3 - 1 = -4 to 10 + 1 = 11, a span of 15 and so a radius of 7.5.
    EXPECT_NEAR(root.getWorldBoundingSphere().getRadius(), 7.5f, 1e-5f);

    b->enable(0);
    // Switching a child off changes what its parent encloses, so the parent's bounds are marked
    // and nothing else there.
    EXPECT_EQ(root.getDirtyFlags(), uint32_t(Node::DIRTY_BOUNDS));
    // Moved while disabled: the new position is stored, but the update below passes the node by.
    b->setLocalPosition(20, 0, 0);
    root.update(0, kAll);
    EXPECT_NEAR(root.getWorldAABB().getMax().x, 0, 1e-5f);  // the root's own position and a
    // Without b the span runs from a's far edge at -4 to the root's own point at 0, which makes a
    // radius of 2.
    EXPECT_NEAR(root.getWorldBoundingSphere().getRadius(), 2, 1e-5f);
    EXPECT_TRUE(b->getDirtyFlags() & Node::DIRTY_TRANSFORM);  // kept until enabled and updated
    b->enable(0);                                             // no change: nothing marked
    EXPECT_EQ(root.getDirtyFlags(), 0u);
    // Enabling marks the parent's bounds. That b itself then moves to 20 is due to the transform
    // bit it kept while disabled.
    b->enable(1);
    EXPECT_EQ(root.getDirtyFlags(), uint32_t(Node::DIRTY_BOUNDS));
    root.update(0, kAll);
    EXPECT_NEAR(root.getWorldAABB().getMax().x, 20, 1e-5f);
    EXPECT_EQ(b->getDirtyFlags(), 0u);
}

TEST(PxGraphObject, ChildListsStayLinked) {
    Node root;
    auto* a = new Node();
    auto* b = new Node();
    auto* c = new Node();
    root.addChild(a);
    root.addChild(b);
    root.addChild(c);
    // Never linked to the root. removeChild has to answer false for it, and for null, without
    // touching the list.
    Node stranger;
    EXPECT_FALSE(root.removeChild(&stranger));
    EXPECT_FALSE(root.removeChild(nullptr));
    EXPECT_EQ(root.getFirstChild(), a);

    // Removing from the middle has to join a to c and also clear b's own parent and sibling links;
    // a stale sibling link would drag c along when b is added again.
    EXPECT_TRUE(root.removeChild(b));  // the middle one
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getNextSibling(), nullptr);
    EXPECT_EQ(root.getFirstChild(), a);
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_EQ(c->getNextSibling(), nullptr);
    // New children go to the end, so the order is now a, c, b.
    root.addChild(b);
    EXPECT_EQ(c->getNextSibling(), b);
    root.addChild(b);  // already a child: nothing
    EXPECT_EQ(b->getNextSibling(), nullptr);

    // Adding a node that has another parent unlinks it there first. c stood between a and b, so
    // a's next sibling becomes b.
    a->addChild(c);  // moves c from root to a
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(a->getNextSibling(), b);
    EXPECT_FALSE(root.removeChild(c));
    root.addChild(&root);  // never its own child
    EXPECT_EQ(root.getParent(), nullptr);

    // Unlinks the direct children without deleting them, and leaves deeper links as they are: c
    // still belongs to a.
    root.removeAllChildren();
    EXPECT_EQ(root.getFirstChild(), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getParent(), a);
    // Once unlinked, a and b belong to the test. c must not be deleted as well, because it goes
    // with a.
    delete a;  // takes c with it
    delete b;
}

TEST(PxGraphObject, NamesFindAndSortOrders) {
    Node root;
    root.setName("top");
    auto* a = new Node();
    auto* b = new Node();
    auto* deep = new Node();
    a->setName("twin");
    b->setName("twin");
    deep->setName("top");
    root.addChild(a);
    root.addChild(b);
    a->addChild(deep);
    // The deepest node has the same name, so this also shows that the search looks at the start
    // node before its descendants.
    EXPECT_EQ(Node::findByName(&root, "top"), &root);  // the node itself first
    EXPECT_EQ(Node::findByName(&root, "twin"), a);
    // The search covers the given node and what lies below it; a, a sibling, is not found from b.
    EXPECT_EQ(Node::findByName(b, "twin"), b);
    EXPECT_EQ(Node::findByName(&root, "none"), nullptr);
    EXPECT_EQ(Node::findByName(nullptr, "top"), nullptr);
    EXPECT_EQ(Node::findByName(&root, nullptr), nullptr);

    // A shorter name reuses the buffer, a longer one replaces it.
    const char* buffer = a->getName();
    a->setName("tw");
    EXPECT_EQ(a->getName(), buffer);
    EXPECT_STREQ(a->getName(), "tw");
    a->setName("a much longer name");
    EXPECT_STREQ(a->getName(), "a much longer name");
    // A null name is allowed and removes the name, after which getName returns null.
    a->setName(nullptr);
    EXPECT_EQ(a->getName(), nullptr);

    // At most two digits after "_SORT" are read, and reading stops at the first other character:
    // "07" gives 7, "5x" gives 5, "123" gives 12. The suffix without digits gives 0, while a name
    // without the suffix leaves the order as it was, here 3.
    struct Case {
        const char* name;
        int16_t order;
    } cases[] = {{"group_SORT07", 7}, {"group_SORT", 0}, {"group_SORT5x", 5}, {"group_SORT123", 12}, {"plain", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every round from 3 for the whole subtree. Otherwise "plain" would meet the 12
        // left by the round before.
        a->setRenderOrder(3, 1);
        a->setName(c.name);
        a->setRenderOrderFromName();
        EXPECT_EQ(a->getRenderOrder(), c.order);
        EXPECT_EQ(deep->getRenderOrder(), c.order);  // the whole subtree
        EXPECT_EQ(root.getRenderOrder(), 0);
    }
}

TEST(PxGraphObject, SceneIdsAndVisitors) {
    Node root;
    // The second constructor argument is the scene id.
    auto* kept = new Node(nullptr, 1);
    auto* dropped = new Node(nullptr, 2);
    auto* deepTwo = new Node(nullptr, 2);
    root.addChild(kept);
    root.addChild(dropped);
    kept->addChild(deepTwo);
    // The match is made on the root's direct children alone, so deepTwo survives although its id
    // is 2 as well.
    Node::removeAllObjectsOfSceneId(&root, 2);
    EXPECT_EQ(root.getFirstChild(), kept);
    EXPECT_EQ(kept->getNextSibling(), nullptr);
    EXPECT_EQ(kept->getFirstChild(), deepTwo);  // direct children only

    // Static, so that the lambda can reach it without a capture. It is cleared because a static
    // keeps its contents if the test runs again in the same process.
    static std::vector<Node*> seen;
    seen.clear();
    // Visits everything but the subtree of nodes of scene 1; a visitor may unlink the node it is given.
    root.propagate(
        [](Node* n, int32_t skip, int32_t) -> uint8_t {
            // Recorded before the decision: a node whose subtree is skipped is still visited
            // itself. So kept is in the list and deepTwo is not.
            seen.push_back(n);
            // Returning 0 keeps the walk out of this node's children. The two numbers after the
            // visitor in the call arrive here as its second and third arguments.
            return n->getSceneId() != uint32_t(skip);
        },
        1, 0);
    EXPECT_EQ(seen, (std::vector<Node*>{&root, kept}));
    root.propagate(
        [](Node* n, int32_t, int32_t) -> uint8_t {
            // Detaching clears the node's links during the visit, so the walk must not depend on
            // reading its sibling link afterwards.
            if (n->getSceneId() == 1) n->detachFromParent();
            return 1;
        },
        0, 0);
    EXPECT_EQ(root.getFirstChild(), nullptr);
    // Detached, so the root no longer deletes it. Its child deepTwo goes with it.
    delete kept;
}

TEST(PxGraphObject, LightingStatesMergeDownTheTree) {
    Node root;
    // The argument 1 creates the node's own state if it has none; 0 only asks for it and may
    // return null, as it does for plain below.
    root.getLocalLightingState(1)->setDefaults();
    auto* plain = new Node();
    auto* group = new Node();
    auto* leaf = new Node();
    root.addChild(plain);
    root.addChild(group);
    group->addChild(leaf);
    EXPECT_EQ(plain->getLocalLightingState(0), nullptr);
    root.update(0, kAll);
    // A node without a state of its own uses its parent's built state itself, the same object and
    // not a copy.
    EXPECT_EQ(plain->getLightingState(), root.getLightingState());
    EXPECT_EQ(root.getLightingState()->getLightingEnable(), 1);

    // The root's value is 1 in every case, so a built 0 means that the group's setting won.
    // Priority 0 stands for unset. The parent wins with a strictly higher priority: 1 against 1
    // stays with the node, 2 against 1 goes to the parent, and 1 beats an unset 0.
    struct Case {
        const char* what;
        uint8_t value;
        uint32_t priority, parentPriority;
        uint8_t built;
        uint32_t builtPriority;
    } cases[] = {
        {"a tie goes to the node", 0, 1, 1, 0, 1},
        {"a higher parent priority wins", 0, 1, 2, 1, 2},
        {"an unset state takes the parent's", 0, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting a value replaces the stored priority even when the new one is lower: the root
        // goes from 1 to 2 and back to 1 over the cases.
        root.getLocalLightingState(0)->setLightingEnable(1, c.parentPriority);
        group->getLocalLightingState(1)->setLightingEnable(c.value, c.priority);
        root.update(0, kAll);
        // Read at the leaf, which has no state of its own here, so the group's merged state has to
        // come through to it.
        const PxLightingState* built = leaf->getLightingState();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built, group->getLightingState());
        EXPECT_EQ(built->getLightingEnable(), c.built);
        // Index 0 is the priority stored by setLightingEnable.
        EXPECT_EQ(built->getPriority(0), c.builtPriority);
        EXPECT_FALSE(built->isDirty());  // cleared by the upward pass
    }
    // The same merge one level down, in the same update, once the parent changed.
    leaf->getLocalLightingState(1)->setLightingEnable(1, 1);
    // The group is still unset from the last case, so it takes 0 at priority 3 from the root, and
    // the leaf's own 1 at priority 1 loses to that. This works in one update only if the parent is
    // merged before the child.
    root.getLocalLightingState(0)->setLightingEnable(0, 3);
    root.update(0, kAll);
    EXPECT_EQ(leaf->getLightingState()->getLightingEnable(), 0);
    EXPECT_EQ(leaf->getLightingState()->getPriority(0), 3u);

    // Takes effect without an update: the group falls back to the root's built state at once, and
    // the leaf is marked so that it merges again later.
    group->purgeLightingState();
    EXPECT_TRUE(leaf->getDirtyFlags() & Node::DIRTY_LIGHTING);
    EXPECT_EQ(group->getLightingState(), root.getLightingState());

    Node lone;
    EXPECT_EQ(lone.getLightingState(), nullptr);
    // Called for its side effect: it creates an unset state, from which the next update builds
    // one.
    lone.getLocalLightingState(1);
    lone.update(0, kAll);
    EXPECT_EQ(lone.getLightingState()->getPriority(0), 0u);  // a root's unset state stays unset
}

TEST(PxGraphObject, MaterialCacheDecidesTransparencyAndTheSortKey) {
    // These pointers hold a reference for the whole test, so the materials outlive the nodes made
    // and destroyed in the loop.
    PxSmartPointer<PxMaterial> opaque(material(PxMaterial::MERGE_ADD_PASSES, false));
    PxSmartPointer<PxMaterial> clear(material(PxMaterial::MERGE_ADD_PASSES, true));
    PxSmartPointer<PxMaterial> replaceOpaque(material(PxMaterial::MERGE_REPLACE, false));
    PxSmartPointer<PxMaterial> applyClear(material(PxMaterial::MERGE_APPLY_TO_PASSES, true));
    // Modifiers apply in the order they were pushed. A replacing one sets the result anew and the
    // others can only turn transparency on. The last case goes from false (base) to true (clear)
    // and back to false (replaceOpaque).
    struct Case {
        const char* what;
        PxMaterial* base;
        std::vector<PxMaterial*> modifiers;
        bool transparent;
    } cases[] = {
        {"no materials", nullptr, {}, false},
        {"a transparent base", clear, {}, true},
        {"an opaque mode-2 modifier replaces a transparent base", clear, {replaceOpaque}, false},
        {"a transparent mode-1 modifier on an opaque base", opaque, {applyClear}, true},
        {"a mode-0 modifier ORs in", opaque, {clear, replaceOpaque}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case, so no modifiers are carried over.
        Node node;
        node.setBaseMaterial(c.base);
        for (PxMaterial* m : c.modifiers) node.pushModifierMaterial(m);
        node.update(0, kAll);
        EXPECT_EQ(node.isTransparent(), c.transparent);
        EXPECT_EQ(node.getModifierMaterialCount(), c.modifiers.size());
    }

    Node a, b;
    a.setBaseMaterial(opaque);
    b.setBaseMaterial(opaque);
    a.pushModifierMaterial(applyClear);
    b.pushModifierMaterial(applyClear);
    a.update(0, kAll);
    b.update(0, kAll);
    // Two nodes with the same base and the same modifiers get equal keys, so the key does not
    // depend on the node.
    EXPECT_EQ(a.getMaterialSortKey(), b.getMaterialSortKey());
    const uint64_t key = a.getMaterialSortKey();
    // The push must change the key and the pop must bring the old one back: the key follows the
    // present list of materials, not its history.
    a.pushModifierMaterial(replaceOpaque);
    a.update(0, kAll);
    EXPECT_NE(a.getMaterialSortKey(), key);
    EXPECT_EQ(applyClear->getRefCount(), 3);  // the holder and the two nodes
    a.popModifierMaterial();
    a.update(0, kAll);
    EXPECT_EQ(a.getMaterialSortKey(), key);
    a.clearModifierMaterials();
    // Popping an empty list must not release a reference a second time; the count of 2 below, the
    // holder and b, would show it.
    a.popModifierMaterial();  // empty: nothing
    EXPECT_EQ(applyClear->getRefCount(), 2);
}

TEST(PxGraphObject, CloneCopiesTheFrameAndTheChildren) {
    Node root;
    auto* source = new Node();
    auto* child = new Node();
    root.addChild(source);
    source->addChild(child);
    source->setLocalPosition(1, 2, 3);
    child->setLocalPosition(0, 1, 0);
    child->setName("child");
    root.update(0, kAll);
    auto* target = new Node();
    // The target starts without a parent and is placed beside the source under the root, which
    // then also deletes it.
    source->clone(target);
    EXPECT_EQ(target->getParent(), &root);
    // No update runs after the clone, so the world frames must already be right when it returns.
    expectNear(target->getWorldPosition(), 1, 2, 3);
    ASSERT_NE(target->getFirstChild(), nullptr);
    // (1, 2, 3) + (0, 1, 0) = (1, 3, 3): the copied child keeps its offset from the copied parent.
    expectNear(target->getFirstChild()->getWorldPosition(), 1, 3, 3);
    // The frame is copied but the name is not, so findByName still finds the source's child alone.
    EXPECT_EQ(target->getFirstChild()->getName(), nullptr);
    EXPECT_EQ(target->getFirstChild()->getParent(), target);
}

#if QV_HAVE_GLM

// World matrices and boxes of random trees against glm products: every node T R S under its parent's world
// matrix, every box the box around the eight mapped corners of the local box, grown by the enabled children.
TEST(PxGraphObject, WorldFramesAndBoxesOfRandomTreesEqualGlm) {
    // The fixed seed repeats the same sequence, so a tree number in a failure message can be
    // looked up again.
    std::mt19937 rng(5101);
    // With scales up to 1.3 and at most 7 levels, the accumulated factor stays below 1.3^7, about
    // 6.3. That keeps coordinates small enough for a fixed tolerance of 1e-4 on floats.
    std::uniform_real_distribution<float> unit(-1, 1), scale(0.7f, 1.3f), extent(0, 1);
    std::uniform_int_distribution<int> children(0, 3), depthOf(1, 6);
    int nodes = 0, mismatches = 0;
    for (int tree = 0; tree < 10000; ++tree) {
        // The expected side of one node. The parent is an index into the list, -1 for the root;
        // the matrix and the box corners are filled in after the tree has been built.
        struct Entry {
            Node* node;
            int parent;
            int depth;
            glm::mat4 world;
            glm::vec3 lo, hi;
        };
        std::vector<Entry> entries;
        auto* root = new Node();
        entries.push_back({root, -1, 0, glm::mat4(1), {}, {}});
        const int depth = depthOf(rng);
        // Grows the tree level by level while walking the same list. Entries are reached by index,
        // because push_back may move them. Parents always come before their children, which the
        // later loops depend on.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].depth >= depth) continue;
            // The root gets 1 to 3 children, so no tree is a single node; other nodes get 0 to 3.
            // The inner loop stops at 40 nodes in all.
            const int n = i == 0 ? 1 + children(rng) % 3 : children(rng);
            for (int k = 0; k < n && entries.size() < 40; ++k) {
                auto* child = new Node();
                entries[i].node->addChild(child);
                entries.push_back({child, int(i), entries[i].depth + 1, glm::mat4(1), {}, {}});
            }
        }
        std::vector<glm::mat4> local(entries.size());
        std::vector<PxAABB> boxes(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            Node* node = entries[i].node;
            const glm::vec3 t(2 * unit(rng), 2 * unit(rng), 2 * unit(rng));
            const glm::vec3 s(scale(rng), scale(rng), scale(rng));
            glm::quat q(unit(rng), unit(rng), unit(rng), unit(rng));
            // The engine does not normalise rotations. With unit length on both sides, any scaling
            // comes from s alone.
            q = glm::normalize(q);
            node->setLocalPosition(t.x, t.y, t.z);
            node->setLocalScale(s.x, s.y, s.z);
            node->setLocalRotation(PxVector4(q.x, q.y, q.z, q.w));
            // The lower corner is never above 0 and the upper never below it, so the box is never
            // inverted and contains the node's own origin.
            const PxVector3 lo(-extent(rng), -extent(rng), -extent(rng)), hi(extent(rng), extent(rng), extent(rng));
            boxes[i] = PxAABB(lo, hi);
            node->setLocalAABB(boxes[i]);
            local[i] = glm::translate(glm::mat4(1), t) * glm::mat4_cast(q) * glm::scale(glm::mat4(1), s);
        }
        root->update(0, kAll);
        // One forward pass is enough: a parent's world matrix is finished before its children need
        // it.
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].world = entries[i].parent < 0 ? local[i] : entries[entries[i].parent].world * local[i];
        // Each node's own box around its eight mapped corners, then grown by its children's boxes from the
        // leaves up: children come after their parents in the list.
        for (size_t i = 0; i < entries.size(); ++i) {
            const PxVector3& a = boxes[i].getMin();
            const PxVector3& b = boxes[i].getMax();
            // Starts inside out, so the first corner sets both limits.
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of the corner number choose the upper or lower limit for x, y and
                // z: corner 5, binary 101, takes b.x, a.y and b.z.
                const glm::vec4 p = entries[i].world * glm::vec4((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y,
                                                                 (corner & 4) ? b.z : a.z, 1);
                lo = glm::min(lo, glm::vec3(p));
                hi = glm::max(hi, glm::vec3(p));
            }
            entries[i].lo = lo;
            entries[i].hi = hi;
        }
        // The test compares before it decrements, so the body runs from the last index down to 1.
        // The root is left out because its parent index is -1. Going backwards, a box is complete
        // before it is added to its parent's.
        for (size_t i = entries.size(); i-- > 1;) {
            Entry& p = entries[entries[i].parent];
            p.lo = glm::min(p.lo, entries[i].lo);
            p.hi = glm::max(p.hi, entries[i].hi);
        }
        for (const Entry& e : entries) {
            ++nodes;
            const PxMatrix44& m = e.node->getWorldTransform();
            bool same = true;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) same = same && std::fabs(m(r, c) - e.world[c][r]) <= 1e-4f;
            const PxAABB& box = e.node->getWorldAABB();
            for (int a = 0; a < 3; ++a)
                same = same && std::fabs(box.getMin()[a] - e.lo[a]) <= 1e-4f &&
                       std::fabs(box.getMax()[a] - e.hi[a]) <= 1e-4f;
            // The count rises for mismatches alone, since && skips the increment when the node
            // agrees. The first five are reported one by one and the rest appear only in the
            // total.
            if (!same && ++mismatches <= 5) ADD_FAILURE() << "tree " << tree << " depth " << e.depth;
        }
        // Deletes the whole tree. The node pointers in entries dangle from here to the end of the
        // round and are not used again.
        delete root;
    }
    std::printf("%d nodes in 10000 trees, %d mismatches\n", nodes, mismatches);
    EXPECT_EQ(mismatches, 0);
}

#endif

}  // namespace
