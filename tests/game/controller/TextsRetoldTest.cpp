// A language changed while the controller's texts are still shown: what each was made of (a format and its
// values, table texts by id, amounts) is told again from the new table, and the screens hear the old and the new
// wording. The formatting of a kept recipe against the engine's formatter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/TextRecipe.h"
#include "game/net/NetGame.h"
#include "services/util/Utils.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace texts_retold {

using controller_detail::TextRecipe;

constexpr uint32_t kTokenName = 0x7A11E0F1;
constexpr uint32_t kTurn = 0xC3697A76, kGoesFirst = 0xEF0B6F4C, kGoesFirstTitle = 0x97A699E1;
constexpr uint32_t kGain = 0x5DA25FF4, kPassTo = 0xE70E7C2D;

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) out += u < 0x80 ? char(u) : '?';
    return out;
}

class TextsRetold : public ControllerTest {
protected:
    void TearDown() override {
        probe(*c).m_strings = nullptr;  // borrowed from the table that goes now
        pellix::PxResourceManager::destroy();
        ControllerTest::TearDown();
    }
    // The resources' table becomes the given texts and the controller is told, as a language applied does.
    void UseTable(const std::vector<std::pair<uint32_t, std::u16string>>& texts) {
        pellix::PxResourceManager::destroy();
        pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
        resources->loadDictionary("no-such-folder/strings_%s", "dat");  // an empty table to add to
        StringPackBuilder b;
        b.strings = texts;
        const auto bytes = b.bytes();
        ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        c->setStringTable(resources->getStrings());
    }
    // A game of two whose tokens bear the table's token name, at its next turn's start: the turn's floating text
    // names the token.
    void StartATurnOfTwoNamedTokens() {
        setUpGame(2);
        board.getToken(0)->setName(kTokenName);
        board.getToken(1)->setName(kTokenName);
        c->setState(StateNextTurn);
        frame();
        settle();
    }
    std::vector<std::string> Retold(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& all = ui->retoldTexts();
        for (size_t k = from; k < all.size(); ++k) out.push_back(Narrow(all[k].before) + " -> " + Narrow(all[k].after));
        return out;
    }
};

const std::vector<std::pair<uint32_t, std::u16string>> kEnglish = {{kTurn, u"%s's turn."},
                                                                   {kGoesFirst, u"%s goes first."},
                                                                   {kGoesFirstTitle, u"First player"},
                                                                   {kTokenName, u"Kite"},
                                                                   {kGain, u"+%s"},
                                                                   {Utils::kMoneyUnits, u"$%s"},
                                                                   {Utils::kMoneyUnitsPlain, u"%s"},
                                                                   {kPassTo, u"Pass the device to %s."}};
const std::vector<std::pair<uint32_t, std::u16string>> kFrench = {{kTurn, u"Au tour de %s."},
                                                                  {kGoesFirst, u"%s commence."},
                                                                  {kGoesFirstTitle, u"Premier joueur"},
                                                                  {kTokenName, u"Cerf-volant"},
                                                                  {kGain, u"+%s"},
                                                                  {Utils::kMoneyUnits, u"%s $"},
                                                                  {Utils::kMoneyUnitsPlain, u"%s"},
                                                                  {kPassTo, u"Passez l'appareil à %s."}};

