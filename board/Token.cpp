/*
 * Builds a board token from its pack's description and runs it frame by frame: models, skeleton,
 * clips, sounds, particle effects, shadow and highlight. The constructor loads it all through init
 * and enters the idle state; after that update drives the token. In one update the clips advance
 * first and their events start sounds and effects; the highlight, the model for the camera's
 * distance, the state and the node's transform follow. Completion callbacks of the animation
 * controllers feed back into the states, so the state can change in the middle of an update. The
 * position and rotation setters store the value and raise a flag, which update applies and clears.
 */
#include "board/Token.h"

#include <algorithm>
#include <cmath>

#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "engine/world/PxMesh.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSkeleton.h"
#include "engine/world/PxSkinData.h"
#include "runtime/trace/Log.h"
#include "services/util/ShaderManager.h"
#include "services/util/Utils.h"

using namespace pellix;

namespace {

// Layers and active clips looked at for events in one frame.
constexpr int kMaxEventEntries = 32;

// Null entries in the list are skipped, so a caller can pass the result of textureOn directly and
// a missing texture simply leaves its property out of the pass.
PxMaterial* onePass(std::initializer_list<PxMaterialProperty*> properties) {
    auto* material = new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES);
    auto* pass = new PxMaterial::Pass();
    for (PxMaterialProperty* p : properties)
        if (p) pass->addProperty(p);
    material->addPass(pass);
    return material;
}

PxMaterialProperty* textureOn(uint32_t unit, PxTexture* texture) {
    return texture ? new PxTextureProperty(unit, texture) : nullptr;
}

PxMaterialProperty* blend(int source, int destination) {
    return new PxAlphaBlendProperty(static_cast<PxRendererDefs::BlendFunc>(source),
                                    static_cast<PxRendererDefs::BlendFunc>(destination));
}

// A clip in play on one of the controller's layers.
struct PlayingEntry {
    uint32_t clipIndex;
    float frame;
    float weight;
};

// Copies the clip, frame and weight of the active clips, layer by layer, into out, which must hold
// kMaxEventEntries entries; clips beyond that are left out. The values are copied because
// processAnimation compares the lists from before and after a controller step, and the step
// changes the list itself. Returns the number written, 0 without a controller.
int playingEntries(const PxAnimationController* controller, PlayingEntry* out) {
    int n = 0;
    if (!controller) return 0;
    for (uint32_t l = 0; l < controller->getLayerCount() && n < kMaxEventEntries; ++l) {
        const PxAnimationLayer* layer = controller->getLayer(l);
        for (const PxAnimationLayer::AnimInfo* a = layer ? layer->getActiveList().m_pHead : nullptr;
             a && n < kMaxEventEntries; a = a->m_pNext)
            out[n++] = {a->clipIndex, a->frame, a->weight};
    }
    return n;
}

}  // namespace

Token::Token(uint32_t tokenId, int16_t player, const unsigned char* data, size_t length, size_t& offset,
             const std::string& folder, PxGraphObject* parent, BoardManager* board, SceneManager* scene)
    : m_board(board), m_scene(scene), m_folder(folder), m_tokenId(tokenId), m_player(player) {
    init(data, length, offset, parent);
    m_flags |= FlagVisible;
}

// The effects end first, while the model nodes they may be attached to still exist. The
// controllers go before the collections they were built on, and each release gives back the
// reference taken with addRef when the collection was made.
Token::~Token() {
    dropEffects();
    delete m_controller;
    delete m_highlightController;
    if (m_collection) m_collection->release();
    if (m_highlightCollection) m_highlightCollection->release();
    // The meshes' skinners read the skeleton, which goes with the token: so do its nodes.
    for (PxGraphObject* node : {m_models[0].node, m_models[1].node, m_shadow, m_highlightRoot}) {
        if (!node) continue;
        node->detachFromParent();
        delete node;
    }
}

std::string Token::path(const char* kind, const std::string& name) const {
    return m_folder + "/" + kind + "/" + name;
}

// The offset comes in by value, so the caller's place in the stream stays where it was and the
// name can be looked at before a token is built from the same data.
bool Token::getTokenStringIdFromStream(const unsigned char* data, size_t length, size_t offset, uint32_t& name) {
    return ReadTokenNameId(data, length, offset, name);
}

