// Choosing and loading the rule pack: its header goes to the screens and the board, its board section to the
// board and its rule set to the rules. A pack is read whole and checked before anything of it is taken over,
// so a pack that cannot be read leaves the previous one in force.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/rules/RulePackHeader.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace {

// The length of the board's section, which the header reader steps over before the rule set.
constexpr size_t kBoardSectionLength = 20;

}  // namespace

void GameController::setStringTable(pellix::PxDictionary* strings) {
    m_texts.m_strings = strings;
    if (m_content && s_uiRuleSet) m_content->loadHelpStringsForRulePack(s_uiRuleSet);
    // A new table is a new language: the board's lettering follows it, and so do the texts still shown.
    if (m_board) m_board->languageChanged();
    retellShownTexts();
    controller_detail::forgetTableTexts();
}

void GameController::setSelectedRuleSet(unsigned long contentId) {
    s_uiRuleSet = static_cast<uint32_t>(contentId);
    m_content->loadHelpStringsForRulePack(contentId);
}

unsigned long GameController::getSelectedRuleSetCB(void*) {
    return s_uiRuleSet;
}

void GameController::ruleSetChanged(unsigned long contentId, void* listener) {
    if (contentId == s_uiRuleSet) return;
    const uint32_t previous = s_uiRuleSet;
    s_uiRuleSet = static_cast<uint32_t>(contentId);
    auto* self = static_cast<GameController*>(listener);
    // The rules keep the previous pack when the new one cannot be loaded: the selection follows them, so that
    // what is selected is what is loaded.
    if (self && !self->loadRuleSet(contentId)) {
        Qel::Log::Error("controller: rule pack %08lX not loaded; %08X stays selected", contentId,
                        static_cast<unsigned>(previous));
        s_uiRuleSet = previous;
    }
}

bool GameController::loadRuleSet(unsigned long contentId) {
    statsLoad(m_game.getStatData(), contentId);
    IContentManager* content = m_content;
    unsigned short version = 0;
    unsigned long offset = 0, size = 0;
    std::unique_ptr<unsigned char[]> data(
        content->loadContent(IContentManager::DLC_RULES, contentId, version, offset, &size));
    bool ok = false;
    const char* folder = content->getRuleSetFolder(contentId);
    // The refusals of the pack's readers, which know nothing of files, name the pack's file.
    const std::string file = folder ? std::string(folder) + "/pack.bin" : std::string();
    std::optional<Qel::Log::FileScope> scope;
    if (folder) scope.emplace(file.c_str());
    if (!data) {
        Qel::Log::Error("controller: rule pack %08lX has no data", contentId);
    } else {
        ok = applyRulePack(data.get(), size, folder ? folder : "");
        if (!ok) Qel::Log::Error("controller: rule pack %08lX refused; the previous one stays", contentId);
    }
    data.reset();
    postToScreens(ScreenEvents::kRuleSetLoaded);
    return ok;
}

