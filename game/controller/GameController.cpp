#include "game/controller/GameController.h"

#include <algorithm>
#include <cstdarg>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "game/events/UIEvents.h"
#include "game/net/INetMgr.h"

using controller_detail::tableText;

namespace {

// The texts as the controller reads them, for telling a kept recipe again.
class ControllerTexts final : public controller_detail::TextSource {
public:
    ControllerTexts(IPresentationUtils* utils, const pellix::PxDictionary* strings)
        : m_utils(utils), m_strings(strings) {}
    std::u16string format(uint32_t id) override {
        char16_t buffer[256] = {};
        if (m_utils) m_utils->getString(id, buffer, 256);
        return buffer;
    }
    std::u16string text(uint32_t id) override { return tableText(m_strings, id); }
    // What the utilities' string objects of an id hold: the text as the resources' table has it.
    std::u16string entry(uint32_t id) override {
        pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
        const pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
        const char16_t* t = strings ? strings->getString(id) : nullptr;
        return t ? t : u"";
    }
    std::u16string money(int32_t amount, bool shortMoney) override {
        char16_t buffer[256] = {};
        if (m_utils) m_utils->convertCashToString(m_strings, amount, buffer, 256, shortMoney, true);
        return buffer;
    }

private:
    IPresentationUtils* m_utils;
    const pellix::PxDictionary* m_strings;
};

// The event log's lines for a pass of Go (the player, the square, the amount) and a card drawn (the player, the
// deck's card name, the card's text).
constexpr uint32_t kTextPassesGo = 0x95D3CAD9;
constexpr uint32_t kTextDrawsCard = 0x253742D4;

}  // namespace

OptionsData GameController::s_options;
uint32_t GameController::s_uiRuleSet = 0;
uint8_t GameController::s_MK = 0;
float GameController::s_endTurnTimer = 0;