// Reads the description, then loads what it names. The order matters: the skeleton comes before
// the models skinned to it, the collection is finalized before its controller is made, and the
// materials and highlight are there before the first model, animation and highlight state are
// chosen.
void Token::init(const unsigned char* data, size_t length, size_t& offset, PxGraphObject* parent) {
    m_particles = Utils::getParticleSystem();
    TokenDescription d;
    // The description is the data of the pack's file: that file is what a refusal names.
    const std::string what = m_folder + "/pack.bin";
    // A description that cannot be read ends the work here, with m_valid not set and no nodes,
    // collections or controllers made. The other methods test those pointers before using them.
    if (!ReadTokenDescription(data, length, offset, d, what.c_str())) return;
    m_valid = true;
    // Every file below is one the description names: a file that cannot be had is the description's fault
    // as much as the pack's (its name may be the damaged part).
    Qel::Log::FileScope scope(what.c_str());
    m_name = d.name;
    m_eventEffects = d.eventEffects;
    if (d.eventSounds) m_flags |= FlagEventSounds;
    m_velocity = d.velocity;
    if (!(d.velocity > 0) || !std::isfinite(d.velocity))
        Qel::Log::Error("the token's speed %g is not a speed; it walks at the board's",
                        static_cast<double>(d.velocity));
    // A name the string tables lack shows as nothing wherever the token is named.
    if (const PxResourceManager* resources = PxResourceManager::getInstance())
        if (const PxDictionary* strings = resources->getStrings())
            if ((strings->getFlags() & PxDictionary::kFlagIdMode) && !strings->getString(d.name))
                Qel::Log::Error("the token's name (string %08X) is in no string table", static_cast<unsigned>(d.name));

    // With a board the file is asked of the board; a token without one loads it directly. The
    // texture helper below makes the same choice.
    auto model = [&](const std::string& file) {
        const std::string p = path("models", file);
        return m_board ? m_board->askModel(p.c_str()) : PxG3DUtil::loadModel(p.c_str());
    };
    auto texture = [&](const char* name) {
        const std::string p = path("textures", name);
        return m_board ? m_board->askTexture(p.c_str())
                       : PxG2DUtil::loadTexture(p.c_str(), *PxG2DUtil::getDefaultTextureState());
    };

    // Without a skeleton file m_skeleton stays null and the models are skinned with a null
    // skeleton; the later pose updates test for it.
    if (Px3DFile* skeleton = model(d.skeleton)) {
        m_skeleton = std::make_unique<PxSkeleton>(skeleton);
        m_skeleton->update();
    }
    // The models' materials find their pictures in the pack's own textures folder first (the shadow's too).
    PxMesh::setEnvTextureFolder((m_folder + "/textures/").c_str());
    for (const TokenDescription::Model& m : d.models) {
        Px3DFile* file = model(m.file);
        // A model that did not load leaves its slot without a node, and getCurrentNode then gives
        // null for that slot.
        if (!file || !parent) continue;
        auto* node = new PxGraphObject(nullptr);
        PxG3DUtil::buildFromScene(node, file);
        parent->addChild(node);
        node->update(0, PxGraphObject::UPDATE_ALL);
        PxSmartPointer<PxSkinData> skin(new PxSkinData(file));
        PxG3DUtil::skinMeshes(node, skin, m_skeleton.get());
        node->setLocalScale(m.scale, m.scale, m.scale);
        // The slot indexes m_models directly, so it must be 0 or 1. The scale is kept beside the
        // node, and m_modelHeight ends as the greatest height measured among the models.
        m_models[m.slot] = {node, m.scale};
        m_modelHeight = std::max(m_modelHeight, node->getWorldAABB().getMax().y - node->getWorldAABB().getMin().y);
    }

    if (Px3DFile* file = parent ? model("token_shadow") : nullptr) {
        m_shadow = PxG3DUtil::buildFromScene(parent, file);
        if (m_shadow) {
            PxSmartPointer<PxMaterial> material(
                onePass({textureOn(0, texture("token_shadow")), new PxDepthWriteProperty(false), blend(6, 7)}));
            m_shadow->pushModifierMaterial(material);
        }
    }

    m_collection = new PxAnimationCollection();
    m_collection->addRef();
    for (const TokenDescription::Animation& a : d.animations) {
        TokenAnimData& slot = m_anims[a.slot];
        slot.clipIndex = static_cast<int32_t>(a.clipIndex);
        // A rate that is zero, negative, infinite or not a number becomes 30, because frames are
        // divided by it to get seconds here and in processAnimation.
        slot.framesPerSecond = a.framesPerSecond > 0 && std::isfinite(a.framesPerSecond) ? a.framesPerSecond : 30;
        // A NaN differs from every number, itself included, so this comparison reports a replaced
        // NaN as well as the other bad rates.
        if (slot.framesPerSecond != a.framesPerSecond)
            Qel::Log::Error("animation %s plays at %g frames a second; it plays at 30", a.file.c_str(),
                            static_cast<double>(a.framesPerSecond));
        slot.loopCount = a.loopCount;
        slot.effects = a.effects;
        auto* clip = new PxAnimationClip();
        const std::string clipPath = path("animations", a.file);
        Px3DFile* clipFile = m_board ? m_board->askModel(clipPath.c_str()) : PxG3DUtil::loadModel(clipPath.c_str());
        clip->init(clipFile);
        // The collection keeps the clip so that the records after it keep their indexes, but a slot whose clip
        // did not load has no animation: a clip without frames would never end, and a walk waiting for its
        // start or its strides would wait for ever. The token then moves by the clock.
        if (!clipFile || !(clip->getDuration() > 0)) {
            if (clipFile)
                Qel::Log::Error("%s.pxs: the file holds no animation; the token does without it", clipPath.c_str());
            slot.clipIndex = -1;
        }
        m_collection->addAnimation(clip, a.loopCount);
        auto events = std::make_unique<QuorvaneAnimationEvents>();
        // The clip's duration is in frames and the events work in seconds: 60 frames at 30 a
        // second give a length of 2 seconds. When the events do not load, slot.events stays null
        // and processAnimation passes over the clip.
        if (events->init(m_folder.c_str(), a.file.c_str(),
                         static_cast<float>(clip->getDuration()) / slot.framesPerSecond))
            slot.events = std::move(events);
    }
    // The walk's own strides pace the movement when its events mark them.
    TokenAnimData& walk = m_anims[TokenAnimWalk];
    // A description that leaves the sounds to the events has the walk's steps in its event file: without it the
    // token walks by the clock and without its steps.
    if ((m_flags & FlagEventSounds) && walk.clipIndex >= 0 && !walk.events)
        for (const TokenDescription::Animation& a : d.animations)
            if (a.slot == TokenAnimWalk)
                Qel::Log::Error("%s/events/%s.bin: the walk's events cannot be loaded; the token walks without them",
                                m_folder.c_str(), a.file.c_str());
    // Strides paced by a walk that cannot play would never end.
    if ((m_flags & FlagEventSounds) && walk.clipIndex >= 0 && walk.events) {
        bool started = false;
        // Takes the first stride start and the last stride end after it, so several strides count
        // as one span. With starts at 0.2 and 1.2 and ends at 0.7 and 1.7, the movement runs from
        // 0.2 to 1.7. An end that comes before the first start is ignored.
        for (int32_t i = 0, n = walk.events->getAllEvents(); i < n; ++i) {
            const uint32_t type = walk.events->getEventType(i);
            if (!started && type == kEventStrideStart) {
                walk.movementStart = walk.events->getEventTime(i);
                started = true;
            } else if (started && type == kEventStrideEnd) {
                walk.movementEnd = walk.events->getEventTime(i);
            }
        }
        if (started) {
            walk.strideProgress = 0;
            m_flags |= FlagAnimPacesMovement;
        }
    }
    m_collection->finalize();
    // A description with no animations still gives the controller a count of 1.
    m_controller = new PxAnimationController(m_collection, std::max<uint32_t>(d.animationCount, 1));
    PxG3DUtil::populateAnimationControllerFromSkeleton(m_controller, m_skeleton.get());
    m_controller->update(0);

    buildMaterials();
    buildHighlight(parent);
    // The model is chosen before the animation because setAnimation looks for its effects' nodes
    // in the current model. buildMaterials has disabled both models by now, so setModel decides
    // which one may show.
    setModel(TokenModelFar);
    setAnimation(TokenAnimIdle);
    setHighlightState(TokenHighlightOff, true);

    for (int s = 0; s < TokenDescription::kSoundSlots; ++s) {
        // A slot without a file name keeps a null effect, which playSound and stopSound ignore.
        if (d.sounds[s].empty()) continue;
        m_sounds[s] = std::make_unique<PxAudioEffect>();
        PxAudioEffectManager::getInstance().createAudioEffect(path("sounds/data", d.sounds[s]).c_str(),
                                                              m_sounds[s].get());
    }
    // Calls enterState and not setState, which would return at once if m_state already held the
    // idle state and so skip its entry work.
    enterState(TokenStateIdle);
}

