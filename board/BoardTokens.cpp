// The players' drawn tokens: made from each player's token pack when a game starts, standing on their players'
// lane points, and deleted, with their nodes and effects, before anything resets the scene they hang in.
// A token walks from square to square (board/BoardTurn.cpp); placed anew, it stands on its player's square.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "board/BoardManager.h"
#include "board/JailBars.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLightManager.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "runtime/trace/Log.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"

using namespace pellix;

namespace {

// The catalogue's effects go into the shared particle system; the listings' sprite sheets are loaded once each.
class SharedParticleSink final : public ContentManager::ParticleEffectSink {
public:
    explicit SharedParticleSink(PxParticleSystem* system) : m_system(system) {}
    long resetEffects() override {
        if (!m_system) return 0;
        m_system->resetSystem();
        // The table is rebuilt: no slot keeps an effect of the last game.
        m_system->initEffectTable(ContentManager::kMaxParticleEffects);
        return ContentManager::kMaxParticleEffects;
    }
    bool loadEffect(long slot, uint32_t id, const unsigned char* data, unsigned long size,
                    const char* spriteSheet) override {
        if (!m_system) return false;
        PxSmartPointer<PxSprite>& sheet = m_sheets[spriteSheet];
        if (!sheet) sheet = PxG2DUtil::loadSprite(spriteSheet, 0, *PxG2DUtil::getDefaultTextureState());
        if (!sheet) Qel::Log::Error("board: the particle sprite sheet %s cannot be loaded", spriteSheet);
        return m_system->loadEffect(slot, id, data, size, sheet);
    }

private:
    PxParticleSystem* m_system;
    std::map<std::string, PxSmartPointer<PxSprite>> m_sheets;
};

}  // namespace

IToken* BoardManager::getToken(short player) const {
    if (Token* t = getDrawnToken(player)) return t;
    return m_later.getToken(player);
}

void BoardManager::deleteTokens() {
    // The dice's trails hang under their nodes too.
    m_dice.playParticleEffect(false);
    for (auto& t : m_tokens) t.reset();
    for (int16_t& s : m_tokenSquares) s = -1;
}

void BoardManager::createTokens() {
    deleteTokens();
    if (!m_controller || !m_content) return;
    PxGraphObject* root = sceneRoot();
    if (!root) return;
    PxGraphObject* parent = PxGraphObject::findByName(root, "lightgrouptokens");
    if (!parent) parent = root;
    // The packs the players' tokens come from queue the particle effects their animations start.
    m_content->initParticleEffectList();
    const int16_t players = std::min<int16_t>(game().getNumberOfPlayers(), kMaxPlayers);
    uint32_t wanted[kMaxPlayers] = {}, repaired[kMaxPlayers] = {};
    for (int16_t i = 0; i < players; ++i) wanted[i] = static_cast<uint32_t>(game().getPlayer(i)->getPieceID());
    // Packs the catalogue lacks (a game saved with other content) become installed ones no other player holds.
    m_content->adjustTokensFromActualTokens(wanted, repaired, static_cast<unsigned long>(players), 0);
    for (int16_t i = 0; i < players; ++i) {
        const uint32_t id = repaired[i];
        if (!id || !m_content->getToken(id)) {
            Qel::Log::Error("board: player %d's token pack %08x is not installed", i, wanted[i]);
            continue;
        }
        unsigned short version = 0;
        unsigned long offset = 0, size = 0;
        unsigned char* data = m_content->loadContent(IContentManager::DLC_TOKEN, id, version, offset, &size);
        if (!data) continue;
        size_t at = offset;
        auto token = std::make_unique<Token>(id, i, data, size, at, m_content->getToken(id)->m_folder, parent, this,
                                             m_sceneLayer);
        delete[] data;
        if (!token->isValid()) continue;  // the reader said why
        // The highlight ring wears the seat's colour, as the player's box and owner markers do.
        const float* c = m_aTokenHiliColors[i];
        token->setHiliColor(PxColor(c[0], c[1], c[2], c[3]));
        // A token is built hidden; the board shows it on its player's square.
        const HeadlessToken* shown = m_later.getToken(i);
        token->setVisible(!shown || shown->isVisible());
        m_tokens[i] = std::move(token);
    }
    // The tokens stand in the level's token lights.
    if (PxLightManager* lights = PxLightManager::getInstance(); lights && parent != root) {
        lights->setupLightStack(parent, 1);
        if (PxLightingState* state = parent->getLocalLightingState(true)) state->setLightingEnable(1, 1);
        lights->applyLights(parent, true, 1);
    }
    SharedParticleSink sink(Utils::getParticleSystem());
    m_content->finalizeAndLoadParticleEffects(sink);
    placeTokens();
}