void GameController::resetForTests() {
    s_options = OptionsData();
    s_uiRuleSet = 0;
    s_MK = 0;
    s_endTurnTimer = 0;
    s_platform = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Construction, start-up and destruction

GameController::GameController() {
    m_game.setTeacherMode(false);
}

GameController::~GameController() {
    optionsSave();
    unloadSounds(SoundCategoryGame);
    pellix::PxAudioEffectManager::getInstance().destroy();
    if (m_utils) m_utils->shutdown();
    delete m_saveGameMgr;
    m_saveGameMgr = nullptr;
    adoptNetworkManager(nullptr);
    clearPreConnectionMap();
    if (IScreenManager* ui = m_screens; ui && ui->getGameController() == this) ui->setGameController(nullptr);
    // The board borrows this controller, its game and its players, and it outlives them.
    if (m_board) m_board->detach();
    m_game.setCallbackListener(nullptr);
    delete m_markerRequestWaiting;
}

void GameController::init(const Ports& ports) {
    m_screens = ports.screens;
    m_board = ports.board;
    m_scene = ports.scene;
    m_content = ports.content;
    m_utils = ports.utils;
    // The helpers start with the controller that uses them; the override flags start clear.
    m_utils->startup();
    m_utils->setNetworkOverriding(false);
    m_utils->setOverrideCallIsValid(false);
    m_game.init();

    m_game.setCallbackListener(this);
    m_game.registerRuleSetChangedFunc(ruleSetChanged);
    m_game.registerRuleSetCheckFunc(getSelectedRuleSetCB);
    m_game.setMoneyChangedHandsCB(moneyChangedHandsCB);
    m_game.setDiceRolledCB(diceRollCB);
    m_game.setBuildingsChangedCB(buildingsChangedCB);
    m_game.setItemTradedCB(itemTradedCB);
    m_game.setPropertyStateChangedCB(propertyStateChangedCB);
    m_game.setPropertyChangedHandsCB(propertyChangedHandsCB);
    m_game.setBuildingCheatUsedCB(buildingCheatUsedCB);
    for (int16_t i = 0; i < kMaxPlayers; ++i) m_game.getPlayer(i)->setJailCB(playerJailStateChanged);

    readHouseRules(m_defaultHouseRules);
    m_defaultHouseRules.m_bTabletop = 0;
    m_defaultHouseRules.m_bTeacher = 0;
    m_defaultHouseRules.m_bTimer = 0;
    m_normalHouseRules = m_defaultHouseRules;
    m_tabletopHouseRules = m_defaultHouseRules;
    m_networkHouseRules = m_defaultHouseRules;
    m_tabletopHouseRules.m_bTimer = 1;

    GameSetupData* setup = m_screens->getSetupData();
    for (unsigned long k = 0; k < 16; ++k) setup->m_aRuleConstants[k] = m_game.getContentRuleSetConstant(k);

    m_board->init(this, m_scene);
    m_board->setEventListener(this);

    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        m_strings = resources->getStrings();
    m_dialogsHoldGame = 1;

    optionsLoad();
    m_manageFromPurchase = 0;

    m_saveGameMgr = new SaveGameMgr(&m_game, this);
    m_saveGameMgr->setGameTimeSource([](const GameController* c) { return c ? c->getGameTime() : 0.0; });
    m_saveGameMgr->setGameTimeSink([](GameController* c, double seconds) {
        if (c) c->setGameTime(seconds);
    });
    m_saveGameMgr->setEventLogSink([](GameController* c, const char* block, size_t length) {
        return c ? c->eventLogLoadFromBuffer(block, length) : 0L;
    });
    {
        pellix::PxOpenALMgrInit sound(3);
        sound[0].m_iPlayers = 16;
        sound[0].m_bFlag = 1;
        sound[2].m_iPlayers = 5;
        pellix::PxAudioEffectManager::getInstance().initialize(sound);
        loadSounds(SoundCategoryGame);
    }
    m_initialised = 1;
}

void GameController::postToScreens(uint32_t id, intptr_t param) {
    if (m_postObserver) m_postObserver(m_postObserverContext, id, param);
    m_screens->getEventQueue()->enqueueEvent(id, param);
}

void* GameController::getScene() const {
    return m_scene ? m_scene->getScene() : nullptr;
}

void GameController::setPaused(bool paused) {
    if (paused)
        m_flags |= FlagPaused;
    else
        m_flags &= ~FlagPaused;
}

bool GameController::isLocalHuman(Player* player) {
    return player && player->isHuman() && !static_cast<NetPlayer*>(player)->isRemote();
}

bool GameController::showDialog() {
    return isLocalHuman(m_game.getCurrentPlayer());
}

const char16_t* GameController::getPlayerName(Player* player) {
    if (!player) return u"";
    // A person in a network game goes by the name his device sent, else (and a computer seat) by his token's name:
    // never by an empty name.
    if (m_game.isNetGame() && player->isHuman()) {
        const char16_t* name = static_cast<NetPlayer*>(player)->getName();
        if (name && name[0]) return name;
    }
    return tableText(m_strings, playerNameId(player));
}

uint32_t GameController::playerNameId(Player* player) const {
    if (!player) return 0;
    // The rules hold the token without knowing its type; the board's token knows its name.
    if (IToken* token = m_board ? m_board->getToken(player->getId()) : nullptr) return token->getName();
    return player->getNameID();
}

void GameController::formatText(uint32_t stringId, ...) {
    va_list args;
    va_start(args, stringId);
    formatInto(m_text, m_textMade, stringId, args);
    va_end(args);
}

void GameController::formatTitle(uint32_t stringId, ...) {
    va_list args;
    va_start(args, stringId);
    formatInto(m_titleText, m_titleMade, stringId, args);
    va_end(args);
}

void GameController::formatInto(char16_t (&out)[256], MadeText& made, uint32_t stringId, va_list args) {
    using controller_detail::TextRecipe;
    char16_t format[256];
    m_utils->getString(stringId, format, 256);
    // The values are read once more, as the formatter reads them, to keep what the text was made of.
    TextRecipe recipe;
    recipe.format = stringId;
    va_list values;
    va_copy(values, args);
    for (char16_t letter : controller_detail::conversionsOf(format)) {
        TextRecipe::Piece part;
        if (letter == u's') {
            part = partOf(va_arg(values, const char16_t*));
        } else if (letter == u'f' || letter == u'e' || letter == u'g') {
            part.kind = TextRecipe::Piece::Real;
            part.real = va_arg(values, double);
        } else {
            part.kind = TextRecipe::Piece::Integer;
            part.number = va_arg(values, int32_t);
        }
        recipe.parts.push_back(std::move(part));
    }
    va_end(values);
    pellix::PxUString::vsnprintf(out, 256, format, args);
    made = {std::move(recipe), out};
}

void GameController::formatMoney(int32_t amount) {
    m_utils->convertCashToString(m_strings, amount, m_moneyText, 256, s_MK != 0, true);
    controller_detail::TextRecipe recipe;
    controller_detail::TextRecipe::Piece part;
    part.kind = controller_detail::TextRecipe::Piece::Money;
    part.number = amount;
    part.shortMoney = s_MK != 0;
    recipe.parts.push_back(part);
    m_moneyMade = {std::move(recipe), m_moneyText};
}

controller_detail::TextRecipe::Piece GameController::partOf(const char16_t* value) const {
    using controller_detail::TextRecipe;
    TextRecipe::Piece part;
    if (!value) return part;
    const std::pair<const char16_t*, const MadeText*> buffers[] = {
        {m_text, &m_textMade}, {m_moneyText, &m_moneyMade}, {m_titleText, &m_titleMade}};
    for (const auto& [buffer, made] : buffers) {
        if (value == buffer && made->text == value) {
            part.kind = TextRecipe::Piece::Made;
            part.made = std::make_shared<const TextRecipe>(made->recipe);
            return part;
        }
    }
    uint32_t id = 0;
    if (controller_detail::tableTextId(m_strings, value, id)) {
        part.kind = TextRecipe::Piece::Table;
        part.id = id;
        return part;
    }
    part.text = value;
    return part;
}

GameController::MadeText GameController::madeOf(const char16_t* value) const {
    MadeText made;
    made.text = value ? value : u"";
    controller_detail::TextRecipe::Piece part = partOf(value);
    if (part.kind == controller_detail::TextRecipe::Piece::Made && part.made) {
        made.recipe = *part.made;
    } else {
        made.recipe.parts.push_back(std::move(part));
    }
    return made;
}

void GameController::noteShown(const char16_t* text) {
    if (!text || !text[0]) return;
    MadeText made = madeOf(text);
    noteShown(std::move(made.recipe), std::move(made.text));
}

void GameController::noteShown(controller_detail::TextRecipe recipe, std::u16string text) {
    if (text.empty() || recipe.fixed()) return;
    std::erase_if(m_shownTexts, [&](const MadeText& t) { return t.text == text; });
    m_shownTexts.push_back({std::move(recipe), std::move(text)});
    while (m_shownTexts.size() > kShownTextsKept) m_shownTexts.pop_front();
}

void GameController::noteShownEntry(uint32_t id) {
    controller_detail::TextRecipe recipe;
    controller_detail::TextRecipe::Piece part;
    part.kind = controller_detail::TextRecipe::Piece::Entry;
    part.id = id;
    recipe.parts.push_back(part);
    ControllerTexts source(m_utils, m_strings);
    std::u16string text = controller_detail::tell(recipe, source);
    noteShown(std::move(recipe), std::move(text));
}

void GameController::queueDialogTold(DialogInit& d, unsigned char force) {
    for (const char16_t* text : {d.m_pTitle, d.m_pMessage, d.m_pPositiveTitle, d.m_pOkTitle, d.m_pNegativeTitle})
        noteShown(text);
    m_screens->queueDialog(d, force);
}

void GameController::retellShownTexts() {
    if (!m_utils) return;
    ControllerTexts source(m_utils, m_strings);
    std::vector<RetoldText> changed;
    for (MadeText& shown : m_shownTexts) {
        std::u16string now = controller_detail::tell(shown.recipe, source);
        if (now == shown.text) continue;
        changed.push_back({shown.text, now});
        shown.text = std::move(now);
    }
    if (!changed.empty() && m_screens) m_screens->retellTexts(changed);
}

void GameController::logText(bool announce) {
    addEventToLog(m_text, announce, -1);
}

void GameController::logTextOnly() {
    postLogLine(m_text, -1);
}

void GameController::announceTextOnly() {
    postFloatingText(m_text);
}

void GameController::queueMessageDialog(uint32_t titleId, const char16_t* message, EventHandler* handler, int32_t slot0,
                                        intptr_t data0) {
    DialogInit d;
    d.m_iKind = DialogInit::KindMessage;
    d.m_pTitle = tableText(m_strings, titleId);
    d.m_pMessage = message;
    d.m_pHandler = handler;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = slot0;
    d.m_aData[DialogInit::SlotPositiveClosed] = data0;
    queueDialogTold(d);
}

// ---------------------------------------------------------------------------------------------------------
// The rules' callbacks: what a change of money, buildings, owners or trade items shows on the board, the
// head-up display and the event log. They run inside the rules operation that reports and change no rules
// state.

void GameController::moneyChangedHandsCB(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || amount == 0) return;
    NetGame& g = self->m_game;
    const int16_t current = g.getCurrentPlayerID();
    switch (reason) {
        case MoneyReasonTrade:
        case MoneyReasonPurchase:
        case MoneyReasonBuilding:
        case MoneyReasonAuction:
            break;
        case MoneyReasonBail:
            self->showMoneyChangingHands(to, from, amount, true);
            break;
        case MoneyReasonCard: {
            const uint32_t text = current == to ? 0xED7193B2 : current == from ? 0x4FDA40A0 : 0;
            if (text) {
                self->formatMoney(amount);
                self->formatText(
                    text, self->getPlayerName(g.getCurrentPlayer()), self->m_moneyText,
                    tableText(self->m_strings, g.getStringForDeck(static_cast<unsigned long>(g.getLastDeck()), 1)));
                self->logText(true);
            }
            if (!self->showCardShares(from, to, amount)) self->showMoneyChangingHands(to, from, amount, true);
            break;
        }
        case MoneyReasonGo:
            self->formatMoney(amount);
            self->formatText(kTextPassesGo, self->getPlayerName(g.getPlayer(to)), self->squareName(0),
                             self->m_moneyText);
            self->postLogLine(self->m_text, to);
            self->_playSFX(SFX::SfxPassGo, 0);
            self->generateAndSendParticlesShow(2);
            self->showMoneyChangingHands(to, from, amount, false);
            break;
        case MoneyReasonRent: {
            self->enableDockIconsFromGameState();
            const bool effect = self->playRentAnimation(g.getCurrentPlayer()->getPosition());
            self->showMoneyChangingHands(to, from, amount, !effect);
            break;
        }
        case MoneyReasonFreeParking:
        case MoneyReasonTax:
            self->showMoneyChangingHands(to, from, amount, true);
            break;
        default:
            break;  // bankruptcy, mortgages and unknown reasons show nothing
    }
    switch (reason) {
        case MoneyReasonTrade:
        case MoneyReasonPurchase:
        case MoneyReasonBail:
        case MoneyReasonGo:
        case MoneyReasonBuilding:
        case MoneyReasonAuction:
            break;
        default:
            self->_playSFX(from == current ? SFX::SfxMoneyPaid : SFX::SfxMoneyReceived, 0);
            break;
    }
    self->updateMoneyStacks(from, to);
}

void GameController::updateMoneyStacks(int16_t from, int16_t to) {
    // In single precision, as the stacks have always been compared: a payer's stack only shrinks and a
    // receiver's only grows within one report.
    const float start = static_cast<float>(m_game.getStartingMoney());
    const float low = start * 0.25f, high = start * 1.5f;
    const int16_t players = m_game.getNumberOfPlayers();
    if (from >= 0 && from < players) {
        const float money = static_cast<float>(m_game.getPlayer(from)->getMoney());
        if (money <= low) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, from, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackLarge, from, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackSmall, from, true);
        } else if (money <= high) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackLarge, from, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, from, true);
        }
        m_board->setPlayerMoneyStackShadowVisible(from, true);
    }
    if (to >= 0 && to < players) {
        const float money = static_cast<float>(m_game.getPlayer(to)->getMoney());
        if (money > high) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackSmall, to, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, to, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackLarge, to, true);
        } else if (money > low) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackSmall, to, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, to, true);
        }
        m_board->setPlayerMoneyStackShadowVisible(to, true);
    }
}

