// Materials and their passes, the node's pass loop over its materials' merge modes (as the recording renderer's
// log of each pass's begin and end), and what every material property does to the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderProgram.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "tests/engine/world/Recording3D.h"

using namespace pellix;
using namespace PxRendererDefs;
using Strings = std::vector<std::string>;

namespace {

// The source factor is fixed, so the destination alone decides whether the pass counts as
// transparent: BlendZero makes it opaque. The caller takes the returned pass and hands it to a
// material.
PxMaterial::Pass* blendPass(BlendFunc dst) {
    auto* pass = new PxMaterial::Pass();
    pass->addProperty(new PxAlphaBlendProperty(BlendSrcAlpha, dst));
    return pass;
}

// A material takes its transparency from its first pass, at the moment that pass is added; later
// passes do not alter it.
TEST(PxMaterial, TheFirstPassDecidesTransparency) {
    struct Case {
        const char* what;
        std::vector<BlendFunc> passes;  // BlendZero: an opaque blend; -1: no blend at all
        bool transparent;
    } cases[] = {
        {"one blending pass", {BlendOneMinusSrcAlpha}, true},
        {"a blend onto zero is opaque", {BlendZero}, false},
        {"an opaque first pass, a blending second", {BlendZero, BlendOne}, false},
        {"a blending first pass, an opaque second", {BlendOne, BlendZero}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PxMaterial m(PxMaterial::MERGE_APPLY_TO_PASSES);
        for (BlendFunc dst : c.passes) m.addPass(blendPass(dst));
        EXPECT_EQ(m.isTransparent(), c.transparent);
        EXPECT_EQ(m.getPassCount(), c.passes.size());
        // Clearing drops the passes and the transparency they gave, but keeps the merge mode, so
        // the material can be refilled for the same role.
        m.clear();
        EXPECT_FALSE(m.isTransparent());
        EXPECT_EQ(m.getPassCount(), 0u);
        EXPECT_EQ(m.getMergeMode(), PxMaterial::MERGE_APPLY_TO_PASSES);
    }
    // A blend added after the pass joined the material: the pass says transparent, the material does not.
    PxMaterial late(PxMaterial::MERGE_ADD_PASSES);
    auto* pass = new PxMaterial::Pass();
    late.addPass(pass);
    // The pass works out its own answer from its properties, while the material keeps what it read
    // in addPass. A blend therefore has to be in the pass before the pass joins a material if the
    // material is to report it.
    pass->addProperty(new PxAlphaBlendProperty(BlendSrcAlpha, BlendOne));
    EXPECT_TRUE(pass->isTransparent());
    EXPECT_FALSE(late.isTransparent());
    EXPECT_FALSE(late.isDynamic());
}

// Pass p of material id holds a texture-mode property on unit id with mode p + 1: its begin logs
// "setTextureEnvMode id p+1", its end "setTextureEnvMode id 0".
PxMaterial* tagged(int id, PxMaterial::MergeMode mode, int passes) {
    // The id doubles as the texture unit, which is what lets a log line be traced back to its
    // material. With `passes` at 0 the loop adds nothing and the material stays empty.
    auto* m = new PxMaterial(mode);
    for (int p = 0; p < passes; ++p) {
        auto* pass = new PxMaterial::Pass();
        pass->addProperty(new PxTextureEnvModeProperty(id, p + 1));
        m->addPass(pass);
    }
    return m;
}

std::string b(int id, int mode) {
    return "setTextureEnvMode " + std::to_string(id) + " " + std::to_string(mode);
}
// Mode 0 is the value a texture-mode property writes when it ends, so an end reads like a begin
// with mode 0. Real passes start at mode 1 and cannot be confused with it.
std::string e(int id) {
    return b(id, 0);
}

class NodePasses : public Testing::Scene3D {};

// Added passes run one after another, applied ones run inside every pass, and a replacing material
// discards all that came before it. The node's materials are taken in the order base, modifiers,
// globals.
TEST_F(NodePasses, MergeModesDecideWhichPassesRunAndInWhichOrder) {
    // A recipe rather than a material: the table holds plain values, and `tagged` builds fresh
    // materials from them for each case.
    struct Material {
        int id;
        PxMaterial::MergeMode mode;
        int passes;
    };
    // The negative id tells the loop to give the node no base material.
    const Material none{-1, PxMaterial::MERGE_ADD_PASSES, 0};
    // In the expected logs, materials nest within a pass: the last to begin is the first to end.
    // The first case gives b(1,1), b(2,1), e(2), e(1), then the same with the base's second pass.
    struct Case {
        const char* what;
        Material base;
        std::vector<Material> modifiers, globals;
        Strings log;
    } cases[] = {
        {"a 2-pass base and a 1-pass mode-1 modifier: the modifier in both passes, inside the base's",
         {1, PxMaterial::MERGE_ADD_PASSES, 2},
         {{2, PxMaterial::MERGE_APPLY_TO_PASSES, 1}},
         {},
         {b(1, 1), b(2, 1), e(2), e(1), b(1, 2), b(2, 1), e(2), e(1)}},
        {"a mode-2 global modifier alone hides the base",
         {1, PxMaterial::MERGE_ADD_PASSES, 1},
         {},
         {{3, PxMaterial::MERGE_REPLACE, 3}},
         {b(3, 1), e(3), b(3, 2), e(3), b(3, 3), e(3)}},
        {"of two mode-2 modifiers only the last and what follows it",
         {0, PxMaterial::MERGE_ADD_PASSES, 1},
         {{1, PxMaterial::MERGE_REPLACE, 1}, {2, PxMaterial::MERGE_REPLACE, 1}},
         {{3, PxMaterial::MERGE_ADD_PASSES, 1}},
         {b(2, 1), e(2), b(3, 1), e(3)}},
        {"a mode-1 modifier ahead of every pass applies in all of them",
         none,
         {{2, PxMaterial::MERGE_APPLY_TO_PASSES, 1}},
         {{3, PxMaterial::MERGE_ADD_PASSES, 2}},
         {b(2, 1), b(3, 1), e(3), e(2), b(2, 1), b(3, 2), e(3), e(2)}},
        {"a material without passes takes part in none",
         none,
         {{1, PxMaterial::MERGE_APPLY_TO_PASSES, 0}, {2, PxMaterial::MERGE_ADD_PASSES, 1}},
         {},
         {b(2, 1), e(2)}},
        {"no materials, no passes", none, {}, {}, {}},
    };
    // Two rows worth tracing: with replacing modifiers 1 and 2, base 0 and modifier 1 log nothing
    // and only 2 and the later global 3 run. With applying modifier 2 ahead of a two-pass global
    // 3, modifier 2's single pass runs twice, opening before each pass of 3 and closing after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PxGraphObject node;
        if (c.base.id >= 0) node.setBaseMaterial(tagged(c.base.id, c.base.mode, c.base.passes));
        // Push order matters, because a replacing modifier hides those pushed before it.
        for (const Material& m : c.modifiers) node.pushModifierMaterial(tagged(m.id, m.mode, m.passes));
        for (const Material& m : c.globals) PxGraphObject::pushGlobalModifierMaterial(tagged(m.id, m.mode, m.passes));
        // Empties the log after the set-up, so that it holds just what this render sends.
        renderer->log.clear();
        node.render();
        // The global modifiers are static and belong to no node; left in place they would also
        // apply to the next case's node.
        PxGraphObject::clearGlobalModifierMaterials();
        EXPECT_EQ(renderer->Only({"setTextureEnvMode"}), c.log);
        // The node records the program in use when it has drawn.
        EXPECT_EQ(node.getProgram(), renderer->getActiveProgram());
    }
    EXPECT_EQ(PxGraphObject::getGlobalModifierMaterialCount(), 0u);
}

class Properties : public Testing::Scene3D {};

// Every property kind: what begin sends, whether end is registered, and what end sends (the 3D defaults).
TEST_F(Properties, BeginAppliesTheStateAndEndWritesTheDefault) {
    // Held here: the properties take references of their own and give them back when deleted.
    PxSmartPointer<PxTexture> texture(renderer->createTextureInstance());
    PxSmartPointer<PxShaderProgram> program(renderer->createShaderProgram());
    PxSmartPointer<PxShaderComponent> component(renderer->createShaderComponent(0));
    // The log shows just whether the matrix was loaded or multiplied, not its elements, so the
    // shift value itself is not checked.
    PxMatrix44 shift = PxMatrix44::IDENTITY;
    shift.translate(0.5f, 0, 0);
    static int calls[2];
    // The array is static and would keep its counts if the test ran again in the same process.
    calls[0] = calls[1] = 0;
    // Captures nothing, so it can convert to a plain function pointer; the counter to raise
    // arrives through the user-data argument.
    auto count = [](void* n) { ++*static_cast<int*>(n); };
    const PxColor red(1, 0, 0, 0.5f);
    // `ends` and `end` are separate facts: a property can register its end and still send nothing.
    // The texture on unit 0 does so, because the default leaves unit 0 enabled, while on unit 1
    // the end disables the unit. Disabling works the other way round: unit 0 is enabled again at
    // the end and unit 2 stays off.
    struct Case {
        const char* what;
        PxMaterialProperty* property;
        uint32_t type;
        bool ends;  // registerEnd
        Strings begin, end;
    } cases[] = {
        {"base colour",
         new PxBaseColorProperty(red, PxColor::ColorMultiply, PxColor::ColorMask(7)),
         1,
         false,
         {"setColor 1 0 0 0.5"},
         {}},
        {"specular colour",
         new PxSpecularColorProperty(red, PxColor::ColorReplace, PxColor::ColorMask(15)),
         1,
         false,
         {"setMaterial 2 1 0 0 0.5 0 15"},
         {}},
        {"emission colour",
         new PxEmissionColorProperty(red, PxColor::ColorAdd, PxColor::ColorMask(1)),
         1,
         true,
         {"setMaterial 3 1 0 0 0.5 1 1"},
         {"setMaterial 3 0 0 0 1 0 15"}},
        {"shininess", new PxShininessProperty(12), 2, false, {"setMaterialShininess 12"}, {}},
        {"texture on unit 0", new PxTextureProperty(0, texture), 3, true, {"enableTexture 0", "bindTexture 0"}, {}},
        {"texture on unit 1",
         new PxTextureProperty(1, texture),
         3,
         true,
         {"enableTexture 1", "bindTexture 1"},
         {"disableTexture 1"}},
        {"texture mode",
         new PxTextureEnvModeProperty(2, 3),
         4,
         true,
         {"setTextureEnvMode 2 3"},
         {"setTextureEnvMode 2 0"}},
        {"texture matrix loaded",
         new PxTextureMatrixProperty(1, shift, MatrixLoad),
         5,
         true,
         {"activateTexture 1", "setMatrixMode 3", "pushMatrix", "loadMatrix"},
         {"activateTexture 1", "setMatrixMode 3", "popMatrix"}},
        {"texture matrix multiplied",
         new PxTextureMatrixProperty(1, shift, MatrixMultiply),
         5,
         true,
         {"activateTexture 1", "setMatrixMode 3", "pushMatrix", "multMatrix"},
         {"activateTexture 1", "setMatrixMode 3", "popMatrix"}},
        {"disable unit 0", new PxDisableTextureProperty(0), 6, true, {"disableTexture 0"}, {"enableTexture 0"}},
        {"disable unit 2", new PxDisableTextureProperty(2), 6, true, {"disableTexture 2"}, {}},
        {"alpha blend",
         new PxAlphaBlendProperty(BlendSrcAlpha, BlendOne),
         7,
         true,
         {"enableCap 1", "setBlendFunc 6 1"},
         {"disableCap 1"}},
        {"alpha test",
         new PxAlphaTestProperty(CompareGreater, 0.25f),
         8,
         true,
         {"enableCap 0", "setAlphaFunc 4 0.25"},
         {"disableCap 0"}},
        {"culling", new PxPolygonCullingProperty(CullNone), 9, true, {"setCullingMode 0"}, {"setCullingMode 1"}},
        {"depth bias", new PxDepthBiasProperty(-2), 10, true, {"setDepthBias -2"}, {"setDepthBias 0"}},
        {"depth test on",
         new PxDepthTestProperty(true, CompareAlways),
         11,
         true,
         {"setCap 5 1", "setDepthFunc 7"},
         {"setCap 5 1", "setDepthFunc 1"}},
        {"depth test off sets no function",
         new PxDepthTestProperty(false, CompareAlways),
         11,
         true,
         {"setCap 5 0"},
         {"setCap 5 1", "setDepthFunc 1"}},
        {"depth write", new PxDepthWriteProperty(false), 12, true, {"depthMask 0"}, {"depthMask 1"}},
        {"colour mask", new PxColorMaskProperty(PxColor::ColorMask(8)), 13, true, {"colorMask 8"}, {"colorMask 15"}},
        {"fog",
         new PxFogProperty(FogExp, PxColor(0.5f, 0.25f, 0, 1), 0.1f, 2, 30),
         14,
         true,
         {"enableCap 7", "setFog 1 0.1 2 30", "setFogColor 0.5 0.25 0 1"},
         {"disableCap 7"}},
        {"custom program",
         new PxCustomProgramProperty(static_cast<PxShaderProgram*>(program)),
         15,
         true,
         {"setCustomBaseProgram"},
         {"restoreDefault3DBaseProgram"}},
        {"modifier component",
         new PxCustomProgramProperty(static_cast<PxShaderComponent*>(component)),
         15,
         true,
         {"addModifierProgram"},
         {"removeModifierProgram"}},
        {"neither program nor component",
         new PxCustomProgramProperty(static_cast<PxShaderProgram*>(nullptr)),
         15,
         true,
         {"setCustomBaseProgram none"},
         {"restoreDefault3DBaseProgram"}},
        {"callbacks", new PxCallbackProperty(count, &calls[0], count, &calls[1]), 16, true, {}, {}},
        {"a begin callback alone", new PxCallbackProperty(count, &calls[0], nullptr, nullptr), 16, true, {}, {}},
    };
    // Each entry is the start of a command name, so "color" lets colorMask through and "depth"
    // lets depthMask through. A new property whose command starts differently needs an entry here,
    // or its line is filtered out and never compared.
    const std::initializer_list<const char*> kinds = {"set",   "enable",  "disable", "bind",  "activate",
                                                      "push",  "pop",     "load",    "mult",  "depth",
                                                      "color", "restore", "add",     "remove"};
    // Every row owns a property created in the table, and each is deleted at the end of its own
    // round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.property->identify_ObjectOf(), c.type);
        EXPECT_EQ(c.property->registerEnd(), c.ends);
        EXPECT_FALSE(c.property->isDynamic());
        // The log is emptied before each call, so begin, end and the clone's begin are compared on
        // their own.
        renderer->log.clear();
        c.property->begin();
        EXPECT_EQ(renderer->Only(kinds), c.begin);
        renderer->log.clear();
        // Called directly, even for kinds that do not register an end; those must then send
        // nothing.
        c.property->end();
        EXPECT_EQ(renderer->Only(kinds), c.end);
        // A clone is a property of the same kind that begins the same way.
        PxMaterialProperty* copy = c.property->clone();
        ASSERT_NE(copy, nullptr);
        // The clone has to be taken before the original is deleted, and it is a separate object
        // with its own delete.
        EXPECT_EQ(copy->identify_ObjectOf(), c.type);
        renderer->log.clear();
        copy->begin();
        EXPECT_EQ(renderer->Only(kinds), c.begin);
        delete copy;
        delete c.property;
    }
    EXPECT_EQ(calls[0], 4);  // two properties, each begun twice (once through its clone)
    // Only one row has an end callback, and only its original is ended, never its clone. The row
    // with a null end callback also goes through end(), which must accept that.
    EXPECT_EQ(calls[1], 1);
}