// Gives each model a culling material and a surface material. With shader programs the surface is
// built from the pack's maps and the board's light maps; otherwise it is an overlay over the
// model's own material. With no renderer to ask, programs are taken as supported.
void Token::buildMaterials() {
    auto texture = [&](const char* name) -> PxTexture* {
        const std::string p = path("textures", name);
        return m_board ? m_board->askTexture(p.c_str())
                       : PxG2DUtil::loadTexture(p.c_str(), *PxG2DUtil::getDefaultTextureState());
    };
    PxRenderer* renderer = PxRenderer::getInstance();
    const bool programmable = !renderer || renderer->isCapSupported(PxRendererDefs::SupportsShaderPrograms);
    PxSmartPointer<PxMaterial> culling(onePass({new PxPolygonCullingProperty(PxRendererDefs::CullingMode(1))}));
    PxSmartPointer<PxMaterial> surface;
    if (programmable) {
        PxTexture* n = texture("normal_map");
        PxTexture* c = texture("color_map");
        PxTexture* s = texture("spec_map");
        PxTexture* d = m_board ? m_board->getDiffuseIrradianceMap() : nullptr;
        // The pack's own specular map has priority over the board's. The diffuse light comes from
        // the board alone, so a token without a board has none.
        if (!s && m_board) s = m_board->getSpecularIrradianceMap();
        auto* pass = new PxMaterial::Pass();
        if (!c) {
            pass->addProperty(new PxBaseColorProperty(PxColor(0.1f, 0.1f, 0.1f, 1), PxColor::ColorOperation(0),
                                                      PxColor::ColorMask(15)));
            pass->addProperty(new PxSpecularColorProperty(PxColor(0.9f, 0.9f, 0.9f, 1), PxColor::ColorOperation(0),
                                                          PxColor::ColorMask(15)));
        } else {
            // The colour map is the token's colour: under a white base, not under whatever base colour the
            // material drawn before it left in the renderer.
            pass->addProperty(
                new PxBaseColorProperty(PxColor(1, 1, 1, 1), PxColor::ColorOperation(0), PxColor::ColorMask(15)));
        }
        // The program depends on the normal and colour maps: both, normals alone, or neither of
        // these. The choice must agree with the order of the texture units set below.
        const int program = n && c ? ShaderManager::BaseProgramGlobalIllumTexNM
                            : n    ? ShaderManager::BaseProgramGlobalIllumNM
                                   : ShaderManager::BaseProgramGlobalIllum;
        PxShaderProgram* shader = m_board ? m_board->askProgram(program) : ShaderManager::getBaseProgram(program);
        if (shader) pass->addProperty(new PxCustomProgramProperty(shader));
        // The program's texture units: colour, normals, diffuse and specular light, as far as each is there.
        PxTexture* units[4] = {};
        if (n && c)
            units[0] = c, units[1] = n, units[2] = d, units[3] = s;
        else if (n)
            units[0] = n, units[1] = d, units[2] = s;
        else
            units[0] = d, units[1] = s;
        // An absent map leaves its unit empty and does not move the others up. With normals but no
        // colour map and no diffuse map, the normals are on unit 0, unit 1 stays unset and the
        // specular map is still on unit 2, where the program reads it.
        for (uint32_t u = 0; u < 4; ++u)
            if (units[u]) pass->addProperty(new PxTextureProperty(u, units[u]));
        if (n && renderer && BoardManager::anisotropyHelps(n)) n->setMaxAnisotropy(renderer->getMaxAnisotropy());
        surface = new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES);
        surface->addPass(pass);
    } else {
        // Without programs the model's own material draws the token, darkened at its specular, and a second pass
        // adds the light over it.
        surface = BoardManager::makeSpecularOverlayMaterial();
    }
    // Meshes only: the models' group nodes draw nothing.
    constexpr int32_t kMeshesOnly = 1;
    for (TokenModelData& m : m_models) {
        if (!m.node) continue;
        // Both models start disabled; setModel and setVisible enable the current one, so the near
        // and far models are not drawn together.
        m.node->enable(0);
        Utils::propagateMaterial(m.node, &Utils::pushModifierMaterial, culling, kMeshesOnly);
        Utils::propagateMaterial(m.node,
                                 programmable ? &Utils::pushModifierMaterial : &Utils::pushModifierMaterialOverBase,
                                 surface, kMeshesOnly);
    }
}

