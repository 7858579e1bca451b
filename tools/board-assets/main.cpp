// board-assets: starts the real board over a content pack on a 1024 x 600 surfaceless EGL pbuffer, once for every
// environment with table-top mode off and on, once for every locale and once for every dice option, and records
// every model, texture and shader program the board asks for. A texture is there when its .pvr or its .png is.
// It prints each missing file and "asked N, missing M", and exits 1 when anything is missing.
//
// With --shot FILE it also draws the first start's board through its overview camera into a PNG, and with
// --tokens FILE the eight classic tokens standing in a row on the near side of the board, seen from close by.
// Every start loads the particle effects of its tokens and the common ones into the shared particle system:
// each with its sprite sheet, or it is named as missing ("particle effects N" after the first start).
//
//   board-assets PACK [--shot FILE] [--tokens FILE]   PACK is the folder holding Quorvane/ (build/app/native)

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/content/ContentManager.h"
#include "app/hooks/ApplicationHooks.h"
#include "app/util/PresentationUtils.h"
#include "app/util/ShaderManager.h"
#include "app/util/Utils.h"
#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxLightManager.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/GameController.h"
#include "graphics/OpenGLES20.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/LandscapeScreen.h"
#include "tools/common/PngFile.h"
#include "tools/common/StandardErrorLog.h"

using namespace pellix;

namespace {

constexpr int kWidth = 1024, kHeight = 600;
constexpr uint32_t kLanguages[] = {1, 2, 4, 8, 16, 32, 64, 128, 512};  // the nine locales' language bits

struct Start {
    unsigned long environment;
    bool tabletop;
    uint32_t language;
    uint32_t dice;
};

bool shoot(const std::string& path, PxSceneGraph& graph) {
    PxRenderer* renderer = PxRenderer::getInstance();
    renderer->set3DDefaults();
    renderer->setClearColor(PxColor(0.1f, 0.1f, 0.12f, 1), PxColor::ColorReplace, PxColor::ColorMask(15));
    renderer->clear(PxRendererDefs::ClearColorDepth);
    graph.update(0);
    graph.doCullingAndSorting(nullptr);
    graph.doSkinning();
    graph.doRender();
    renderer->flushState(PxRendererDefs::ApplyAll);
    glFinish();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4), rows(pixels.size());
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&rows[size_t(y) * kWidth * 4], &pixels[size_t(kHeight - 1 - y) * kWidth * 4], size_t(kWidth) * 4);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return Quorvane::Tools::WritePng(path, kWidth, kHeight, rows);
}

int usage(const char* why) {
    std::fprintf(stderr, "board-assets: %s\nusage: board-assets PACK [--shot FILE] [--tokens FILE]\n", why);
    return 2;
}

// The effects the start loaded: every slot of the shared system that holds one has its sprite sheet.
int loadedParticleEffects(int& withoutSheet) {
    PxParticleSystem* particles = Utils::getParticleSystem();
    int loaded = 0;
    withoutSheet = 0;
    for (long slot = 0; particles && slot < particles->getEffectCount(); ++slot) {
        if (!particles->getEffectId(slot)) continue;
        ++loaded;
        if (!particles->getEffect(slot)->sprite) {
            std::printf("missing particle sheet of effect %08X\n", particles->getEffectId(slot));
            ++withoutSheet;
        }
    }
    return loaded;
}