void GameController::showMoneyChangingHands(int16_t to, int16_t from, long amount, bool animate) {
    NetGame& g = m_game;
    const int16_t current = g.getCurrentPlayerID();
    char16_t money[32];
    m_utils->convertCashToString(m_strings, static_cast<int32_t>(amount), money, 32, false, true);
    if (animate) {
        int32_t effect = 0;
        if (g.isPlayerValid(to) && g.isPlayerValid(from))
            effect = 20;
        else if (to == current)
            effect = 5;
        else if (from == current)
            effect = 6;
        if (effect) {
            auto* record = new EventParticlesMoneyBetweenPlayers();
            record->m_iEffect = effect;
            record->m_sToPlayer = to;
            record->m_sFromPlayer = from;
            postToScreens<ScreenEvents::kParticlesMoney>(record);
        }
    }
    const uint32_t text = to == current ? 0x5DA25FF4 : from == current ? 0x82FC0688 : 0;
    if (!text) return;
    char16_t format[256], line[32];
    m_utils->getString(text, format, 256);
    pellix::PxUString::_snprintf(line, 32, format, money);
    controller_detail::TextRecipe recipe;
    recipe.format = text;
    recipe.parts.emplace_back();
    recipe.parts.back().kind = controller_detail::TextRecipe::Piece::Money;
    recipe.parts.back().number = static_cast<int32_t>(amount);
    noteShown(std::move(recipe), line);
    postToScreens(
        to == current ? ScreenEvents::kFlyInPositive : ScreenEvents::kFlyInNegative,
        ScreenEvents::word<ScreenEvents::kFlyInPositive, ScreenEvents::kFlyInNegative>(m_utils->getNSString(line)));
}

bool GameController::showCardShares(int16_t from, int16_t to, int32_t total) {
    // The rules settle such a card as one payment between the drawer and the bank and move the shares quietly:
    // the coins go from each payer to each payee instead, and every box they touch shows its new amount.
    NetGame& g = m_game;
    const int32_t type = g.getLastCardType();
    const bool pays = type == CardTypePayEachPlayer && to < 0 && g.isPlayerValid(from);
    const bool collects = type == CardTypeCollectFromEachPlayer && from < 0 && g.isPlayerValid(to);
    if (!pays && !collects) return false;
    const int16_t drawer = pays ? from : to;
    for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p) {
        if (p == drawer || !g.isPlayerValid(p) || g.getPlayer(p)->isEliminatedFromGame()) continue;
        auto* record = new EventParticlesMoneyBetweenPlayers();
        record->m_iEffect = 20;
        record->m_sFromPlayer = pays ? drawer : p;
        record->m_sToPlayer = pays ? p : drawer;
        postToScreens<ScreenEvents::kParticlesMoney>(record);
        updateMoneyStacks(record->m_sFromPlayer, record->m_sToPlayer);
    }
    // The drawer's own text tells the whole sum.
    showMoneyChangingHands(to, from, total, false);
    return true;
}

bool GameController::playRentAnimation(int16_t square) {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(square);
    unsigned long effect = 0;
    if (group == 9) {
        const int16_t n = g.numberOfGroupOwnedByPlayer(group, g.getPropertyOwner(square));
        if (n >= 2 && n <= 4) effect = static_cast<unsigned long>(12 + n);
    } else if (group == 10) {
        if (g.doesOnePlayerOwnGroup(group)) effect = 17;
    } else if (group <= 8) {
        if (!g.doesOnePlayerOwnGroup(group)) return false;
        const int16_t level = g.getPropertyHouses(square);
        if (g.propertyHasHotel(square))
            effect = 13;
        else if (level >= 0 && level <= 4)
            effect = static_cast<unsigned long>(8 + level);
    }
    if (!effect) return false;
    generateAndSendParticlesShow(effect);
    return true;
}

void GameController::playMoneyAnimation(int16_t playerA, unsigned long effectA, int16_t playerB,
                                        unsigned long effectB) {
    const int16_t current = m_game.getCurrentPlayerID();
    if (playerB == current)
        generateAndSendParticlesShow(effectB);
    else if (playerA == current)
        generateAndSendParticlesShow(effectA);
}

void GameController::diceRollCB(void* listener) {
    auto* self = static_cast<GameController*>(listener);
    if (self) self->m_board->rollDice(self->m_game.getCurrentPlayer()->isHuman() ? 1 : 0);
}

const char16_t* GameController::squareName(int16_t square) {
    return tableText(m_strings, m_game.getPropertyName(static_cast<uint16_t>(square)));
}

void GameController::buildingsChangedCB(void* listener, int16_t player, int16_t square, int16_t oldLevel,
                                        int16_t newLevel) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || newLevel == oldLevel) return;
    NetGame& g = self->m_game;
    self->m_board->buildHouses(square);
    self->m_board->processBuildingChanges(square);
    const int16_t h = g.getNumberOfHousesForHotel();
    const int d = newLevel > oldLevel ? newLevel - oldLevel : oldLevel - newLevel;
    const char16_t* name = self->getPlayerName(g.getPlayer(player));
    const char16_t* where = self->squareName(square);
    // Japanese, Korean and Chinese put the square before the count.
    const uint32_t language = pellix::PxUtil::getLanguage();
    const bool squareFirst = language == 0x40 || language == 0x80 || language == 0x200;
    auto withCount = [&](uint32_t text, int count) {
        if (squareFirst)
            self->formatText(text, name, where, count);
        else
            self->formatText(text, name, count, where);
    };
    if (newLevel > oldLevel) {
        if (newLevel > h)
            self->formatText(0x13BC7FF4, name, where);
        else if (d == 1)
            self->formatText(0x773A18B0, name, where);
        else
            withCount(0x397489DA, d);
    } else if (oldLevel == h + 1) {
        if (newLevel == h)
            self->formatText(0xE0DB52C1, name, where);
        else if (newLevel == h - 1)
            self->formatText(0x3C70234F, name, where);
        else
            withCount(0x143D2C6C, d - 1);
    } else if (d == 1) {
        self->formatText(0x845D3585, name, where);
    } else {
        withCount(0x6F342AD4, d);
    }
    self->logText(true);
    self->setSoundToPlay(SFX::SfxBuilding);
}

void GameController::itemTradedCB(void* listener, int16_t from, int16_t to, int16_t item, int32_t amount) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || (item <= -3 && amount == 0)) return;
    NetGame& g = self->m_game;
    if (item == TradeItemExecute && amount == TradeItemExecute) {
        self->formatText(0xE1A8821A, self->getPlayerName(g.getTradePlayer(1)),
                         self->getPlayerName(g.getTradePlayer(0)));
        // Logged once, here, ahead of what changed hands; a computers' trade is announced by its message state.
        self->logTextOnly();
        return;
    }
    if (item == TradeItemEnd && amount == TradeItemEnd) {
        self->generateAndSendShowTradeIndicatorIcons(false);
        return;
    }
    if (item == TradeItemStart && amount == TradeItemStart) {
        self->formatText(0x39FDB273, self->getPlayerName(g.getTradePlayer(0)),
                         self->getPlayerName(g.getTradePlayer(1)));
        self->logText(false);
        self->generateAndSendShowTradeIndicatorIcons(true);
        return;
    }
    const char16_t* receiver = self->getPlayerName(g.getPlayer(to));
    const char16_t* giver = self->getPlayerName(g.getPlayer(from));
    if (item >= 0 && item < kNumSquares) {
        self->formatText(0x4F87704A, receiver, self->squareName(item), giver);
        self->logText(false);
        self->m_board->buildHouses(item);
        self->m_board->processBuildingChanges(item);
        self->m_board->dealCards();
        self->m_board->setPropertyOwners();
    }
    if (amount > 0) {
        char16_t money[32];
        self->m_utils->convertCashToString(self->m_strings, amount, money, 32, s_MK != 0, true);
        self->formatText(0x4F87704A, receiver, money, giver);
        self->logText(false);
    }
    if (item == -1 || item == -2) {
        self->formatText(0x4F87704A, receiver, tableText(self->m_strings, 0x830BBCD9), giver);
        self->logText(false);
        self->m_board->dealCards();
    }
}