// Without a parent or the highlight file this leaves the highlight pointers null;
// setHighlightState then still records the state but plays nothing.
void Token::buildHighlight(PxGraphObject* parent) {
    Px3DFile* file =
        parent ? (m_board ? m_board->askModel("token_hili") : PxG3DUtil::loadModel("token_hili")) : nullptr;
    if (!file) return;
    m_highlightRoot = new PxGraphObject(nullptr);
    PxG3DUtil::buildFromScene(m_highlightRoot, file);
    parent->addChild(m_highlightRoot);
    m_highlightNode = PxGraphObject::findByName(m_highlightRoot, "tokenhili");
    auto* clip = new PxAnimationClip();
    clip->init(file);
    m_highlightCollection = new PxAnimationCollection();
    m_highlightCollection->addRef();
    m_highlightCollection->addAnimation(clip, -1);
    m_highlightCollection->finalize();
    m_highlightController = new PxAnimationController(m_highlightCollection, 1);
    PxG3DUtil::populateAnimationControllerFromScene(m_highlightController, m_highlightRoot);
    m_highlightController->update(0);
    // The colour property is kept in a member as well as in the material, so that setHiliColor can
    // recolour the highlight later without building the material again.
    m_highlightColor = new PxBaseColorProperty(m_hiliColor, PxColor::ColorOperation(0), PxColor::ColorMask(15));
    m_highlightMaterial = onePass({new PxDepthWriteProperty(false), blend(6, 7), m_highlightColor});
    if (m_highlightNode) m_highlightNode->pushModifierMaterial(m_highlightMaterial);
}

// Null while no valid model is selected, and also when the selected slot has no node, so callers
// must test the result.
PxGraphObject* Token::getCurrentNode() const {
    return (m_currentModel >= 0 && m_currentModel < 2) ? m_models[m_currentModel].node : nullptr;
}

// The node does not move yet: updateTokenTransform applies the new position at the next update, or
// earlier if setModel switches models.
void Token::setPosition(const PxVector3& position) {
    m_position = position;
    m_flags |= FlagPositionChanged;
}

void Token::setRotation(const PxMatrix44& rotation) {
    m_rotation = rotation;
    m_flags |= FlagRotationChanged;
}

// Hiding takes the shadow and highlight off at once. Showing enables the current model here and
// leaves those two to the next update, which also asks the board whether highlights are wanted.
void Token::setVisible(bool visible) {
    m_flags = visible ? (m_flags | FlagVisible) : (m_flags & ~FlagVisible);
    for (int i = 0; i < 2; ++i)
        if (m_models[i].node) m_models[i].node->enable(i == m_currentModel && visible ? 1 : 0);
    if (!visible) {
        if (m_shadow) m_shadow->enable(0);
        if (m_highlightRoot) m_highlightRoot->enable(0);
    }
}

// Sets the flag alone; update compares it with the highlight state and turns the highlight on or
// off.
void Token::setCurrent(bool current) {
    m_flags = current ? (m_flags | FlagCurrent) : (m_flags & ~FlagCurrent);
}

void Token::setHiliColor(const PxColor& color) {
    m_hiliColor = color;
    if (m_highlightColor) m_highlightColor->setColor(color);
}