// The turn's announcement, the starting player's dialog (a table title, a formatted message with a table
// name in it), a money fly-in and the pass-device balloon, all still up when the language changes: each is told
// in French, the dialog and the balloon the double shows read French, and going back gives the English again. A name a
// device sent stays as sent.
TEST_F(TextsRetold, TheTextsStillShownAreToldAgainInTheNewLanguage) {
    UseTable(kEnglish);
    StartATurnOfTwoNamedTokens();
    ASSERT_FALSE(floatingTexts.empty());
    EXPECT_EQ(floatingTexts.back(), "Kite's turn.");
    ui->hideAll();
    c->showStartingPlayerDialog();
    GameController::moneyChangedHandsCB(c.get(), -1, c->getNetGame()->getCurrentPlayerID(), 200, MoneyReasonGo);
    c->preparePassPhoneDialog(1);
    settle();
    ASSERT_NE(ui->getShownPassDevice(), nullptr);
    const DialogInit* d = ui->getShownDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(Narrow(d->m_pMessage), "Kite goes first.");

    UseTable(kFrench);
    std::vector<std::string> told = Retold();
    for (const char* expected : {"Kite's turn. -> Au tour de Cerf-volant.", "Kite goes first. -> Cerf-volant commence.",
                                 "First player -> Premier joueur", "+$200 -> +200 $"})
        EXPECT_NE(std::find(told.begin(), told.end(), expected), told.end()) << expected;
    // Texts that read the same in both (the token's name alone was never shown) are not sent.
    for (const std::string& t : told) EXPECT_EQ(t.find("Kite -> "), std::string::npos) << t;
    d = ui->getShownDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Narrow(d->m_pTitle), "Premier joueur");
    EXPECT_EQ(Narrow(d->m_pMessage), "Cerf-volant commence.");
    EXPECT_EQ(Narrow(ui->getShownPassDevice()->m_pText), "Passez l'appareil ? Cerf-volant.");

    const size_t seen = ui->retoldTexts().size();
    UseTable(kEnglish);
    told = Retold(seen);
    EXPECT_NE(std::find(told.begin(), told.end(), "Au tour de Cerf-volant. -> Kite's turn."), told.end());
    EXPECT_EQ(Narrow(ui->getShownDialog()->m_pMessage), "Kite goes first.");
    EXPECT_EQ(Narrow(ui->getShownPassDevice()->m_pText), "Pass the device to Kite.");

    // A person of a network game goes by the name his device sent: told again, the name stays.
    NetGame& g = *c->getNetGame();
    const int16_t next = g.getNextPlayerID();
    static_cast<NetPlayer*>(g.getPlayer(next))->setName(u"Ann");
    g.getPlayer(next)->m_isHuman = 1;
    g.setNetGame(true);
    ui->hideAll();
    c->showStartingPlayerDialog();
    const size_t before = ui->retoldTexts().size();
    UseTable(kFrench);
    told = Retold(before);
    EXPECT_NE(std::find(told.begin(), told.end(), "Ann goes first. -> Ann commence."), told.end());
    g.setNetGame(false);
}

// A name after a word that changes before a vowel: the controller's text and the text told again in another
// language both join it as the language writes it.
TEST_F(TextsRetold, ANameIsJoinedToTheWordBeforeItInEachLanguage) {
    const uint32_t language = pellix::PxUtil::getLanguage();
    pellix::PxUtil::setLanguage(4);
    UseTable({{kTurn, u"Au tour de %s."}, {kTokenName, u"Ancre"}});
    StartATurnOfTwoNamedTokens();
    ASSERT_FALSE(floatingTexts.empty());
    EXPECT_EQ(floatingTexts.back(), "Au tour d'Ancre.");
    pellix::PxUtil::setLanguage(32);
    UseTable({{kTurn, u"Tocca a %s."}, {kTokenName, u"Ancora"}});
    const std::vector<std::string> told = Retold();
    EXPECT_NE(std::find(told.begin(), told.end(), "Au tour d'Ancre. -> Tocca ad Ancora."), told.end());
    pellix::PxUtil::setLanguage(language);
}

