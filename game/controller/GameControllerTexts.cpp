// The controller's texts: what it formats into its buffers and what each text was made of, the texts handed to
// the screens kept so that a change of language tells them again, the event log's lines and the texts over the
// board, the card drawn in the log, and the message dialog.

#include <cstdarg>
#include <vector>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

namespace {

// The texts as the controller reads them, for telling a kept recipe again.
class ControllerTexts final : public controller_detail::TextSource {
public:
    // Borrows both pointers without owning them. noteShownEntry and retellShownTexts each build
    // one on the stack and use it for that single call.
    ControllerTexts(IPresentationUtils* utils, const pellix::PxDictionary* strings)
        : m_utils(utils), m_strings(strings) {}
    std::u16string format(uint32_t id) override {
        // The zeroed buffer is what makes a null m_utils give an empty string.
        char16_t buffer[256] = {};
        if (m_utils) m_utils->getString(id, buffer, 256);
        return buffer;
    }
    std::u16string text(uint32_t id) override { return tableText(m_strings, id); }
    // What the utilities' string objects of an id hold: the text as the resources' table has it.
    std::u16string entry(uint32_t id) override {
        // The dictionary is fetched from the resource manager on each call instead of using
        // m_strings. A missing manager, table or string ends in an empty text.
        pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
        const pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
        const char16_t* t = strings ? strings->getString(id) : nullptr;
        return t ? t : u"";
    }
    std::u16string money(int32_t amount, bool shortMoney) override {
        char16_t buffer[256] = {};
        // Uses the same last argument as formatMoney, and takes the short form from the kept
        // piece, so an amount told again keeps the form it was first shown in.
        if (m_utils) m_utils->convertCashToString(m_strings, amount, buffer, 256, shortMoney, true);
        return buffer;
    }

private:
    IPresentationUtils* m_utils;
    const pellix::PxDictionary* m_strings;
};

}  // namespace

namespace {
// The event log's line for a card drawn: the player, the deck's card name, the card's text.
constexpr uint32_t kTextDrawsCard = 0x253742D4;
}  // namespace

// The result stays in m_text until the next writer replaces it. The arguments must match the
// string's conversions in order and type, because they are read back untyped.
void GameController::formatText(uint32_t stringId, ...) {
    va_list args;
    va_start(args, stringId);
    formatInto(m_texts.m_text, m_texts.m_textMade, stringId, args);
    va_end(args);
}

void GameController::formatTitle(uint32_t stringId, ...) {
    va_list args;
    va_start(args, stringId);
    formatInto(m_texts.m_titleText, m_texts.m_titleMade, stringId, args);
    va_end(args);
}

// Walks the arguments twice: first over a copy, to record the recipe, then through the formatter,
// to write the text. For a format such as "%s pays %d" the recipe gets two parts, the piece behind
// the name and the integer.
void GameController::formatInto(char16_t (&out)[256], MadeText& made, uint32_t stringId, va_list args) {
    using controller_detail::TextRecipe;
    char16_t format[256];
    m_utils->getString(stringId, format, 256);
    // The values are read once more, as the formatter reads them, to keep what the text was made of.
    TextRecipe recipe;
    recipe.format = stringId;
    va_list values;
    // Reading values advances a va_list, so the recipe pass uses its own copy and leaves args at
    // the start for vsnprintf.
    va_copy(values, args);
    std::vector<const char16_t*> texts;  // each conversion's text, for the words before them
    for (char16_t letter : controller_detail::conversionsOf(format)) {
        TextRecipe::Piece part;
        // A null entry holds the place of a conversion that is not a string, which keeps texts in
        // step with the conversions by index.
        texts.push_back(nullptr);
        if (letter == u's') {
            texts.back() = va_arg(values, const char16_t*);
            // partOf has to run before vsnprintf writes to out: it recognises the controller's
            // buffers by comparing their present contents with what was last made there.
            part = partOf(texts.back());
        } else if (letter == u'f' || letter == u'e' || letter == u'g') {
            part.kind = TextRecipe::Piece::Real;
            part.real = va_arg(values, double);
        } else {
            // Every conversion that is neither a string nor a real is read as 32 bits, so callers
            // must not pass wider integers.
            part.kind = TextRecipe::Piece::Integer;
            part.number = va_arg(values, int32_t);
        }
        recipe.parts.push_back(std::move(part));
    }
    va_end(values);
    // The wording is mended for the present language only. The recipe holds the string's id, not
    // this mended format.
    const std::u16string mended = controller_detail::mendedFormat(format, texts, pellix::PxUtil::getLanguage());
    pellix::PxUString::vsnprintf(out, 256, mended.c_str(), args);
    // The text is copied beside its recipe, so partOf can later check whether the buffer still
    // holds what this recipe made.
    made = {std::move(recipe), out};
}