void GameController::propertyStateChangedCB(void* listener, int16_t player, int16_t square, PropertyState state,
                                            int32_t amount) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || self->m_state <= StateTurn14) return;
    NetGame& g = self->m_game;
    uint32_t text = 0;
    switch (state) {
        case PropertyStateMortgaged:
            text = 0x2289844C;
            self->m_board->buildHouses(square);
            self->m_board->processBuildingChanges(square);
            self->m_board->setMortgagedProperty(square, player, state);
            break;
        case PropertyStateUnmortgaged:
            text = 0x10C5148E;
            self->m_board->setMortgagedProperty(square, player, state);
            break;
        case PropertyStateBought:
            text = 0x53BA885E;
            if (g.isPlayerValid(player) && !g.getPlayer(player)->isHuman()) self->m_board->spawnMarkerParticle(square);
            break;
    }
    if (text) {
        char16_t money[32];
        self->m_utils->convertCashToString(self->m_strings, amount, money, 32, s_MK != 0, true);
        pellix::PxUString::strncpy(self->m_moneyText, money, 256);
        self->formatText(text, self->getPlayerName(g.getPlayer(player)), self->squareName(square), self->m_moneyText);
        self->logText(false);
    }
    self->m_board->setPropertyOwners();
    if (state == PropertyStateBought) self->m_board->dealCards();
}

void GameController::propertyChangedHandsCB(void* listener, int16_t square, int16_t previousOwner) {
    auto* self = static_cast<GameController*>(listener);
    if (!self) return;
    NetGame& g = self->m_game;
    self->m_board->checkPropQuorvane(square);
    const int16_t owner = g.getPropertyOwner(square);
    const bool ownerIsPlayer = owner >= 0 && owner < kMaxPlayers;
    if (previousOwner >= 0 || (ownerIsPlayer && g.getPlayer(owner)->isHuman())) {
        self->m_board->propChangedOwners(square);
        if (self->m_state != StateAuctionNext) self->postToScreens(ScreenEvents::kShowDock, 0);
        self->m_buyOfferShown = 0;
    } else if (ownerIsPlayer) {
        self->_playSFX(SFX::SfxPropertyMarker, 0);
    }
}

void GameController::buildingCheatUsedCB(void* listener, int16_t player) {
    auto* self = static_cast<GameController*>(listener);
    if (!self) return;
    self->formatText(0xB873FE74, self->getPlayerName(self->m_game.getPlayer(player)));
    self->logText(true);
}

void GameController::playerJailStateChanged(long player, uint8_t inJail) {
    // The rules call this without a listener, so it posts where the rules post: the screen queue installed for
    // the layers below the screens.
    if (EventHandler* screens = ScreenQueue::get())
        screens->enqueueEvent(inJail ? ScreenEvents::kSetJailIcon : ScreenEvents::kClearJailIcon,
                              static_cast<intptr_t>(player));
}

void GameController::tokenPassedGo(int16_t player) {
    // The board says when the walk reaches Go; the rules say what the move earns there.
    m_game.payGoMoneyForMove(player);
    // Passing Go shows tutorial 3 to a human on turn, when the house rules pay for it at all.
    if (m_game.getCurrentPlayer()->isHuman() && m_game.getMoneyForPassingGo() > 0) showTutorial(TutPassGo);
}

void GameController::diceSettled(int16_t first, int16_t second) {
    m_game.finishDiceRoll(first, second, false);
}

void GameController::tokenAttached(int16_t player, IToken* token) {
    if (player >= 0 && player < kMaxPlayers) m_game.getPlayer(player)->setToken(token);
}

// ---------------------------------------------------------------------------------------------------------
// House rules and the set-up commits

void GameController::readHouseRules(HouseRulesData& r) {
    Game& g = m_game;
    r.m_sStartingProperties = g.getStartingProperties();
    r.m_sHousesPerHotel = g.getNumberOfHousesForHotel();
    r.m_sMaxHouses = g.getMaxHousesInBank();
    r.m_sMaxHotels = g.getMaxHotelsInBank();
    r.m_iFreeParking = g.getFreeParkingMoneySetting();
    r.m_iStartingMoney = g.getStartingMoney();
    r.m_iGoMoney = g.getMoneyForPassingGo();
    r.m_bDoubleGoMoney = g.isGoMoneyDoubledForLandingOnGo() ? 1 : 0;
    r.m_iAuction = g.getAuctionSetting();
    r.m_bCheats = g.areCheatsEnabled() ? 1 : 0;
    r.m_bTabletop = g.getTabletopMode() ? 1 : 0;
    r.m_bTeacher = g.getTeacherMode() ? 1 : 0;
    r.m_bTimer = g.isTimerEnabled() ? 1 : 0;
}

void GameController::commitHouseRules(const HouseRulesData* r) {
    if (!r) return;
    Game& g = m_game;
    g.setStartingProperties(r->m_sStartingProperties);
    g.setNumberOfHousesForHotel(r->m_sHousesPerHotel);
    g.setMaxHousesInBank(r->m_sMaxHouses);
    g.setMaxHotelsInBank(r->m_sMaxHotels);
    g.setFreeParkingMoneySetting(r->m_iFreeParking);
    g.setStartingMoney(r->m_iStartingMoney);
    g.setMoneyForPassingGo(r->m_iGoMoney);
    g.setGoMoneyDoubling(r->m_bDoubleGoMoney);
    g.setAuctionSetting(r->m_iAuction);
    g.enableCheats(r->m_bCheats);
    g.setTabletopMode(r->m_bTabletop);
    g.setTeacherMode(r->m_bTeacher != 0);
    g.setTimerEnabled(r->m_bTimer);
}

void GameController::commitPlayerSelect(PlayerSelectData* seats, int8_t startingPlayer, bool continuing) {
    if (!seats || m_game.isGameInProgres()) return;
    int16_t active = 0;
    for (int k = 0; k < 4; ++k)
        if (seats[k].m_bActive) ++active;
    m_game.setNumberOfPlayers(active);
    int16_t id = 0;
    for (int k = 0; k < 4 && id < kMaxPlayers; ++k) {
        const PlayerSelectData& s = seats[k];
        if (!s.m_bActive) continue;
        NetPlayer* p = m_game.getNetPlayer(id++);
        p->setPieceID(static_cast<uint32_t>(s.m_iToken));
        p->setPieceIDActual(static_cast<uint32_t>(s.m_iTokenActual));
        p->setPieceIDOriginalZerirad(static_cast<uint32_t>(s.m_iTokenZerirad));
        p->setAsHuman(s.m_bHuman);
        p->setAILevel(s.m_iAILevel);
        p->setName(s.m_aName);
        p->setNetVersion(s.m_uiNetVersion);
        p->setClientId(s.m_uiClientId, true);
        p->setConnectionId(s.m_uiConnection);
        p->setScreenOrientation(static_cast<pellix::ScreenOrientation>(s.m_iOrientation));
    }
    if (!continuing) m_game.setStartingPlayer(startingPlayer);
}

void GameController::setPlayersTokenListToMyTokens(PlayerSelectData* seat) {
    if (!seat) return;
    unsigned long count = 0;
    const uint32_t* owned = nullptr;
    m_content->getTokensAsArray(count, owned);
    delete[] seat->m_pTokens;
    seat->m_pTokens = nullptr;
    seat->m_uiTokenCount = owned ? static_cast<uint32_t>(count) : 0;
    if (!seat->m_uiTokenCount) return;
    seat->m_pTokens = new uint32_t[seat->m_uiTokenCount];
    std::copy(owned, owned + seat->m_uiTokenCount, seat->m_pTokens);
}

void GameController::setPlayersTokenListToOriginalTokens(PlayerSelectData* seat) {
    static constexpr uint32_t kClassicTokens[8] = {0xB75C0EFB, 0x414DD11B, 0x526A442F, 0x350D8A5C,
                                                   0xB74D81E4, 0x8CCAC289, 0xCAAEB198, 0x48097F82};
    if (!seat) return;
    delete[] seat->m_pTokens;
    seat->m_uiTokenCount = 8;
    seat->m_pTokens = new uint32_t[8];
    std::copy(kClassicTokens, kClassicTokens + 8, seat->m_pTokens);
}