bool GameController::applyRulePack(const uint8_t* data, size_t size, const char* folder) {
    RulePackHeader header;
    std::string error;
    if (!header.read(data, size, error)) return false;
    if (header.ruleSetOffset < kBoardSectionLength || header.ruleSetOffset > size) return false;
    const char* rules = reinterpret_cast<const char*>(data + header.ruleSetOffset);
    // The rules take the rest of the pack only when all of it is sound; until then nothing has changed.
    if (!m_game.loadRuleSet(header.version, rules, size - header.ruleSetOffset)) return false;
    const size_t boardAt = header.ruleSetOffset - kBoardSectionLength;
    m_board->loadRuleSet(header.version, reinterpret_cast<const char*>(data + boardAt),
                         static_cast<unsigned long>(size - boardAt));

    s_MK = header.shortMoney;
    if (header.didYouKnow)
        m_machine.m_flags |= FlagDidYouKnowCards;
    else
        m_machine.m_flags &= ~FlagDidYouKnowCards;
    postToScreens(ScreenEvents::kDidYouKnowCards, header.didYouKnow);

    const uint32_t language = pellix::PxUtil::getLanguage();
    IContentManager* content = m_content;
    const char* icon = nullptr;
    content->setCurrencyCharacters(header.currency);
    for (int k = 0; k < 9; ++k)
        if (IContentManager::m_languages[k] == language && header.mortgageIcon[k][0]) icon = header.mortgageIcon[k];
    if (icon) {
        char path[600];
        Qel::StdC::Snprintf(path, sizeof path, "%s/textures/%s", folder, icon);
        m_board->loadPropMortTex(path);
    } else {
        m_board->loadPropMortTex("propertymarkermorticon");
    }

    auto* houseRules = new uint32_t[7];
    houseRules[0] = header.version;
    for (int k = 0; k < 6; ++k) houseRules[1 + k] = header.houseRulesStringIDs[k];
    postToScreens<ScreenEvents::kHouseRulesStrings>(houseRules);
    auto* help = new uint32_t[18];
    for (int k = 0; k < 18; ++k) help[k] = header.helpStringIDs[k];
    postToScreens<ScreenEvents::kHelpStrings>(help);

    auto* cards = new CardImageInit();
    cards->m_uiCount = static_cast<uint32_t>(header.cardImages.size());
    cards->m_pImages = cards->m_uiCount ? new CardImage[cards->m_uiCount] : nullptr;
    for (uint32_t k = 0; k < cards->m_uiCount; ++k) {
        const RulePackHeader::CardImage& from = header.cardImages[k];
        CardImage& to = cards->m_pImages[k];
        to.m_pImageName = Kestrin::dString::_alloc_impl()->initWithCString(from.name);
        to.m_fImageX = from.imageX;
        to.m_fImageY = from.imageY;
        to.m_fTextX = from.textX;
        to.m_fTextY = from.textY;
        to.m_fTextWidth = from.textWidth;
        to.m_fTextHeight = from.textHeight;
    }
    postToScreens<ScreenEvents::kCardImages>(cards);

    // The set-up screens offer the new rule set's house rules and constants.
    readHouseRules(m_houseRules.m_defaultHouseRules);
    m_houseRules.m_defaultHouseRules.m_bTabletop = m_houseRules.m_defaultHouseRules.m_bTeacher =
        m_houseRules.m_defaultHouseRules.m_bTimer = 0;
    // Rules remembered before any pack was read (the controller starts before the content loads) hold no
    // money: a game set up from them would start everyone with nothing. They take this pack's, keeping their kind.
    for (HouseRulesData* remembered :
         {&m_houseRules.m_normalHouseRules, &m_houseRules.m_tabletopHouseRules, &m_houseRules.m_networkHouseRules}) {
        if (remembered->m_iStartingMoney > 0) continue;
        const HouseRulesData kind = *remembered;
        *remembered = m_houseRules.m_defaultHouseRules;
        remembered->m_bTabletop = kind.m_bTabletop;
        remembered->m_bTeacher = kind.m_bTeacher;
        remembered->m_bTimer = kind.m_bTimer;
    }
    GameSetupData* setup = m_screens->getSetupData();
    for (unsigned long k = 0; k < 16; ++k) setup->m_aRuleConstants[k] = m_game.getContentRuleSetConstant(k);
    return true;
}

namespace {

// The first UI pack of the content set that lists the rule pack, or 0 when the set lists none.
unsigned long uiPackOf(const IContentManager* content, unsigned long ruleSet) {
    const unsigned long set = content->getParentSetofContent(IContentManager::DLC_RULES, ruleSet);
    const unsigned short n = content->getNumberOfContentForTypeFromSet(IContentManager::DLC_UI, set);
    if (n == 0) return 0;
    std::unique_ptr<uint32_t[]> packs(new uint32_t[n]());
    content->getUIPackIdsFromSet(packs.get(), set);
    return packs[0];
}

}  // namespace

void GameController::setUIFromRules() {
    const unsigned long ui = uiPackOf(m_content, s_uiRuleSet);
    if (ui == 0) return;
    if (ui != m_content->getActiveUIID()) loadUI(ui);
}

bool GameController::isUIForRuleSetActive(unsigned long contentId) const {
    const unsigned long ui = uiPackOf(m_content, contentId);
    // A set without a UI pack needs none: whatever is active serves it.
    return ui == 0 || ui == m_content->getActiveUIID();
}

void GameController::loadUI(unsigned long uiPackId) {
    IScreenManager* ui = m_screens;
    ui->initUI(uiPackId);
    ui->loadAllViews();
    ui->finishUIInit();
}