TEST_F(Properties, ATextureUnitWithoutATextureGetsTheWhiteDefault) {
    PxSmartPointer<PxTexture> texture(renderer->createTextureInstance());
    PxTextureProperty property(1, nullptr);
    // With no texture set, begin still binds something, so the unit is never left holding an
    // earlier texture.
    property.begin();
    ASSERT_NE(renderer->bound[1], nullptr);
    EXPECT_EQ(renderer->bound[1], PxG2DUtil::getSystemDefaultTexture());
    property.setTexture(texture);
    // One reference is held by the local smart pointer and one by the property.
    EXPECT_EQ(texture->getRefCount(), 2);
    property.begin();
    EXPECT_EQ(renderer->bound[1], texture);
    // The count went from 2 to 3 when begin bound the texture, and falls back to 2 as the property
    // lets go. Dropping the texture here does not unbind it.
    property.setTexture(nullptr);
    EXPECT_EQ(texture->getRefCount(), 2);  // the holder and the renderer's binding
}

// Unlike materials nested in a node's pass, the properties within one pass end in the order they
// began, not in reverse.
TEST_F(Properties, APassBeginsInOrderAndEndsWhatRegistered) {
    PxMaterial material(PxMaterial::MERGE_ADD_PASSES);
    auto* pass = new PxMaterial::Pass();
    // This kind does not register an end, so postRender leaves the colour as set and the log shows
    // no closing line for it.
    pass->addProperty(new PxBaseColorProperty(PxColor(0, 1, 0, 1), PxColor::ColorReplace, PxColor::ColorMask(15)));
    // A null texture will do here, since enabling and disabling the unit do not depend on which
    // texture is bound.
    pass->addProperty(new PxTextureProperty(1, nullptr));
    pass->addProperty(new PxDepthBiasProperty(1));
    material.addPass(pass);
    renderer->log.clear();
    material.preRender(0);
    material.postRender(0);
    material.preRender(5);  // past the passes: nothing
    EXPECT_EQ(renderer->Only({"setColor", "enableTexture", "disableTexture", "setDepthBias"}),
              (Strings{"setColor 0 1 0 1", "enableTexture 1", "setDepthBias 1", "disableTexture 1", "setDepthBias 0"}));
    // Taken before the removal below, so the copy has all three properties.
    PxMaterial::Pass* copy = pass->clone();
    EXPECT_EQ(copy->getPropertyCount(), 3u);
    PxMaterialProperty* bias = pass->getProperty(2);
    // Removal has to drop the property from the registered ends as well as from the property list,
    // or postRender would still reset the depth bias.
    pass->removeProperty(bias);
    EXPECT_EQ(pass->getPropertyCount(), 2u);
    renderer->log.clear();
    // Runs without a new preRender: the ends follow from what is registered, not from what has
    // begun since. Only the texture is left to end, as the base colour never registered.
    material.postRender(0);
    EXPECT_EQ(renderer->Only({"disableTexture", "setDepthBias"}), (Strings{"disableTexture 1"}));
    // The copy was never added to a material, so the test deletes it itself, whereas `pass` was
    // handed over to `material`.
    delete copy;
}

}  // namespace