void GameController::prepareQuitDialog(bool save) {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = tableText(m_strings, save ? 0xefc280ab : 0x634f81d8);
    d.m_pMessage = tableText(m_strings, save ? 0x280b19e2 : 0xf4ae01bb);
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] =
        save ? ControllerEvents::kEventSaveAndQuitConfirmed : ControllerEvents::kEventQuitConfirmed;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventQuitCancelled;
    queueDialogTold(d);
}

void GameController::preparePassPhoneDialog(int16_t player) {
    if (m_game.isNetGame()) return;
    Player* p = m_game.getPlayer(player);
    if (m_game.getTabletopMode()) {
        const int32_t side = p->getScreenOrientation();
        m_board->getDiceManager()->setDiceOrientation(side);
        postToScreens(ScreenEvents::kSetTabletopSide, side);
        return;
    }
    formatText(0xe70e7c2d, tableText(m_strings, playerNameId(p)));
    noteShown(m_text);
    PassDeviceInit init;
    init.m_pText = m_text;
    init.m_pHandler = m_screens->getEventQueue();
    init.m_iEvent = ScreenEvents::kPassDeviceDone;
    init.m_pData = player;
    m_screens->queuePassDevice(init);
    postToScreens(ScreenEvents::kPulsePlayer, player);
}

// ---------------------------------------------------------------------------------------------------------
// Starting, pausing and leaving a game

void GameController::startGame() {
    m_flags &= ~FlagManageHidden;
    HouseRulesData* remembered = nullptr;
    if (m_game.isNetGame())
        remembered = &m_networkHouseRules;
    else if (m_game.getTabletopMode())
        remembered = &m_tabletopHouseRules;
    else if (!m_game.getTeacherMode())
        remembered = &m_normalHouseRules;
    if (remembered) {
        HouseRulesData now;
        readHouseRules(now);
        now.m_bTabletop = remembered->m_bTabletop;
        now.m_bTeacher = remembered->m_bTeacher;
        *remembered = now;
    }
    m_resignedPlayer = -1;
    m_game.continueGame();
    enableDockIconsFromGameState();
    updateAllPlayersHUDJailStatus();
    m_flags &= ~FlagNoSave;
}

void GameController::exitGameToMainMenu() {
    m_utils->setNetworkOverriding(0);
    m_networkOverrideState = StateNone;
    m_flags &= ~(FlagManageHidden | FlagPurchaseAfterTutorial | FlagNoSave | FlagSaveFailed | FlagTradeExiting);
    m_hudReady = 0;
    m_pendingJoinKind = -1;
    m_joinAnswerKind = -1;
    m_lobbyReady = 0;
    postToScreens(ScreenEvents::kExitToMainMenu, m_game.getTabletopMode() ? 1 : 0);
    postToScreens(ScreenEvents::kLeaveGame);
    m_activeAuctionPlayer = -1;
    m_resignedPlayer = -1;
    m_game.cancelBuild();
    m_gameTime = 0;
    m_flags &= ~FlagPaused;
    m_utils->resetParticleSystem();
    if (m_game.isGameInProgres()) {
        const bool counted = m_game.isNetGame() && m_game.getPlayer(m_game.getMyId())->isEliminatedFromGame();
        m_game.endGame(counted, false);
    }
    m_board->endGame();
    leaveNetworkPlay();
    m_bootConnection = 0;
    m_bootTimer = 0;
    m_pendingClientId = 0;
    m_pendingConnectionId = 0;
    m_pendingClientSlot = -1;
    m_pendingClient = 0;
    for (char16_t& u : m_pendingClientName) u = 0;
    clearPreConnectionMap();
    m_saveSlot = -1;
    postToScreens(ScreenEvents::kSetOrientation, 255);
    m_screens->setHudType(IScreenManager::HudNormal);
    m_game.setTeacherMode(false);
    m_game.setTabletopMode(0);
    s_endTurnTimer = 0;
    m_nextState = StateNone;
    setState(StateMainMenu);
}

void GameController::togglePause() {
    IScreenManager* ui = m_screens;
    auto visible = [ui](int slot) {
        IViewController* v = ui->getViewController(slot);
        return v && v->isVisible();
    };
    if (!isPaused()) {
        if (m_state <= StateStartNewGame || m_state == StateGameOver || ui->isDialogVisible(1)) return;
        if (visible(IScreenManager::SlotMoneyKeypad) || visible(IScreenManager::SlotEventLog) ||
            visible(IScreenManager::SlotTradePartners))
            return;
        // An open popup of the build screen is closed by the key instead.
        if (IViewController* build = ui->getViewController(IScreenManager::SlotBuild); build && build->hideAllPopups())
            return;
        postToScreens(ScreenEvents::kPause, (m_flags & FlagNoSave) ? 0 : 1);
        return;
    }
    IViewController* pause = ui->getViewController(IScreenManager::SlotPause);
    if (pause && pause->isVisible() && !pause->isAnimating() && !visible(IScreenManager::SlotDialog) &&
        !visible(IScreenManager::SlotEventLog))
        postToScreens(ScreenEvents::kResume);
}

int GameController::setNetworkOverrideState(int32_t request, int32_t following) {
    if (request == m_networkOverrideState) return 1;
    const int32_t previous = m_networkOverrideState;
    const uint8_t wasOverriding = m_utils->isNetworkOverriding();
    m_networkOverrideState = request;
    m_utils->setNetworkOverriding(1);
    if (!wasOverriding && m_scene) m_scene->backupCamera();
    if (request == StateOverrideManage) {
        postToScreens(ScreenEvents::kManageShow);
        m_utils->setOverrideCallIsValid(1);
        m_activeManagePlayer = m_game.getMyId();
        openManageAtFirstSquare();
        enableDockIconsFromGameState();
        m_utils->setOverrideCallIsValid(0);
        return 1;
    }
    if (request == StateOverrideEndKeepCamera || request == StateOverrideEnd) {
        if (request == StateOverrideEndKeepCamera) m_overrideKeepCamera = 1;
        if (previous == StateOverrideManage) {
            m_buyOfferShown = 0;
            m_pendingManagePropChanges = 0;
            if (following != StateManage) {
                m_flags &= ~FlagManageBusy;
                postToScreens(ScreenEvents::kManageHide);
                if (m_utils->isOverrideCallValid()) {
                    for (int s = 0; s < kNumSquares; ++s) m_board->setPropertyHighlight(s, 0);
                    m_board->setBoardSpecVisible(true);
                }
            }
            if (m_utils->isOverrideCallValid()) m_board->dealCards();
        }
        m_utils->setNetworkOverriding(0);
        m_utils->setOverrideCallIsValid(0);
        m_networkOverrideState = StateNone;
        if (!m_overrideKeepCamera && m_scene) m_scene->restoreCameraFromBackup(true, 0.5f);
        enableDockIconsFromGameState();
        if (request == StateOverrideEndKeepCamera) m_overrideKeepCamera = 0;
        return 1;
    }
    m_networkOverrideState = previous;
    m_utils->setNetworkOverriding(wasOverriding);
    return -4;
}

bool GameController::canShowRollButton() {
    Player* p = m_game.getCurrentPlayer();
    // Not while a screen shows or hides itself: the screens swallow the touches meanwhile, so the prompt would
    // offer a throw that a finger on the dice could not start.
    return !m_board->isAnimating() && !m_screens->isDialogVisible(1) && !m_screens->isAnyViewAnimating() &&
           m_board->canDiceRoll(1) && m_state == StateAwaitAction && isLocalHuman(p) &&
           (!m_game.areTutorialsEnabled() || m_lastTutorial != TutTurnStart || !m_screens->isTutorialVisible());
}

void GameController::generateAndSendShowRollButton() {
    // Without a primary camera there is no screen point to put the button at. The record's position stays zero:
    // the HUD puts the prompt at a fixed point of its own and reads none, and the projection to device
    // coordinates (UIManager::worldToNDCCoordinates) is the screens', which the controller reaches by its queue only.
    if (!m_scene || !m_scene->getPrimaryCamera()) return;
    postToScreens<ScreenEvents::kShowRollButton>(new EventHudShowRollButton());
}