// A slot's clipIndex is negative when it has no usable clip, including one whose file loaded
// without any frames.
bool Token::hasAnimation(TokenAnimation animation) const {
    return animation >= 0 && animation < TokenDescription::kAnimationSlots && m_anims[animation].clipIndex >= 0;
}

// When the walk does not pace the movement, this returns false and leaves progress as the caller
// had it.
bool Token::isAnimMovementDriven(float& progress) const {
    if (!isAnimMovementDriven()) return false;
    progress = m_anims[TokenAnimWalk].strideProgress;
    return true;
}

// The first matching slot wins, so if two slots share a clip, its completion and its events are
// handled as those of the lower slot.
int Token::slotOfClip(uint32_t clipIndex) const {
    for (int s = 0; s < TokenDescription::kAnimationSlots; ++s)
        if (m_anims[s].clipIndex == static_cast<int32_t>(clipIndex)) return s;
    return -1;
}

void Token::setState(TokenState state) {
    if (state == m_state) return;
    enterState(state);
}

// Does the entry work even for the state the token is already in. m_state keeps the old state
// until the end of the switch, because the idle and fidget cases depend on where the token comes
// from.
void Token::enterState(TokenState state) {
    if (m_state == TokenStateMoving && walkSoundMayStop()) stopSound(1);
    switch (state) {
        case TokenStateIdle: {
            const TokenAnimData& walk = m_anims[TokenAnimWalk];
            if (walk.clipIndex >= 0 && m_controller) {
                PxAnimationSetupData setup;
                // Pushes the walk again at its present frame and weight with a loop count of 0 in
                // place of its own. The setAnimation below then fades it out under the next clip,
                // so the pose does not jump when the walk ends.
                m_controller->populateAnimationSetupData(static_cast<uint32_t>(walk.clipIndex), setup);
                setup.framesPerSecond = walk.framesPerSecond;
                setup.loopCount = 0;
                m_controller->pushAnimation(
                    static_cast<uint32_t>(walk.clipIndex), setup, 0,
                    PxAnimationController::PUSH_KEEP_FRAME | PxAnimationController::PUSH_KEEP_WEIGHT);
                m_controller->update(0);
                if (m_skeleton) m_skeleton->update();
            }
            // The stopping clip plays only when the token was moving. When that clip completes,
            // animCompleteCallback goes on to the idle animation.
            setAnimation(m_state == TokenStateMoving && hasAnimation(TokenAnimWalkStop) ? TokenAnimWalkStop
                                                                                        : TokenAnimIdle);
            break;
        }
        case TokenStateMoving:
            // The starting clip leads into the walk through animCompleteCallback; a token without
            // one begins with the walk itself.
            setAnimation(hasAnimation(TokenAnimWalkStart) ? TokenAnimWalkStart : TokenAnimWalk);
            break;
        case TokenStateWin:
            setAnimation(TokenAnimWin);
            break;
        case TokenStateLose:
            setAnimation(TokenAnimLose);
            break;
        case TokenStateFidget:
            // Only an idling token fidgets.
            if (m_state != TokenStateIdle || m_currentAnim != TokenAnimIdle) return;
            setAnimation(TokenAnimFidget);
            break;
        case TokenStateRise:
            setAnimation(TokenAnimRise);
            break;
        // The fall has no clip of its own: the animation already in play goes on while
        // updateTokenTransform lowers the node.
        case TokenStateFall:
            break;
        case TokenStateLand:
            if (m_particles) m_particles->startEffect(m_position, PxMatrix44::IDENTITY, kLandingEffect, nullptr);
            setAnimation(TokenAnimLand);
            break;
        default:
            setAnimation(TokenAnimIdle);
            break;
    }
    m_state = state;
    m_stateTime = 0;
}

