// Lights loaded into the renderer's slots, their intensity, and the light stacks filled from a subtree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/PxLight.h"
#include "engine/world/PxLightManager.h"
#include "tests/engine/world/Recording3D.h"

using namespace pellix;
using Strings = std::vector<std::string>;

namespace {

// Each test drives lights against the recording renderer reached through `renderer`, whose log or
// slot count supplies the expected values.
class Lights : public Testing::Scene3D {};

TEST_F(Lights, SetupLoadsThePositionOrTheDirectionTowardsTheLight) {
    PxGraphObject root;
    auto* directional = new PxLight();
    auto* point = new PxLight();
    auto* unknown = new PxLight();
    root.addChild(directional);
    root.addChild(point);
    root.addChild(unknown);
    EXPECT_EQ(directional->getObjectType(), PxGraphObject::OBJECT_TYPE_LIGHT);
    EXPECT_EQ(directional->getSize(), sizeof(PxLight));
    directional->setType(PxLight::LIGHT_DIRECTIONAL);
    directional->setColor(PxColor(1, 0.5f, 0.25f, 0.1f));
    point->setLocalPosition(3, 4, 5);
    point->setColor(PxColor(0, 1, 0, 1));
    unknown->setType(7);
    // The update comes after the local position is set and before the setups, which log 3 4 5 as
    // the point light's position.
    root.update(0, PxGraphObject::UPDATE_ALL);

    directional->setupLight(0);
    point->setupLight(1);
    unknown->setupLight(2);  // neither kind: the slot is left alone
    // The first number after setLightParams is the slot. Entry 3 ends in 0 for the directional
    // light and 1 for the point light. The colour entries end in 1 although the directional
    // light's colour was given alpha 0.1. The lines are compared as text, so negated zeros must
    // read -0, and slot 2 must not appear at all.
    EXPECT_EQ(renderer->Only({"enableLight", "setLightParams"}),
              (Strings{"enableLight 0", "setLightParams 0 0 0 0 0 0", "setLightParams 0 3 -0 -0 -1 0",
                       "setLightParams 0 1 1 0.5 0.25 1", "setLightParams 0 2 1 0.5 0.25 1", "enableLight 1",
                       "setLightParams 1 0 0 0 0 0", "setLightParams 1 3 3 4 5 1", "setLightParams 1 1 0 1 0 1",
                       "setLightParams 1 2 0 1 0 1"}));

    // A fresh light is white, but its diffuse stays 0 until an intensity is applied, since colour
    // and diffuse are held separately.
    PxLight plain;
    EXPECT_FLOAT_EQ(plain.getColor().r, 1);
    EXPECT_FLOAT_EQ(plain.getDiffuse()[0], 0);
    plain.setColor(PxColor(1, 0.5f, 0, 1));
    // Scales the colour into both arrays: 0.5 times (1, 0.5, 0) gives (0.5, 0.25, 0).
    plain.applyIntensity(0.5f);
    const float* d = plain.getDiffuse();
    const float* s = plain.getSpecular();
    EXPECT_FLOAT_EQ(d[0], 0.5f);
    EXPECT_FLOAT_EQ(d[1], 0.25f);
    EXPECT_FLOAT_EQ(d[2], 0);
    EXPECT_FLOAT_EQ(d[3], 1);  // the alphas stay
    EXPECT_FLOAT_EQ(s[1], 0.25f);
    EXPECT_FLOAT_EQ(s[3], 1);
}

TEST_F(Lights, StacksCollectTheSubtreesLightsDepthFirstUpToTheRenderersSlots) {
    // With 4 passed here, stacks 1 and 2 can be filled further down while index 9 is out of range.
    PxLightManager* manager = PxLightManager::createInstance(4);
    ASSERT_EQ(PxLightManager::getInstance(), manager);
    PxGraphObject root;
    auto* group = new PxGraphObject();
    auto* first = new PxLight();
    auto* second = new PxLight();
    auto* disabled = new PxLight();
    root.addChild(group);
    group->addChild(first);
    root.addChild(disabled);
    group->addChild(second);
    // A disabled light is still collected, so the stack below counts three.
    disabled->enable(0);
    manager->setupLightStack(&root, 2);
    const PxLightStack* stack = manager->getStack(2);
    ASSERT_EQ(stack->getNumLights(), 3);
    // `disabled` joined the root before `second` joined the group, yet comes last: the group's
    // whole subtree is walked before the root's next child.
    EXPECT_EQ(stack->getLights()[0], first);
    EXPECT_EQ(stack->getLights()[1], second);
    EXPECT_EQ(stack->getLights()[2], disabled);
    EXPECT_EQ(stack->getCapacity(), renderer->getMaxLights());

    // Factors go by stack position: `first` sits at index 0, so white times 0.5 gives 0.5.
    const float factors[3] = {0.5f, 1, 0};
    first->setColor(PxColor(1, 1, 1, 1));
    manager->setLightIntensity(factors, 2);
    EXPECT_FLOAT_EQ(first->getDiffuse()[0], 0.5f);

    // More lights than the renderer has slots: the stack holds the first four and says so once.
    for (int i = 0; i < 3; ++i) root.addChild(new PxLight());
    // The warning goes to standard output, so capturing has to start before the stack is filled.
    // The subtree now has six lights for four slots.
    testing::internal::CaptureStdout();
    manager->setupLightStack(&root, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager->getStack(1)->getNumLights(), 4);
    EXPECT_EQ(out.rfind("WARNING", 0), 0u) << out;
    // The only newline is the last character, so exactly one line was printed for the two lights
    // left out.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    manager->setupLightStack(&root, 9);  // no such stack: nothing
    PxLightManager::destroyInstance();
    EXPECT_EQ(PxLightManager::getInstance(), nullptr);
}

}  // namespace
