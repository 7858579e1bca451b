/*
 * Loads the bars' model and two further clips, hangs them below a parent node and runs them as a
 * small state machine. A state change goes through _setState, which starts the matching clip with
 * the bars' own address as callback data; when a clip completes, animCompleteCallback brings the
 * state back to idle. Visibility is separate: starting a build shows nothing by itself, so the
 * caller turns the bars on, while the end of a destroy clip hides them. Clips advance only through
 * update, and the model node is updated after the controller.
 */
#include "board/JailBars.h"

#include "board/BoardManager.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "services/util/ShaderManager.h"
#include "services/util/Utils.h"

using namespace pellix;

// The controller was built on the collection, so it goes first; release then gives back the
// reference init took with addRef.
JailBars::~JailBars() {
    delete m_pAnimController;
    if (m_pCollection) m_pCollection->release();
}

bool JailBars::init(BoardManager* board, PxGraphObject* parent, const std::string& folder, const PxVector3& position) {
    if (!parent) return false;
    m_pBoard = board;
    const std::string models = folder + "/models/";
    // With a board, models are asked of it; without one they are loaded directly, and the material
    // below then gets no program or textures.
    auto load = [&](const char* name) {
        const std::string path = models + name;
        return board ? board->askModel(path.c_str()) : PxG3DUtil::loadModel(path.c_str());
    };
    Px3DFile* model = load("jail_model");
    if (!model) return false;
    auto* root = new PxGraphObject();
    m_pRootNode = root;
    m_pModelNode = PxG3DUtil::buildFromScene(root, model);
    parent->addChild(root);

    PxRenderer* renderer = PxRenderer::getInstance();
    // A missing renderer counts as one that supports shader programs.
    if (!renderer || renderer->isCapSupported(PxRendererDefs::SupportsShaderPrograms)) {
        auto* material = new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES);
        auto* pass = new PxMaterial::Pass();
        PxShaderProgram* program = board ? board->askProgram(ShaderManager::BaseProgramGlobalIllumTexSM) : nullptr;
        if (program) pass->addProperty(new PxCustomProgramProperty(program));
        const std::string colourMap = folder + "/textures/jail_colormap";
        PxSmartPointer<PxTexture> texture(board ? board->askTexture(colourMap.c_str()) : nullptr);
        if (texture) pass->addProperty(new PxTextureProperty(0, texture));
        if (PxTexture* diffuse = board ? board->getDiffuseIrradianceMap() : nullptr)
            pass->addProperty(new PxTextureProperty(1, diffuse));
        if (PxTexture* specular = board ? board->getSpecularIrradianceMap() : nullptr)
            pass->addProperty(new PxTextureProperty(2, specular));
        material->addPass(pass);
        // Holds a reference while the nodes take the material, until this block ends.
        PxSmartPointer<PxMaterial> hold(material);
        // On the model node and every node below it, meshes or not.
        Utils::propagateMaterial(m_pModelNode, &Utils::pushModifierMaterial, material, 0);
    }

    m_pCollection = new PxAnimationCollection();
    m_pCollection->addRef();
    // The order must match the Clip enum, whose values playAnimation passes as indices: 0 the
    // model's own clip, 1 build, 2 destroy.
    for (Px3DFile* clipFile : {model, load("jailbuild"), load("jaildestroy")}) {
        auto* clip = new PxAnimationClip();
        clip->init(clipFile);
        m_pCollection->addAnimation(clip, 0);
    }
    m_pCollection->finalize();
    m_pAnimController = new PxAnimationController(m_pCollection, 1);
    PxG3DUtil::populateAnimationControllerFromScene(m_pAnimController, m_pModelNode);

    setVisible(false);
    root->setLocalPosition(position);
    setState(JailBarsIdle);
    update(0);
    return true;
}

void JailBars::update(float dt) {
    if (!m_pAnimController) return;
    m_pAnimController->update(dt);
    if (m_pModelNode) m_pModelNode->update(dt, 0xFFFFFFFFu);
}

void JailBars::setState(State state) {
    if (state != m_eState) _setState(state);
}

void JailBars::_setState(State state) {
    switch (state) {
        case JailBarsIdle:
            playAnimation(ClipRest);
            break;
        case JailBarsBuild:
            playAnimation(ClipBuild);
            break;
        // Bars already showing start no clip, yet the state is still recorded; calling
        // setVisible(true) beforehand therefore skips the build.
        case JailBarsBuildIfHidden:
            if (!m_bVisible) playAnimation(ClipBuild);
            break;
        case JailBarsDestroy:
            playAnimation(ClipDestroy);
            break;
        default:
            break;
    }
    m_eState = state;
}

void JailBars::setVisible(bool visible) {
    m_bVisible = visible;
    if (m_pModelNode) m_pModelNode->enable(visible ? 1 : 0);
}

void JailBars::playAnimation(int clip) {
    if (!m_pAnimController) return;
    PxAnimationSetupData setup;
    m_pAnimController->populateAnimationSetupData(static_cast<uint32_t>(clip), setup);
    setup.blendTime = 0;
    setup.completeCallback = &JailBars::animCompleteCallback;
    const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(this), 0};
    setup.completeData = words;
    m_pAnimController->pushAnimation(static_cast<uint32_t>(clip), setup, 0,
                                     PxAnimationController::PUSH_FADE_OUT_OTHERS);
    // A step of zero time, so the new clip is evaluated at once instead of at the next update.
    m_pAnimController->update(0);
    ++m_clipsPlayed[clip];
}

void JailBars::animCompleteCallback(uint32_t, uintptr_t word, uintptr_t) {
    auto* bars = reinterpret_cast<JailBars*>(word);
    if (!bars) return;
    // Tested before _setState overwrites the state. After a destroy clip, state 3 hides the bars,
    // then becomes 0 and starts the rest clip; when that one completes, the state is already idle
    // and nothing restarts.
    if (bars->m_eState == JailBarsDestroy) bars->setVisible(false);
    if (bars->m_eState != JailBarsIdle) bars->_setState(JailBarsIdle);
}