// Makes the animation current even when it has no clip, since the states test m_currentAnim: a
// token without an idle clip still counts down to its fidget. With a clip, it pushes it over the
// others, poses the skeleton and replaces the running effects with the new animation's.
void Token::setAnimation(TokenAnimation animation) {
    m_currentAnim = animation;
    // Seconds until update asks for a fidget, drawn anew each time so that tokens set down
    // together do not fidget together.
    if (animation == TokenAnimIdle) m_idleTimer = PxUtil::getRandomf(15) + 15;
    if (animation == TokenAnimWalk && !(m_flags & FlagEventSounds)) playSound(1);
    // Without a clip or a controller the method ends here, and the clips, effects and finished
    // flag of the animation before it stay as they are.
    if (!hasAnimation(animation) || !m_controller) return;
    TokenAnimData& slot = m_anims[animation];
    PxAnimationSetupData setup;
    m_controller->populateAnimationSetupData(static_cast<uint32_t>(slot.clipIndex), setup);
    setup.framesPerSecond = slot.framesPerSecond;
    setup.completeCallback = &Token::animCompleteCallback;
    // The completion callback is static, so the token's address goes along as the first word and
    // comes back to animCompleteCallback as its word argument.
    const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(this), 0};
    setup.completeData = words;
    m_controller->pushAnimation(static_cast<uint32_t>(slot.clipIndex), setup, 0,
                                PxAnimationController::PUSH_FADE_OUT_OTHERS);
    // A step of zero seconds brings the new clip into the pose without advancing it, before the
    // effects below read the positions of the nodes.
    m_controller->update(0);
    if (m_skeleton) m_skeleton->update();
    m_flags &= ~FlagAnimFinished;
    if (animation == TokenAnimWalk && (m_flags & FlagAnimPacesMovement)) slot.strideProgress = 0;
    dropEffects();
    PxGraphObject* current = getCurrentNode();
    for (const TokenDescription::Effect& e : slot.effects) {
        if (!m_particles) break;
        PxGraphObject* node = current ? PxGraphObject::findByName(current, e.node.c_str()) : nullptr;
        if (!node) node = current;
        PxVector3 position(0, 0, 0);
        PxMatrix44 orientation = PxMatrix44::IDENTITY;
        void* parent = node;
        // An attached effect starts at the origin of its parent node and follows it. A detached
        // one gets the node's world position, the token's rotation and no parent, so it stays
        // where it began.
        if (!e.attached) {
            if (node) position = node->getWorldPosition();
            orientation = m_rotation;
            parent = nullptr;
        }
        PxRunningParticleEffect* running = m_particles->startEffect(position, orientation, e.id, parent);
        if (!running) continue;
        if (e.tinted) {
            running->m_uiFlags |= PxRunningParticleEffect::EffectFlagTinted;
            // The colour parts run from 0 to 1 and are cut, not rounded, to a byte: 0.5 becomes
            // 127.
            running->setTint(static_cast<uint8_t>(m_hiliColor.r * 255), static_cast<uint8_t>(m_hiliColor.g * 255),
                             static_cast<uint8_t>(m_hiliColor.b * 255));
        }
        // Recorded so that dropEffects can end it at the next animation with a clip or when the
        // token is destroyed.
        m_activeEffects.insertLast(new ActiveEffect(running));
    }
}

void Token::dropEffects() {
    // The shared system may have gone before the token (the controller's shutdown deletes it, the board goes
    // after): its running effects went with it.
    if (m_particles && m_particles == Utils::getParticleSystem())
        for (PxLinkedList::Node* n = m_activeEffects.getFirst(); n; n = n->getNext())
            m_particles->endEffect(static_cast<ActiveEffect*>(n)->effect);
    m_activeEffects.clear(true);
}

// Lets through a change from off to lit or from lit to off. A change from one lit state to another
// inside the known range is ignored, so it has to pass through off first.
void Token::setHighlightState(TokenHighlightState state, bool immediate) {
    const bool fromOff = m_highlightState == TokenHighlightOff && state != TokenHighlightOff;
    const bool toOff = m_highlightState != TokenHighlightOff && state == TokenHighlightOff && m_highlightState >= 0 &&
                       m_highlightState <= TokenHighlightCurrent;
    // A stored state outside the known range counts as no state at all, so any request is accepted
    // from there.
    const bool outOfRange = m_highlightState < 0 || m_highlightState > TokenHighlightCurrent;
    if (!fromOff && !toOff && !outOfRange) return;
    m_highlightState = state;
    if (!m_highlightController) return;
    PxAnimationSetupData setup;
    m_highlightController->populateAnimationSetupData(0, setup);
    setup.completeCallback = &Token::hiliAnimCompleteCallback;
    const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(this), 0};
    setup.completeData = words;
    setup.framesPerSecond = immediate ? 0 : 30;
    // The flash has a finite count so that it completes and hiliAnimCompleteCallback can turn the
    // highlight off; the current token's highlight gets -1 and goes on until the flag is cleared.
    setup.loopCount = state == TokenHighlightFlash ? 2 : state == TokenHighlightOff ? 0 : -1;
    if (m_highlightRoot) m_highlightRoot->setRenderOrder(state == TokenHighlightCurrent ? 1 : 0, 1);
    m_highlightController->pushAnimation(
        0, setup, 0, PxAnimationController::PUSH_KEEP_FRAME | PxAnimationController::PUSH_KEEP_WEIGHT);
    m_highlightController->update(0);
}

void Token::playSound(int slot) {
    if (slot >= 0 && slot < TokenDescription::kSoundSlots && m_sounds[slot])
        PxAudioEffectManager::getInstance().queueEffect(m_sounds[slot].get(), 0, false, false);
}

// A suspended manager keeps its effects to resume them as they were; a walk that ended meanwhile stops its sound
// at the first update after the resume.
bool Token::walkSoundMayStop() const {
    // When the events make the step sounds, there is no walk sound started by setAnimation, and so
    // nothing to stop here.
    return m_sounds[TokenSoundWalk] && !(m_flags & FlagEventSounds) &&
           !PxAudioEffectManager::getInstance().isSuspended();
}

void Token::stopSound(int slot) {
    if (slot >= 0 && slot < TokenDescription::kSoundSlots && m_sounds[slot])
        PxAudioEffectManager::getInstance().stopEffect(m_sounds[slot].get());
}

void Token::animCompleteCallback(uint32_t clipIndex, uintptr_t word, uintptr_t) {
    auto* token = reinterpret_cast<Token*>(word);
    if (!token) return;
    const int slot = token->slotOfClip(clipIndex);
    if (slot < 0) return;
    // Set before the switch, because a setAnimation call in the cases below clears it again once
    // the next clip is pushed.
    token->m_flags |= FlagAnimFinished;
    switch (slot) {
        case TokenAnimWalkStart:
            token->setAnimation(TokenAnimWalk);
            break;
        case TokenAnimWalkStop:
            // Another animation may have taken over while the stopping clip faded out; its late
            // completion must not replace that one with idle.
            if (token->m_currentAnim == TokenAnimWalkStop) token->setAnimation(TokenAnimIdle);
            break;
        case TokenAnimFidget:
        case TokenAnimLand:
            token->enterState(TokenStateIdle);
            break;
        default:
            break;
    }
}