// The recipe has no format, only one Money piece with the amount and the short form in force now.
// That lets a later telling write the amount afresh instead of repeating the old characters.
void GameController::formatMoney(int32_t amount) {
    m_utils->convertCashToString(m_texts.m_strings, amount, m_texts.m_moneyText, 256, s_MK != 0, true);
    controller_detail::TextRecipe recipe;
    controller_detail::TextRecipe::Piece part;
    part.kind = controller_detail::TextRecipe::Piece::Money;
    part.number = amount;
    part.shortMoney = s_MK != 0;
    recipe.parts.push_back(part);
    m_texts.m_moneyMade = {std::move(recipe), m_texts.m_moneyText};
}

// Finds where a string came from, trying the most telling source first: one of the controller's
// own buffers, then the string table, and last plain words kept as they are. Null gives a default
// piece.
controller_detail::TextRecipe::Piece GameController::partOf(const char16_t* value) const {
    using controller_detail::TextRecipe;
    TextRecipe::Piece part;
    if (!value) return part;
    const std::pair<const char16_t*, const MadeText*> buffers[] = {{m_texts.m_text, &m_texts.m_textMade},
                                                                   {m_texts.m_moneyText, &m_texts.m_moneyMade},
                                                                   {m_texts.m_titleText, &m_texts.m_titleMade}};
    for (const auto& [buffer, made] : buffers) {
        // The address says which buffer it is, and the contents say whether the recipe still
        // describes it. A buffer filled without updating its recipe fails the second test and
        // falls through to the table and plain words.
        if (value == buffer && made->text == value) {
            part.kind = TextRecipe::Piece::Made;
            // The recipe is copied, so the piece stays valid after the buffer is formatted again.
            part.made = std::make_shared<const TextRecipe>(made->recipe);
            return part;
        }
    }
    uint32_t id = 0;
    if (controller_detail::tableTextId(m_texts.m_strings, value, id)) {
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
        // A string that is itself a made text gives up its own recipe here, rather than being
        // wrapped as the single part of another one.
        made.recipe = *part.made;
    } else {
        made.recipe.parts.push_back(std::move(part));
    }
    return made;
}

void GameController::noteShown(const char16_t* text) {
    // Dialogs pass titles they may not have set, so null and empty strings are dropped quietly.
    if (!text || !text[0]) return;
    MadeText made = madeOf(text);
    noteShown(std::move(made.recipe), std::move(made.text));
}

void GameController::noteShown(controller_detail::TextRecipe recipe, std::u16string text) {
    if (text.empty() || recipe.fixed()) return;
    // An entry with the same words is removed first, so each text is kept once, with its newest
    // recipe and at the back. Noting A again in A, B, C gives B, C, A. The comparison must come
    // before text is moved from.
    std::erase_if(m_texts.m_shownTexts, [&](const MadeText& t) { return t.text == text; });
    // New entries join at the back and the surplus over kShownTextsKept leaves from the front, so
    // the text noted longest ago is forgotten first.
    m_texts.m_shownTexts.push_back({std::move(recipe), std::move(text)});
    while (m_texts.m_shownTexts.size() > kShownTextsKept) m_texts.m_shownTexts.pop_front();
}