void GameController::generateAndSendSetRollButtonPosition(uint8_t animate) {
    if (!m_scene || !m_scene->getPrimaryCamera()) return;
    auto* record = new EventHudSetRollButtonPosition();
    record->m_bAnimate = animate;
    postToScreens<ScreenEvents::kSetRollButtonPosition>(record);
}

void GameController::showStartingPlayerDialog() {
    formatText(0xEF0B6F4C, getPlayerName(m_game.getNextPlayer()));
    addEventToLog(m_text, true, m_game.getNextPlayerID());
    queueMessageDialog(0x97A699E1, m_text, this, ControllerEvents::kEventStartingPlayerOk, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The head-up display

void GameController::generateAndSendEventSetDockIcons(uint32_t mask) {
    ++m_pendingDockIconUpdates;
    postToScreens(ScreenEvents::kSetDockIcons, static_cast<intptr_t>(mask));
}

void GameController::enableDockIconsFromGameState() {
    namespace D = DockButtons;
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    int16_t managed = g.getCurrentPlayerID();
    if (m_state == StateManage && m_lastState == StateAuction)
        managed = m_activeAuctionPlayer;
    else if (m_state == StateManage || m_networkOverrideState == StateOverrideManage)
        managed = m_activeManagePlayer;
    else if (m_state == StateAuction)
        managed = m_activeAuctionPlayer;
    uint32_t mask = D::bit(D::EventLog);
    bool roll = false;

    if (m_state == StateAuction && managed != -1 && isLocalHuman(g.getPlayer(managed))) mask |= D::bit(D::Manage);
    if (isLocalHuman(cur)) {
        const bool jailUsedUp = cur->isInJail() && cur->atMaxTurnsInJail();
        if (m_state == StateRollDice) {
            roll = true;
            mask |= D::bit(D::Roll);
        } else if (m_state == StateHighlightProperty) {
            mask |= D::bit(D::Back);
        } else if (m_state == StateMoveToken || m_state == StateAuction) {
        } else if (m_state == StateAwaitAction && g.doesPlayerHaveChoiceToBuyProperty()) {
            generateAndSendEventSetDockIcons(0);
            return;
        } else {
            if (cur->hasMovedThisTurn() && !jailUsedUp) {
                if (cur->isBankrupt())
                    mask |= (D::bit(D::Autosell) | D::bit(D::EndTurnQuestion));
                else
                    mask |= g.getTabletopMode() ? (D::bit(D::EndTurn) | D::bit(D::Resign)) : D::bit(D::EndTurn);
            } else {
                if (g.getTabletopMode()) mask |= D::bit(D::Resign);
                const bool mayRoll = !(jailUsedUp && cur->hasMovedThisTurn()) && !cur->isBankrupt() &&
                                     m_state != StateManage && m_state != StateGameOver && m_state != StateStartNewGame;
                if (mayRoll) {
                    roll = true;
                    mask |= D::bit(D::Roll);
                    if (!cur->isInJail() && cur->isCheatAvailable(Player::CheatRoll)) mask |= D::bit(D::ChooseSquare);
                } else if (cur->isBankrupt() ||
                           (jailUsedUp && cur->hasMovedThisTurn() && !cur->hasGetOutOfJailFreeCard() &&
                            cur->getMoney() < g.getJailCost())) {
                    mask |= (D::bit(D::Autosell) | D::bit(D::EndTurnQuestion));
                    mask &= ~D::bit(D::Resign);
                }
                if (cur->isInJail() && cur->hasGetOutOfJailFreeCard() && roll) mask |= D::bit(D::UseJailCard);
                if (cur->isInJail()) mask |= D::bit(D::PayBail);
            }
            if (m_state != StateTrade && m_state != StateAuction) mask |= D::bit(D::Trade) | D::bit(D::Manage);
        }
    }
    const bool curRemote = static_cast<NetPlayer*>(cur)->isRemote();
    if ((curRemote || (g.isNetGame() && !cur->isHuman())) && m_state != StateAuction) mask |= D::bit(D::Manage);
    if (m_state == StateManage || m_networkOverrideState == StateOverrideManage)
        mask = D::bit(D::Back) | ((m_flags & FlagManageHidden) ? D::bit(D::ShowManage) : D::bit(D::HideManage));
    mask |= D::bit(D::Pause);
    // A network game over the local network offers chat, and its host the removal of a player on another
    // device; other games, and games over Bluetooth, offer neither.
    if (g.isNetGame() && m_netMgr && m_netMgr->getConnectionType() == ConnectionTypeWiFi) {
        mask |= D::bit(D::Chat);
        if (g.isServer() && managed >= 0 && managed < kMaxPlayers && g.getNetPlayer(managed)->isRemote())
            mask |= D::bit(D::Boot);
    } else {
        mask &= ~D::bit(D::Chat);
    }

    // Whole-state overrides, the first that applies.
    switch (m_state) {
        case StateLookAtGroup:
        case StateAfterMove:
        case StateGoToJail:
        case StateEndTurn:
        case StateEndTurnCheck:
        case StateNextTurn:
        case StateStartNewGame:
        case StateBankrupt:
        case StateRollDice:
        case StateShowCard:
        case StateMoveToken:
        case StateTrade:
        case StateGameOver:
            if (m_state == StateTrade && g.getTabletopMode() && m_tradeState == 6) {
                mask = D::bit(D::Back);
                roll = false;
            } else {
                mask = 0;
            }
            break;
        default:
            if (m_state == StateTutorialWait && lastTutorialHidesDock())
                mask = 0;
            else if (g.getNumberOfPlayersLeft() <= 1)
                mask = D::bit(D::EventLog);
            break;
    }
    if (m_screens->isDialogVisible(1)) {
        roll = false;
        mask &= ~D::bit(D::Roll);
    }
    if ((mask & D::bit(D::EndTurn)) && s_endTurnTimer == 0) s_endTurnTimer = kEndTurnSeconds;
    generateAndSendEventSetDockIcons(mask);
    m_board->setDiceCanRoll(roll || m_state == StateRollDice);
}

void GameController::generateAndSendEventSetPlayers() {
    auto* record = new EventSetPlayers();
    record->m_iCount = m_game.getNumberOfPlayers();
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        record->m_aTokens[i] = static_cast<int32_t>(m_game.getPlayer(i)->getPieceID());
        record->m_aOrientations[i] = m_game.getPlayer(i)->getScreenOrientation();
    }
    postToScreens<ScreenEvents::kSetPlayers>(record);
}

void GameController::generateAndSendEventSetPlayerMoney(long player) {
    auto* record = new EventSetPlayerMoney();
    record->m_iPlayer = static_cast<int32_t>(player);
    record->m_iMoney = m_game.getPlayer(static_cast<int16_t>(player))->getMoney();
    postToScreens<ScreenEvents::kSetPlayerMoney>(record);
}

void GameController::generateAndSendShowCard(long card) {
    const long perDeck = m_game.getCardsPerDeck();
    if (perDeck <= 0 || card < 0) return;
    const unsigned long deck = card >= perDeck ? 1 : 0;
    const unsigned long k = static_cast<unsigned long>(card % perDeck);
    auto* record = new CardShowData();
    record->m_pDeckTitle = m_utils->getNSString(m_game.getStringForDeck(deck, 0));
    record->m_pCardText = m_utils->getNSString(m_game.getStringForCard(deck, k));
    noteShownEntry(static_cast<uint32_t>(m_game.getStringForDeck(deck, 0)));
    noteShownEntry(static_cast<uint32_t>(m_game.getStringForCard(deck, k)));
    record->m_iImage = static_cast<int32_t>(m_game.getImageForCard(deck, k));
    postToScreens<ScreenEvents::kShowCard>(record);
}

void GameController::logCardDrawn(long card) {
    const long perDeck = m_game.getCardsPerDeck();
    if (perDeck <= 0 || card < 0) return;
    const unsigned long deck = card >= perDeck ? 1 : 0;
    const unsigned long k = static_cast<unsigned long>(card % perDeck);
    // A card's text breaks its lines with "|": one line in the log.
    char16_t text[256];
    pellix::PxUString::strncpy(text, tableText(m_strings, m_game.getStringForCard(deck, k)), 256);
    text[255] = 0;
    for (char16_t* t = text; *t; ++t)
        if (*t == u'|') *t = u' ';
    formatText(kTextDrawsCard, getPlayerName(m_game.getCurrentPlayer()),
               tableText(m_strings, m_game.getStringForDeck(deck, 1)), text);
    logTextOnly();
}

void GameController::generateAndSendShowTradeIndicatorIcons(bool on) {
    for (int16_t side = 0; side < 2; ++side)
        postToScreens(on ? ScreenEvents::kShowTradeIcon : ScreenEvents::kHideTradeIcon, m_game.getTradePlayerID(side));
}

void GameController::generateAndSendParticlesShow(unsigned long effect) {
    postToScreens(ScreenEvents::kParticlesShow, static_cast<intptr_t>(effect));
}

void GameController::generateAndSendParticlesHide() {
    postToScreens(ScreenEvents::kParticlesHide);
}

void GameController::generateAndSendShowHeatmap() {
    formatText(0x92B78F07, getPlayerName(m_game.getCurrentPlayer()));
    auto* record = new HeatMapData();
    if (const DiceStats* stats = m_game.getCurrentDiceStats()) record->m_diceStats = *stats;
    record->m_iHideScreen = -1;
    record->m_iEvent = static_cast<int32_t>(ScreenEvents::kHeatMapClosed);
    record->m_pHandler = m_screens->getEventQueue();
    // The record keeps its own copy: m_text is rewritten by the next message while the heat map still shows.
    record->setText(m_text);
    postToScreens<ScreenEvents::kShowHeatMap>(record);
}

void GameController::generateAndSendShowMoregames() {
    formatText(0x92B78F07, getPlayerName(m_game.getCurrentPlayer()));
    postToScreens<ScreenEvents::kShowMoregames>(m_text);
}

void GameController::updateAllPlayersHUDJailStatus() {
    // All four slots, whatever the number of players: the boxes of unused seats are cleared too.
    for (int16_t i = 0; i < kMaxPlayers; ++i)
        postToScreens(m_game.getPlayer(i)->isInJail() ? ScreenEvents::kSetJailIcon : ScreenEvents::kClearJailIcon, i);
}

// ---------------------------------------------------------------------------------------------------------
// The buy prompt, and the manage and build screens it leads to.

void GameController::showPurchaseDialog() {
    const int16_t square = m_game.getCurrentPlayer()->getPosition();
    auto* record = new PurchaseInit();
    record->m_uiNameId = m_game.getPropertyName(static_cast<uint16_t>(square));
    record->m_iPrice = m_game.getPropertyCost(square);
    record->m_bShortMoney = usesMK() ? 1 : 0;
    record->m_pDeedImage = m_game.getPropertyCardPngName(static_cast<uint16_t>(square));
    postToScreens<ScreenEvents::kPurchaseShow>(record);
}

bool GameController::manageDialogFree() const {
    // Opened from the buy prompt, the prompt itself does not count as a dialog in the way.
    return !m_screens->isDialogVisible(m_manageFromPurchase ? 0 : 1);
}

bool GameController::canManagePlayerBuild() {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(m_managePropSel);
    if (m_state != StateManage || group < 1 || group > 8 || !g.isPlayerValid(m_activeManagePlayer)) return false;
    if (!isLocalHuman(g.getPlayer(m_activeManagePlayer))) return false;
    if (!g.doesPlayerOwnGroup(group, m_activeManagePlayer) || g.isAnyOfGroupMortgaged(group)) return false;
    return manageDialogFree();
}

void GameController::setCurrentManagePropSel(int16_t square) {
    m_managePropSel = square;
}

GameController::ManageTouch GameController::onTouchManage(int id, int16_t square) {
    if (id == TouchNothing && square < 0) return ManageTouch::Taken;
    postToScreens(ScreenEvents::kHideManageTip);
    NetGame& g = m_game;
    if (square >= 0) {
        const int16_t selected = g.getPropertyGroupID(m_managePropSel);
        // The build screens of groups 3 and 6 also show the insight windows of the utilities beside them.
        const bool inGroup = g.getPropertyGroupID(square) == selected ||
                             ((selected == 3 || selected == 6) && (square == 12 || square == 28));
        if (!(m_flags & FlagManageBusy) && inGroup) showManageDialog(static_cast<uint16_t>(square));
        return ManageTouch::Taken;
    }
    if (id == TouchApplyBuildings) {
        if (m_flags & FlagManageBusy) return ManageTouch::Taken;
        m_flags |= FlagManageBusy;
        Player* builder = g.getBuildingPlayer();
        const bool cheat = builder && builder->isCheatAvailable(Player::CheatFreeHouse) && g.canUseBuildCheat();
        DialogInit d;
        d.m_iKind = cheat ? DialogInit::KindThreeButtons : DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_strings, 0xB4CE4B6B);
        d.m_pMessage = tableText(m_strings, 0xAA18FEF6);
        d.m_pOkTitle = tableText(m_strings, 0xB8855E4D);
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositive] = ControllerEvents::kEventBuildingsAnimatingRelay;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventBuildCommit;
        d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventManageQuestionClosed;
        d.m_aiEvents[DialogInit::SlotOk] = ControllerEvents::kEventBuildingsAnimatingRelay;
        d.m_aiEvents[DialogInit::SlotOkClosed] = ControllerEvents::kEventBuildCommitFree;
        queueDialogTold(d);
        return ManageTouch::Taken;
    }
    return ManageTouch::NotManages;
}