void Token::hiliAnimCompleteCallback(uint32_t, uintptr_t word, uintptr_t) {
    auto* token = reinterpret_cast<Token*>(word);
    if (token && token->m_highlightState == TokenHighlightFlash) token->setHighlightState(TokenHighlightOff, false);
}

// Starts each of the token's event effects whose id equals the event's type, so one event can
// start several. The data is either the word for the destination or the name of a node in the
// current model, and must not be null. These effects do not go into m_activeEffects, so a change
// of animation lets them run on.
void Token::startEventEffect(uint32_t type, const char* data) {
    PxGraphObject* current = getCurrentNode();
    for (const TokenDescription::Effect& e : m_eventEffects) {
        if (e.id != type) continue;
        PxVector3 position(0, 0, 0);
        PxMatrix44 orientation = PxMatrix44::IDENTITY;
        void* parent = nullptr;
        if (std::string(data) == "play_at_dest") {
            // Without a board the position stays at the origin. An effect at the destination has
            // no parent, even when it is marked as attached.
            if (m_board) m_board->getAnimatingPlayerDestInter(position);
            if (!e.attached) orientation = m_rotation;
        } else {
            PxGraphObject* node = current ? PxGraphObject::findByName(current, data) : nullptr;
            if (!node) node = current;
            if (e.attached) {
                parent = node;
            } else {
                if (node) position = node->getWorldPosition();
                orientation = m_rotation;
            }
        }
        // The count and the position are recorded before the particle system is tested, so they
        // are kept even when there is none to show the effect.
        ++m_eventEffectsStarted;
        m_lastEventEffectPosition = position;
        if (!m_particles) continue;
        PxRunningParticleEffect* running = m_particles->startEffect(position, orientation, e.id, parent);
        if (running && e.tinted) {
            running->m_uiFlags |= PxRunningParticleEffect::EffectFlagTinted;
            running->setTint(static_cast<uint8_t>(m_hiliColor.r * 255), static_cast<uint8_t>(m_hiliColor.g * 255),
                             static_cast<uint8_t>(m_hiliColor.b * 255));
        }
    }
}

// Advances the clips and acts on the events they passed. The controller's step can call
// animCompleteCallback, which may push further clips, so the active clips are listed before and
// after it and matched by clip index.
void Token::processAnimation(float seconds) {
    PlayingEntry before[kMaxEventEntries], after[kMaxEventEntries];
    const int n0 = playingEntries(m_controller, before);
    if (m_controller) m_controller->update(seconds);
    if (m_skeleton) m_skeleton->update();
    const int n1 = playingEntries(m_controller, after);
    for (int k = 0; k < n1; ++k) {
        const int slot = slotOfClip(after[k].clipIndex);
        // A clip faded down to no weight is silent: its sounds and effects are left out although
        // it is still in the list.
        if (slot < 0 || after[k].weight <= 0) continue;
        TokenAnimData& a = m_anims[slot];
        if (!a.events) continue;
        // The clip's time before the step: the same entry's, or its start when it was pushed in the step.
        float t0 = 0;
        for (int j = 0; j < n0; ++j)
            if (before[j].clipIndex == after[k].clipIndex) {
                t0 = before[j].frame / a.framesPerSecond;
                break;
            }
        // Frames become seconds at the slot's own rate. At 30 a second, a step from frame 12 to
        // frame 15 asks for the events between 0.4 and 0.5 seconds.
        const float t1 = after[k].frame / a.framesPerSecond;
        const int32_t events = a.events->getEvents(t0, t1);
        for (int32_t i = 0; i < events; ++i) {
            const uint32_t type = a.events->getEventType(i);
            // The three sound events play sound slots 0 to 2; any other type is taken as the id of
            // an event effect.
            if (type == kEventSound0)
                playSound(0);
            else if (type == kEventSound1)
                playSound(1);
            else if (type == kEventSound2)
                playSound(2);
            else
                startEventEffect(type, a.events->getEventData(i));
        }
        if (slot == TokenAnimWalk && (m_flags & FlagAnimPacesMovement)) {
            // Maps the walk's time to a progress from 0 to 1. With a movement from 0.2 to 1.2
            // seconds, a time of 0.7 gives 0.5. The first step past the end gives 1, so that the
            // end of the stride can be seen, and the step after it gives 0. Testing the end before
            // dividing also keeps a span of zero length away from the division.
            const float h = t1 - a.movementStart, length = a.movementEnd - a.movementStart;
            float& p = a.strideProgress;
            if (h < 0)
                p = 0;
            else if (h >= length)
                p = (p > 0 && p < 1) ? 1 : 0;
            else
                p = h / length;
        }
    }
}