// A dialog whose title the controller copies into a buffer of its own (the player's name) or formats beside
// its message: the copy is told again too.
TEST_F(TextsRetold, ATitleCopiedOrFormattedBesideTheMessageIsToldAgain) {
    auto withComputerTexts = [](std::vector<std::pair<uint32_t, std::u16string>> texts, const char16_t* message) {
        texts.push_back({0x3A1CFBA3, message});
        return texts;
    };
    UseTable(withComputerTexts(kEnglish, u"%s is thinking."));
    StartATurnOfTwoNamedTokens();
    ui->hideAll();
    c->setState(StateDialog35);
    frame();
    const DialogInit* d = ui->getShownDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(Narrow(d->m_pTitle), "Kite");
    UseTable(withComputerTexts(kFrench, u"%s réfléchit."));
    d = ui->getShownDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Narrow(d->m_pTitle), "Cerf-volant");
    EXPECT_EQ(Narrow(d->m_pMessage), "Cerf-volant r?fl?chit.");
}

// A kept recipe told from another table formats as the engine's formatter does: numbers, a width that cuts a
// text, "%%", a made text inside another, capitals; a format asking for more values than were kept gets empty
// ones; a text without a format is its parts.
TEST(TextRecipeTell, FormatsAsTheEnginesFormatterDoes) {
    struct Source final : controller_detail::TextSource {
        std::u16string format(uint32_t id) override {
            switch (id) {
                case 1:
                    return u"%s pays %d (%3s) 100%% %s";
                case 2:
                    return u"[%s]";
                case 3:
                    return u"%s and %s and %s";
                default:
                    return u"";
            }
        }
        std::u16string text(uint32_t id) override { return id == 7 ? u"Kitchen" : u"?"; }
        std::u16string entry(uint32_t id) override { return id == 8 ? u"Card|text" : u"?"; }
        std::u16string money(int32_t amount, bool shortMoney) override {
            return (shortMoney ? u"s" : u"") + std::u16string(u"M") + char16_t(u'0' + amount % 10);
        }
    } source;
    auto literal = [](std::u16string t) {
        TextRecipe::Piece p;
        p.text = std::move(t);
        return p;
    };
    auto table = [](uint32_t id, TextRecipe::Piece::Kind kind = TextRecipe::Piece::Table) {
        TextRecipe::Piece p;
        p.kind = kind;
        p.id = id;
        return p;
    };
    TextRecipe inner;
    inner.format = 2;
    inner.parts = {table(7)};
    TextRecipe::Piece made;
    made.kind = TextRecipe::Piece::Made;
    made.made = std::make_shared<const TextRecipe>(inner);
    TextRecipe::Piece number;
    number.kind = TextRecipe::Piece::Integer;
    number.number = -42;
    TextRecipe::Piece money;
    money.kind = TextRecipe::Piece::Money;
    money.number = 5;
    money.shortMoney = true;

    TextRecipe full;
    full.format = 1;
    full.parts = {made, number, table(7), money};
    TextRecipe shortOfValues;
    shortOfValues.format = 3;
    shortOfValues.parts = {literal(u"a")};
    TextRecipe plain;
    plain.parts = {table(8, TextRecipe::Piece::Entry), literal(u"!")};
    TextRecipe shouted = full;
    shouted.capitals = true;

    struct Case {
        const TextRecipe* recipe;
        const char* expected;
    } const cases[] = {{&full, "[Kitchen] pays -42 (Kit) 100% sM5"},
                       {&shortOfValues, "a and  and "},
                       {&plain, "Card|text!"},
                       {&shouted, "[KITCHEN] PAYS -42 (KIT) 100% SM5"}};
    for (const Case& k : cases) EXPECT_EQ(Narrow(controller_detail::tell(*k.recipe, source)), k.expected);

    // The same values through the engine's formatter give the same text.
    char16_t engine[256];
    pellix::PxUString::_snprintf(engine, 256, u"%s pays %d (%3s) 100%% %s", u"[Kitchen]", -42, u"Kitchen", u"sM5");
    EXPECT_EQ(Narrow(engine), cases[0].expected);
    // Only a text of literals alone reads the same in every language.
    TextRecipe literals;
    literals.parts = {literal(u"Ann"), number};
    EXPECT_TRUE(literals.fixed());
    EXPECT_FALSE(plain.fixed());
    EXPECT_FALSE(shortOfValues.fixed());
}

}  // namespace texts_retold