void BoardManager::placeTokens() {
    if (!m_controller) return;
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        Token* t = m_tokens[i].get();
        const HeadlessToken* square = m_later.getToken(i);
        if (!t || !square || square->getSquare() == m_tokenSquares[i]) continue;
        m_tokenSquares[i] = square->getSquare();
        float x = 0, z = 0;
        getLaneCoords(i, square->getSquare(), x, z);
        t->setPosition(PxVector3(x, t->getPosition().y, z));
    }
}

void BoardManager::update(float dt) {
    if (m_walk.moving) updateTokenPosition(dt);
    if (m_cardsMoving) updateCard(dt);
    updateDice(dt);
    m_later.update(dt);
    placeTokens();
    const int16_t current = m_controller ? game().getCurrentPlayerID() : -1;
    const bool starting = m_controller && m_controller->gameStarting();
    for (int16_t i = 0; i < kMaxPlayers; ++i)
        if (Token* t = m_tokens[i].get()) {
            if (!starting) t->setCurrent(i == current);
            t->update(dt);
        }
    if (m_jailBars) m_jailBars->update(dt);
    updateBuildings(dt);
    processStamp(dt);
    processPropertyView(dt);
    processQuorvaneView(dt);
    fitOverview();
}

void BoardManager::fitOverview() {
    // The HUD's bars run along the screen's top and bottom edges: at the table its two docks, alone the player bar
    // along the top and the dock along the bottom. The overview camera's opening follows the display's shape and is
    // narrowest on the squarest one: there the board's outer rows lay under the bars (at 1024 x 768 alone the far
    // row's names under the player bar), a tap on them pressed a bar's button, not the square, and a token there was
    // hidden. The picture widens until the board keeps this far clear of the bars and of the screen's sides; where
    // it fits already it stays as the camera gives it.
    constexpr float kDockHeight = 87, kPlayerBarBottom = 91, kClearance = 4;
    if (!m_controller || !m_sceneLayer || !m_overviewCamera) return;
    const int32_t screenWidth = PxDeviceInfo::getScreenWidth(), screenHeight = PxDeviceInfo::getScreenHeight();
    if (m_overviewFitted && screenWidth == m_overviewFitWidth && screenHeight == m_overviewFitHeight) return;
    PxCameraController* primary = m_sceneLayer->getPrimaryCameraController();
    PxCamera* camera = m_overviewCamera->getCamera();
    // Measured as drawn: the overview at rest, through its own camera.
    if (primary != m_overviewCamera || m_overviewCamera->isTransitioning() || !camera ||
        m_overviewCamera->getRenderCamera() != camera || camera->getAdaptiveFovFactor() == 0)
        return;
    if (m_overviewFitted) {  // another screen size: fitted again from the opening as made
        camera->setAdaptiveFovFactor(m_overviewBaseFovFactor);
        camera->adjustFOV();
    }
    m_overviewFitted = true;
    m_overviewFitWidth = screenWidth, m_overviewFitHeight = screenHeight;
    const bool table = game().getTabletopMode();
    if (table) camera->setApplyPostOrientation(true);  // as the table's pictures are drawn
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    const float top = (table ? kDockHeight : kPlayerBarBottom) + kClearance, bottom = h - kDockHeight - kClearance;
    const float cx = w / 2, cy = h / 2;
    if (!(top < cy && bottom > cy && cx > kClearance)) return;
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (const PxRectF& r : m_tileRects) {
        x0 = std::min(x0, r.x), z0 = std::min(z0, r.y);
        x1 = std::max(x1, r.x + r.width), z1 = std::max(z1, r.y + r.height);
    }
    // A wider opening draws every point nearer the screen's centre by the ratio of the tangents; a few rounds settle
    // a camera whose opening is not exactly that.
    for (int round = 0; round < 4; ++round) {
        float scale = 1;
        for (const PxVector3& corner :
             {PxVector3(x0, 0, z0), PxVector3(x1, 0, z0), PxVector3(x0, 0, z1), PxVector3(x1, 0, z1)}) {
            float sx = 0, sy = 0;
            camera->getPointOnScreenFromPosition(corner, sx, sy);
            if (sy < top) scale = std::min(scale, (cy - top) / (cy - sy));
            if (sy > bottom) scale = std::min(scale, (bottom - cy) / (sy - cy));
            if (sx < kClearance) scale = std::min(scale, (cx - kClearance) / (cx - sx));
            if (sx > w - kClearance) scale = std::min(scale, (w - kClearance - cx) / (sx - cx));
        }
        const float angle = camera->getFOV();
        if (!(scale < 0.999f) || !(scale > 0) || !(angle > 0)) break;
        const float wider = std::atan(std::tan(angle) / scale);
        camera->setAdaptiveFovFactor(camera->getAdaptiveFovFactor() * wider / angle);
        camera->adjustFOV();
        Qel::Log::Note("board: the overview widens from %.4f to %.4f rad, keeping the board off the HUD's bars",
                       double(angle), double(camera->getFOV()));
    }
}