// The eight classic tokens side by side on the near row, each with the highlight of the seat it would take,
// idling, seen from a little above the board's edge.
bool shootTokens(const std::string& path, PxSceneGraph& graph, SceneManager& layer, BoardManager& board,
                 ContentManager& content) {
    PxGraphObject* parent = PxGraphObject::findByName(graph.getRoot(), "lightgrouptokens");
    if (!parent) parent = graph.getRoot();
    std::vector<std::unique_ptr<Token>> tokens;
    for (unsigned long n = 0; n < 8; ++n) {
        const unsigned long id = ContentManager::getTokenPackForZeriradToken(n);
        const ContentManager::Content_Token* pack = content.getToken(id);
        unsigned short version = 0;
        unsigned long offset = 0, size = 0;
        std::unique_ptr<unsigned char[]> data(
            content.loadContent(IContentManager::DLC_TOKEN, id, version, offset, &size));
        if (!pack || !data) return std::fprintf(stderr, "board-assets: token pack %08lx does not load\n", id), false;
        size_t at = offset;
        auto token = std::make_unique<Token>(static_cast<uint32_t>(id), static_cast<int16_t>(n % 4), data.get(), size,
                                             at, pack->m_folder, parent, &board, &layer);
        if (!token->isValid()) return std::fprintf(stderr, "board-assets: token %lu is refused\n", n), false;
        const float* c = BoardManager::m_aTokenHiliColors[n % 4];
        token->setHiliColor(PxColor(c[0], c[1], c[2], c[3]));
        // Side by side across the middle of the near row, a little more than a lane apart.
        float x = 0, z = 0;
        board.getSquareCoords(5, x, z);
        x = 2.6f * (3.5f - static_cast<float>(n));
        token->setPosition(PxVector3(x, Token::kRestHeight, z + 1.2f));
        // Turned a little to the left, the bicycle's and the kettle's profiles show.
        PxMatrix44 turn;
        turn.setRotateY(-0.7f);
        token->setRotation(turn);
        token->setVisible(true);
        tokens.push_back(std::move(token));
    }
    // They stand in the level's token lights, as the game's do.
    if (PxLightManager* lights = PxLightManager::getInstance(); lights && parent != graph.getRoot()) {
        lights->setupLightStack(parent, 1);
        if (PxLightingState* state = parent->getLocalLightingState(true)) state->setLightingEnable(1, 1);
        lights->applyLights(parent, true, 1);
    }
    PxCameraController close;
    PxCamera* camera = close.getCamera();
    camera->setProjectionParams(0.32f, 1, 400);
    camera->setLocalPosition(0, 7, 40);
    camera->setUp(PxVector3(0, 1, 0));
    camera->setTarget(0, 1.0f, 20);
    close.update(0);
    PxCameraController* remembered = graph.getCamera();
    layer.setPrimaryCamera(&close, false, 0, PxCameraTransition::transitionAngle, nullptr);
    for (int frame = 0; frame < 20; ++frame) {
        for (auto& t : tokens) t->update(1.0f / 30);
        layer.update(1.0f / 30);
    }
    const bool ok = shoot(path, graph);
    tokens.clear();
    layer.setPrimaryCamera(remembered, false, 0, PxCameraTransition::transitionAngle, nullptr);
    layer.forgetCamera(&close);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::string pack, shot, tokensShot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("usage: board-assets PACK [--shot FILE] [--tokens FILE]\n");
            return 0;
        }
        if (arg == "--shot" && i + 1 < argc)
            shot = argv[++i];
        else if (arg == "--tokens" && i + 1 < argc)
            tokensShot = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && pack.empty())
            pack = arg;
        else
            return usage(("unknown argument " + arg).c_str());
    }
    if (pack.empty()) return usage("no pack folder");
    const std::string root = pack + "/Quorvane";

    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) return std::fprintf(stderr, "board-assets: no EGL pbuffer\n"), 1;
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues hooks;
    hooks.graphicsContext = &gl;
    hooks.width = kWidth;
    hooks.height = kHeight;
    Qel::QuorvaneZerirad::SetApplicationHookValues(hooks);
    Quorvane::Tools::LandscapeScreen screen(kWidth, kHeight);
    screen.Install();
    auto* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    PxBufferAllocator::init(1024 * 1024, 1024 * 1024, 256 * 1024, PxBufferObject::AllocBufferObject, 1);
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, root.c_str());
    PxResourceManager::instantiate();
    ShaderManager::initSimpleShader();
    ShaderManager::startup();
    ContentManager* content = ContentManager::instantiate(root.c_str(), root.c_str());
    content->recomputeMaps();

    std::map<std::string, std::pair<BoardManager::AssetKind, bool>> asked;
    int status = 0;
    {
        PxSceneGraph graph;
        graph.init();
        Utils::initParticleSystem(PxGraphics::getInstance(), &graph);
        SceneManager layer(&graph);
        PresentationUtils utils;
        BoardManager board;
        board.setAssetRecorder([&](BoardManager::AssetKind kind, const char* path, bool found) {
            asked[path] = {kind, found};
        });
        auto controller = std::make_unique<GameController>();
        HeadlessScreenManager* ui = HeadlessScreenManager::instantiate(nullptr, controller.get());
        ui->setContentManager(content);
        controller->setPersistenceEnabled(false);
        controller->init({ui, &board, &layer, content, &utils});
        layer.setController(controller.get());
        // The id lists are filled in place; the catalogue answers no count.
        uint32_t rules[64] = {};
        content->getRuleSetIds(rules);
        if (!rules[0]) return std::fprintf(stderr, "board-assets: no rule set\n"), 1;
        controller->setSelectedRuleSet(rules[0]);
        if (!controller->loadRuleSet(rules[0]))
            return std::fprintf(stderr, "board-assets: the rule set does not load\n"), 1;
        uint32_t environments[64] = {};
        content->getEnvironmentIds(environments);
        int environmentCount = 0;
        while (environmentCount < 64 && environments[environmentCount]) ++environmentCount;

        std::vector<Start> starts;
        for (int e = 0; e < environmentCount; ++e)
            for (bool tabletop : {false, true}) starts.push_back({environments[e], tabletop, 1, 0});
        for (uint32_t language : kLanguages) starts.push_back({environments[0], false, language, 0});
        for (uint32_t dice = 0; dice <= 6; ++dice) starts.push_back({environments[0], false, 1, dice});

        bool shotTaken = false, effectsCounted = false;
        for (const Start& s : starts) {
            PxUtil::setLanguage(s.language);
            const_cast<OptionsData&>(GameController::getOptions()).m_uiDice = s.dice;
            PlayerSelectData seats[4];
            for (int k = 0; k < 4; ++k) {
                seats[k].m_bActive = 1;
                seats[k].m_bHuman = k == 0;
                seats[k].m_iToken = seats[k].m_iTokenActual = 100 + k;
            }
            controller->commitPlayerSelect(seats, 0, false);
            controller->getNetGame()->setCurrentLevel(s.environment);
            controller->getNetGame()->setTabletopMode(s.tabletop ? 1 : 0);
            controller->setState(StateStartNewGame);
            controller->startGame();
            if (!board.hasBoardStarted()) {
                std::fprintf(stderr, "board-assets: the board did not start\n");
                status = 1;
            }
            int withoutSheet = 0;
            const int effects = loadedParticleEffects(withoutSheet);
            if (withoutSheet) status = 1;
            if (!effectsCounted) std::printf("particle effects %d\n", effects);
            effectsCounted = true;
            if (!shot.empty() && !shotTaken) {
                shotTaken = true;
                // The start leaves a half-second blend from the warm-up camera; the picture is of the settled view.
                for (int frame = 0; frame < 40; ++frame) layer.update(1.0f / 60);
                if (!graph.getCamera()) {
                    std::fprintf(stderr, "board-assets: the board has no overview camera\n");
                    status = 1;
                } else if (const PxCamera* c = graph.getCamera()->getRenderCamera();
                           std::printf("shot: camera at %.3f %.3f %.3f looking at %.3f %.3f %.3f, fov %.4f\n",
                                       c->getWorldPosition().x, c->getWorldPosition().y, c->getWorldPosition().z,
                                       c->getTarget().x, c->getTarget().y, c->getTarget().z, c->getFOV()),
                           !shoot(shot, graph)) {
                    std::fprintf(stderr, "board-assets: cannot write %s\n", shot.c_str());
                    status = 1;
                }
            }
            if (!tokensShot.empty()) {
                if (!shootTokens(tokensShot, graph, layer, board, *content)) status = 1;
                tokensShot.clear();
            }
            controller->exitGameToMainMenu();
            controller->setState(StateNone);
        }
        board.setupMainMenu();
        board.shutdown();
        controller.reset();
        HeadlessScreenManager::resetForTests();
    }
    int missing = 0;
    for (const auto& [path, entry] : asked)
        if (!entry.second) {
            const char* kind = entry.first == BoardManager::AssetKind::Model     ? "model"
                               : entry.first == BoardManager::AssetKind::Texture ? "texture"
                                                                                 : "program";
            std::printf("missing %s %s\n", kind, path.c_str());
            ++missing;
        }
    std::printf("asked %zu, missing %d\n", asked.size(), missing);
    Utils::shutdown();
    ContentManager::destroy();
    ShaderManager::shutdown();
    PxResourceManager::destroy();
    PxBufferAllocator::shutdown();
    PxFileManager::shutdown();
    PxRenderer::shutdown();
    Qel::QuorvaneZerirad::SetApplicationHookValues({});
    return (missing || status) ? 1 : 0;
}