void GameController::showManageDialog(uint16_t square) {
    if (m_screens->isDialogVisible(1)) return;
    NetGame& g = m_game;
    const auto s = static_cast<int16_t>(square);
    m_flags |= FlagManageBusy;
    postToScreens((m_flags & FlagManageHidden) ? ScreenEvents::kHideInsight : ScreenEvents::kHideBuildButtons);
    m_board->setCardBeingShown(s);
    auto* init = new ManageInit();
    const int16_t owner = g.getPropertyOwner(s);
    init->m_bUnowned = owner == kNoOwner ? 1 : 0;
    init->m_bMayManage = (owner == m_activeManagePlayer && m_networkOverrideState != StateOverrideManage) ? 1 : 0;
    init->m_bShortMoney = usesMK() ? 1 : 0;
    init->m_pDeedImage = g.getPropertyCardPngName(square);
    init->m_bMortgaged = g.isPropertyMortgaged(s) ? 1 : 0;
    init->m_pController = this;
    init->m_iLandedCount = g.getPropertyLandedOnCount(s);
    if (owner >= 0 && owner < kMaxPlayers) {
        const int16_t group = g.getPropertyGroupID(s);
        const int16_t level = g.getPropertyHouses(s);
        // A mortgaged square is at level -1: nothing is built on it, but its price was invested all the same.
        const int32_t built = std::max<int16_t>(level, 0);
        init->m_iOwner = owner;
        init->m_iOwnerToken = static_cast<int32_t>(g.getPlayer(owner)->getPieceID());
        init->m_iGroup = group;
        init->m_bHotel = g.propertyHasHotel(s) ? 1 : 0;
        init->m_iHouses = level;
        init->m_iRent = g.getPropertyRent(s);
        init->m_iIncome = g.getPropertyTotalIncome(s);
        init->m_iValue = g.getPropertyCost(s) + built * g.getPropertyHouseCost(s);
        // The group's value counts the shown square's level on every square of the group the owner holds.
        for (int16_t m = 0; m < kNumSquares; ++m) {
            if (g.getPropertyGroupID(m) != group || g.getPropertyOwner(m) != owner) continue;
            init->m_iGroupIncome += g.getPropertyTotalIncome(m);
            init->m_iGroupValue += g.getPropertyCost(m) + built * g.getPropertyHouseCost(m);
        }
    }
    generateAndSendEventSetDockIcons(0);
    postToScreens<ScreenEvents::kManageInit>(init);
    if (owner == g.getCurrentPlayerID()) showTutorial(TutManageOwnSquare);
}