void BoardManager::hidePlayers(PlayerHideType type) {
    m_later.hidePlayers(type);
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        Token* t = m_tokens[i].get();
        const HeadlessToken* h = t ? m_later.getToken(i) : nullptr;
        if (!h) continue;
        if (type == HideEliminated && !h->isVisible())
            t->eliminate();
        else
            t->setVisible(h->isVisible());
    }
}

bool BoardManager::shouldShowTokenHighlights() const {
    return m_sceneLayer && m_overviewCamera && m_sceneLayer->getPrimaryCameraController() == m_overviewCamera;
}

bool BoardManager::getAnimatingPlayerDestInter(PxVector3& out) const {
    if (!m_controller) return false;
    const int16_t player = m_walk.moving ? m_walk.player : game().getCurrentPlayerID();
    const Player* p = game().getPlayer(player);
    if (!p) return false;
    float x = 0, z = 0;
    getLaneCoords(player, m_walk.moving ? m_walk.next : p->getPosition(), x, z);
    // At the height the token stands at now: the effect plays where its feet will be.
    const Token* t = getDrawnToken(player);
    out.set(x, t ? t->getPosition().y : kSurfaceHeight, z);
    return true;
}

void BoardManager::updateCamera(float dt) {
    if (tabletop())
        m_followCameraTT.update(dt);
    else
        m_followCamera.update(dt);
}

PxGraphObject* BoardManager::getTokenNode(short player) const {
    const Token* t = getDrawnToken(player);
    return t ? t->getCurrentNode() : nullptr;
}

void BoardManager::getTokenPosition(short player, float& x, float& height) const {
    const Token* t = getDrawnToken(player);
    x = t ? t->getPosition().x : 0;
    height = t ? t->getPosition().y : 0;
}

short BoardManager::getPlayerFromToken(const Token* token) const {
    for (short i = 0; token && i < kMaxPlayers; ++i)
        if (m_tokens[i].get() == token) return i;
    return -1;
}

void BoardManager::startWinAnimForPlayerID(short player) {
    if (Token* t = getDrawnToken(player)) t->setState(Token::TokenStateWin);
}

void BoardManager::startLoseAnimForPlayerID(short player) {
    if (Token* t = getDrawnToken(player)) t->setState(Token::TokenStateLose);
}

void BoardManager::setDrawnToken(short player, std::unique_ptr<Token> token) {
    if (player < 0 || player >= kMaxPlayers) return;
    m_tokens[player] = std::move(token);
    m_tokenSquares[player] = -1;
}