// The clips go first because their completion callbacks may change the state that the switch below
// acts on. The transform comes last, so that it shows the model, state and state time settled in
// this same update.
void Token::update(float seconds) {
    m_stateTime += seconds;
    const bool visible = isVisible();
    if (m_highlightRoot) m_highlightRoot->enable(visible && m_board && m_board->shouldShowTokenHighlights() ? 1 : 0);
    if (m_shadow) m_shadow->enable(visible ? 1 : 0);
    processAnimation(seconds);
    if (m_highlightState != TokenHighlightOff) {
        // Lighting up and going out take separate updates: a token made current during a flash
        // gets its highlight in an update after the flash has ended.
        if (m_highlightState == TokenHighlightCurrent && !(m_flags & FlagCurrent))
            setHighlightState(TokenHighlightOff, false);
    } else if (m_flags & FlagCurrent) {
        setHighlightState(TokenHighlightCurrent, false);
    }
    if (m_highlightController) m_highlightController->update(seconds);
    PxCameraController* camera = m_scene ? m_scene->getPrimaryCameraController() : nullptr;
    if (camera && camera->getCamera()) {
        PxVector3 d;
        d.subtract(camera->getCamera()->getLocalPosition(), m_position);
        // Compares squares, which spares the square root. The distance is taken to m_position, so
        // the height of a rise does not affect the choice of model.
        setModel(d.x * d.x + d.y * d.y + d.z * d.z > kFarDistanceSquared ? TokenModelFar : TokenModelNear);
    }
    switch (m_state) {
        case TokenStateIdle:
            if (m_currentAnim == TokenAnimIdle) {
                m_idleTimer -= seconds;
                if (m_idleTimer <= 0) {
                    m_idleTimer = 0;
                    setState(TokenStateFidget);
                }
            }
            break;
        case TokenStateMoving:
            // A moving token whose animation has fallen back to idle is put back into its walk
            // here.
            if (m_currentAnim == TokenAnimIdle) setAnimation(TokenAnimWalk);
            break;
        case TokenStateRise:
            // m_position does not change during a rise or fall, but the height depends on
            // m_stateTime, so the flag is raised in each update to have the node moved. In the
            // update that ends the fall the state is already landing, and the same flag puts the
            // node back at m_position.y.
            m_flags |= FlagPositionChanged;
            if (m_stateTime >= kRiseSeconds) setState(TokenStateFall);
            break;
        case TokenStateFall:
            m_flags |= FlagPositionChanged;
            if (m_stateTime >= kRiseSeconds) setState(TokenStateLand);
            break;
        default:
            break;
    }
    if (m_state != TokenStateMoving && walkSoundMayStop()) stopSound(1);
    if (PxGraphObject* node = getCurrentNode()) updateTokenTransform(node);
    // The changes have reached the current model's node by now. The other model does not get them;
    // setModel raises both flags again when it is chosen.
    m_flags &= ~(FlagPositionChanged | FlagRotationChanged);
}

// Applies the flagged changes to the given node and leaves the flags up for update to clear. The
// lift of a rise or fall is added here alone, and m_position keeps the height on the board.
void Token::updateTokenTransform(PxGraphObject* node) {
    if (m_flags & FlagPositionChanged) {
        float y = m_position.y;
        if (m_state == TokenStateRise)
            y = PxUtil::interpolateF(y, kRiseHeight, m_stateTime, kRiseSeconds, InterpolationEaseIn);
        else if (m_state == TokenStateFall)
            y = PxUtil::interpolateF(kRiseHeight, y, m_stateTime, kRiseSeconds, InterpolationEaseIn);
        node->setLocalPosition(m_position.x, y, m_position.z);
        // The highlight takes the resting height, not the lifted one, so it stays on the board
        // while the token rises.
        if (m_highlightRoot) m_highlightRoot->setLocalPosition(m_position.x, m_position.y + 0.03f, m_position.z);
        if (m_shadow) {
            m_shadow->setLocalPosition(m_position.x, kRestHeight, m_position.z);
            // The shadow shrinks as the token climbs: full size at kRestHeight, half size when
            // half of kRiseHeight above it. At nine tenths the sum gives 0.1, which the clamp
            // holds at 0.2 so that the shadow does not vanish.
            const float s = std::clamp((kRiseHeight - y + kRestHeight) / kRiseHeight, 0.2f, 1.0f);
            m_shadow->setLocalScale(s, s, s);
        }
    }
    // The shadow and highlight do not turn with the token.
    if (m_flags & FlagRotationChanged) node->setLocalRotation(m_rotation);
}

void Token::setModel(TokenModel model) {
    if (model == m_currentModel) return;
    // The old node must be disabled before m_currentModel changes, since getCurrentNode reads that
    // member.
    if (PxGraphObject* old = getCurrentNode()) old->enable(0);
    m_currentModel = model;
    PxGraphObject* node = getCurrentNode();
    if (node && isVisible()) node->enable(1);
    // The new node may have missed moves and turns made while the other was current, so both are
    // applied at once and it does not show at an old place for a frame.
    m_flags |= FlagPositionChanged | FlagRotationChanged;
    if (node) updateTokenTransform(node);
}

// Brings the current node's graph data up to date without waiting for the next pass over the
// scene. It does not apply a position or rotation still waiting behind its flag.
void Token::updateTokenNodeImmediately() {
    if (PxGraphObject* node = getCurrentNode()) node->update(0, PxGraphObject::UPDATE_ALL);
}