// For a text handed to the screens as a string object, where there is no character pointer to
// trace. The recipe is told once right away to get the words it is filed under.
void GameController::noteShownEntry(uint32_t id) {
    controller_detail::TextRecipe recipe;
    controller_detail::TextRecipe::Piece part;
    part.kind = controller_detail::TextRecipe::Piece::Entry;
    part.id = id;
    recipe.parts.push_back(part);
    ControllerTexts source(m_utils, m_texts.m_strings);
    std::u16string text = controller_detail::tell(recipe, source);
    noteShown(std::move(recipe), std::move(text));
}

void GameController::queueDialogTold(DialogInit& d, unsigned char force) {
    // The strings are noted before the dialog is queued, while the pointers in d still lead to the
    // buffers their recipes describe.
    for (const char16_t* text : {d.m_pTitle, d.m_pMessage, d.m_pPositiveTitle, d.m_pOkTitle, d.m_pNegativeTitle})
        noteShown(text);
    m_screens->queueDialog(d, force);
}

// Tells each kept recipe again and sends the screens pairs of old and new words in one batch.
// Texts that come out the same are left out, and no call is made if nothing changed.
void GameController::retellShownTexts() {
    if (!m_utils) return;
    ControllerTexts source(m_utils, m_texts.m_strings);
    std::vector<RetoldText> changed;
    for (MadeText& shown : m_texts.m_shownTexts) {
        std::u16string now = controller_detail::tell(shown.recipe, source);
        if (now == shown.text) continue;
        // The pair is built while shown.text still has the old words. Replacing them afterwards
        // makes the next change of language start from what the screens now show.
        changed.push_back({shown.text, now});
        shown.text = std::move(now);
    }
    if (!changed.empty() && m_screens) m_screens->retellTexts(changed);
}

// This and the next two methods send out whatever m_text holds, so formatText must come first.
// This one goes through addEventToLog, the next only adds a log line, and the last only floats the
// text over the board.
void GameController::logText(bool announce) {
    addEventToLog(m_texts.m_text, announce, -1);
}

void GameController::logTextOnly() {
    postLogLine(m_texts.m_text, -1);
}

void GameController::announceTextOnly() {
    postFloatingText(m_texts.m_text);
}

void GameController::queueMessageDialog(uint32_t titleId, const char16_t* message, EventHandler* handler, int32_t slot0,
                                        intptr_t data0) {
    DialogInit d;
    d.m_iKind = DialogInit::KindMessage;
    d.m_pTitle = tableText(m_texts.m_strings, titleId);
    d.m_pMessage = message;
    d.m_pHandler = handler;
    // When the dialog closes on its positive button, slot0 is the event meant for the handler and
    // data0 the value that goes with it.
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = slot0;
    d.m_aData[DialogInit::SlotPositiveClosed] = data0;
    queueDialogTold(d);
}

// Cards are numbered through both decks in one run. With 16 cards per deck, card 18 is deck 1,
// card 2.
void GameController::logCardDrawn(long card) {
    const long perDeck = m_game.getCardsPerDeck();
    // Also keeps the remainder below from dividing by zero.
    if (perDeck <= 0 || card < 0) return;
    const unsigned long deck = card >= perDeck ? 1 : 0;
    const unsigned long k = static_cast<unsigned long>(card % perDeck);
    // A card's text breaks its lines with "|": one line in the log.
    char16_t text[256];
    // Works on a copy, since the line breaks are replaced in place and the table's own string must
    // stay as it is.
    pellix::PxUString::strncpy(text, tableText(m_texts.m_strings, m_game.getStringForCard(deck, k)), 256);
    // A text that fills the buffer may be copied without its zero, and the loop below stops only
    // at one.
    text[255] = 0;
    for (char16_t* t = text; *t; ++t)
        if (*t == u'|') *t = u' ';
    formatText(kTextDrawsCard, getPlayerName(m_game.getCurrentPlayer()),
               tableText(m_texts.m_strings, m_game.getStringForDeck(deck, 1)), text);
    logTextOnly();
}