void GameController::openManageAtFirstSquare() {
    if (m_keepManagePropSel)
        m_keepManagePropSel = 0;
    else
        m_managePropSel = 1;
    m_pendingManagePropChanges = 0;
    if (m_managePropSel == 12 || m_managePropSel == 28) ++m_managePropSel;
    m_board->highlightPropGroup(m_game.getPropertyGroupID(m_managePropSel));
    m_board->lookAtPropertyGroup(m_managePropSel, 0.5f);
    handleBuildInfo();
}

void GameController::handleBuildInfo() {
    NetGame& g = m_game;
    const bool managing = m_state == StateManage || m_networkOverrideState == StateOverrideManage;
    if (!managing || !g.isPlayerValid(m_activeManagePlayer) || !isLocalHuman(g.getPlayer(m_activeManagePlayer)) ||
        !manageDialogFree()) {
        postToScreens(ScreenEvents::kHideBuildButtons);
        return;
    }
    const bool build = canManagePlayerBuild();
    if (build)
        m_explainNothingToBuild = 0;
    else
        explainNothingToBuild();
    const int16_t group = g.getPropertyGroupID(m_managePropSel);
    auto* init = new BuildInit();
    init->m_bShortMoney = usesMK() ? 1 : 0;
    init->m_iHouseCost = g.getPropertyHouseCost(m_managePropSel);
    init->m_iPropertyCount = g.getNumberOfPropertiesInGroup(group);
    init->m_pScene = m_scene;
    init->m_iInsightCount = init->m_iPropertyCount + ((group == 3 || group == 6) ? 1 : 0);
    int32_t tokens[kMaxPlayers] = {};
    int16_t left[kMaxPlayers] = {};
    int r = 0;
    for (int16_t p = 0; p < g.getNumberOfPlayers() && p < kMaxPlayers; ++p)
        if (!g.getPlayer(p)->isEliminatedFromGame()) {
            left[r] = p;
            tokens[r++] = static_cast<int32_t>(g.getPlayer(p)->getPieceID());
        }
    int window = 0;
    auto insight = [&](int16_t q) {
        if (window >= 4) return;
        m_board->getSquareMarkerPosition(q, true, init->m_aInsightPos[window]);
        InsightWindowParam& w = init->m_aInsight[window++];
        w.m_cPlayers = static_cast<uint8_t>(r);
        for (int k = 0; k < r; ++k) {
            w.m_aTokens[k] = tokens[k];
            w.m_aChances[k] = g.getPlayer(left[k])->getChanceToLandOnProperty(q);
        }
    };
    int16_t q = g.getFirstPropertyofGroup(group);
    for (int k = 0; q >= 0 && k < init->m_iPropertyCount && k < 3; ++k) {
        // The buttons float over the squares' markers; without a scene the record's zero points stand.
        m_board->getSquareMarkerPosition(q, false, init->m_aMarkerPos[k]);
        insight(q);
        if ((group == 3 && k == 0) || (group == 6 && k == 1)) insight(static_cast<int16_t>(q + 1));
        q = g.findNextPropertyOfGroup(group, q);
    }
    if (!build) init->m_iPropertyCount = 0;
    postToScreens<ScreenEvents::kBuildInit>(init);
    if (build && !(m_flags & FlagManageHidden)) postToScreens(ScreenEvents::kShowBuildButtons);
    if (m_flags & FlagManageHidden) postToScreens(ScreenEvents::kShowInsight);
    updateHouseInfo();
    if (m_board->areBuildingsAnimating()) postToScreens(ScreenEvents::kBuildingsAnimating);
}

// A player who asked for the build screen from the dock and holds no whole group free of mortgages finds it empty
// on every group: he is told why, in the dialog of the other refusals to build. Not when he looks at a square's
// deed, nor when he came to raise money (from the buy prompt or during an auction), nor in a network override,
// where nobody builds.
void GameController::explainNothingToBuild() {
    constexpr uint32_t kCannotBuildTitle = 0xbe282de6, kNothingToBuild = 0x1d46d28f;
    NetGame& g = m_game;
    if (!m_explainNothingToBuild || m_state != StateManage || !manageDialogFree()) return;
    m_explainNothingToBuild = 0;
    for (int16_t group = 1; group <= 8; ++group)
        if (g.doesPlayerOwnGroup(group, m_activeManagePlayer) && !g.isAnyOfGroupMortgaged(group)) return;
    queueMessageDialog(kCannotBuildTitle, tableText(m_strings, kNothingToBuild), nullptr, -1, 0);
}

void GameController::updateHouseInfo() {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(m_managePropSel);
    if (m_state != StateManage || group < 1 || group > 8 || !g.isPlayerValid(m_activeManagePlayer) ||
        !isLocalHuman(g.getPlayer(m_activeManagePlayer)) || !g.doesPlayerOwnGroup(group, m_activeManagePlayer) ||
        g.isAnyOfGroupMortgaged(group) || m_screens->isDialogVisible(1))
        return;
    m_flags |= FlagManageBusy;
    auto* info = new HouseInfo();
    info->m_bShortMoney = usesMK() ? 1 : 0;
    info->m_bPendingChanges = m_pendingManagePropChanges;
    info->m_iHousesInBank = g.getHousesInBank();
    info->m_iHotelsInBank = g.getHotelsInBank();
    // The bank line of the largest bank shows the classic stock.
    if (g.getMaxHousesInBank() == 88 && g.getMaxHotelsInBank() == 22) {
        info->m_iHousesInBank = 32;
        info->m_iHotelsInBank = 12;
    }
    info->m_iBuildCost = g.getTotalBuildingCost();
    postToScreens<ScreenEvents::kHouseInfo>(info);
}

// ---------------------------------------------------------------------------------------------------------
// Jail and autosell

void GameController::playerAttemptsToPayBail() {
    Player* p = m_game.getCurrentPlayer();
    DialogInit d;
    d.m_pTitle = tableText(m_strings, 0x0D10D6C3);
    if (p->getMoney() < m_game.getJailCost()) {
        d.m_iKind = DialogInit::KindMessage;
        d.m_pMessage = tableText(m_strings, 0xA56AE0D3);
    } else {
        d.m_iKind = DialogInit::KindQuestion;
        formatMoney(m_game.getJailCost());
        formatText(0x0A0220AA, m_moneyText);
        d.m_pMessage = m_text;
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventBailConfirmed;
    }
    queueDialogTold(d);
}

void GameController::playerApprovesPayingBail() {
    Player* p = m_game.getCurrentPlayer();
    p->payToGetOutOfJail(0);
    m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
    _playSFX(SFX::SfxJailBars, 0);
    formatText(0xDF8CFEF7, getPlayerName(p));
    logText(false);
}

void GameController::playerAttemptsToUseJailCard() {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = tableText(m_strings, 0x0D10D6C3);
    d.m_pMessage = tableText(m_strings, 0xE6E0ECE5);
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventJailCardConfirmed;
    queueDialogTold(d);
}

void GameController::playerApprovesUsingJailCard() {
    Player* p = m_game.getCurrentPlayer();
    p->useGetOutOfJailFreeCard(-1);
    m_board->dealCards();
    m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
    _playSFX(SFX::SfxJailBars, 0);
    formatText(0xF3EF4F72, getPlayerName(p));
    logText(false);
    enableDockIconsFromGameState();
}

bool GameController::playerAutosellSuccessful() {
    Player* p = m_game.getCurrentPlayer();
    const long target = p->isInJail() ? m_game.getJailCost() : 0;
    return p->aiSellAndMortgage(target, 0) != ActionNone;
}

void GameController::displayAutosellResults() {
    m_board->setMortgagedProperty(-1, m_game.getCurrentPlayerID(), PropertyStateMortgaged);
    m_board->setPropertyOwners();
    setState(StateAutosell);
}

void GameController::displayAutosellError() {
    const uint32_t message = m_game.getCurrentPlayer()->isInJail() ? 0x848C8FF2 : 0xA5A9CEE9;
    queueMessageDialog(0x5B1B9B8F, tableText(m_strings, message), nullptr, -1, 0);
}

// ---------------------------------------------------------------------------------------------------------
