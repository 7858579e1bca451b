// The event log: the ring of 36 lines and its rows, their spacing and place in the box, the auto-scroll and the
// touch that ends it, lines kept over unloads, the close button and keys, and the log block read and written.

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/events/ScreenEvents.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/ingame/EventLog.h"
#include "screens/ingame/EventLogBlock.h"
#include "screens/vUILabel.h"
#include "tests/screens/ingame/OverlayFixture.h"
#include "uikit/views/UIColor.h"

namespace {

using Testing::S;

// The helpers reach a line through line(i), where 0 is the oldest. Row gives null for a line that
// has no row, as while the views are unloaded, and Top and Bottom use its result unchecked, so
// they may be called only for lines shown in a loaded list.
class EventLogScreen : public Testing::Overlays {
protected:
    // The tests that call this in a loop, or twice, count on getting a log without lines each
    // time.
    EventLog* Log() { return Make<EventLog>("xibEventLog", "", 16); }
    static UIView* Row(EventLog* log, int i) {
        const EventLog::EventLogEntry* e = log->line(i);
        return e && e->m_pLabelView ? e->m_pLabelView->m_view : nullptr;
    }
    static float Top(EventLog* log, int i) { return Row(log, i)->frame->origin.y; }
    static float Bottom(EventLog* log, int i) {
        const CGRect f = Row(log, i)->frame;
        return f.origin.y + f.size.height;
    }
    // An absent line, a line without text and an empty text all read as "", so the tests check
    // lineCount() before they rely on a text.
    static std::string LineText(EventLog* log, int i) {
        const EventLog::EventLogEntry* e = log->line(i);
        return e && e->m_pText && e->m_pText->chars() ? e->m_pText->chars() : "";
    }
    // The numbers start at 1 again with each call, so a second call repeats the texts of the
    // first.
    static void AddLines(EventLog* log, int count, int player = 0) {
        for (int i = 1; i <= count; ++i) log->addEvent(S(("line " + std::to_string(i)).c_str()), player);
    }
};

TEST_F(EventLogScreen, TheRingKeepsTheLast36LinesOldestFirst) {
    struct Case {
        int added;
        int kept;
        const char* oldest;
        const char* newest;
    };
    const Case cases[] = {{1, 1, "line 1", "line 1"},
                          {36, 36, "line 1", "line 36"},
                          {37, 36, "line 2", "line 37"},
                          {40, 36, "line 5", "line 40"},
                          {80, 36, "line 45", "line 80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        EventLog* log = Log();
        AddLines(log, c.added);
        ASSERT_EQ(log->lineCount(), c.kept);
        EXPECT_EQ(LineText(log, 0), c.oldest);
        EXPECT_EQ(LineText(log, c.kept - 1), c.newest);
        // Only the lines held have a row in the list, stacked oldest at the top.
        EXPECT_EQ(log->m_pLogScrollView->subviewCount(), c.kept);
        // All lines are player 0's, so each row starts exactly where the one above ends.
        for (int i = 1; i < c.kept; ++i) EXPECT_FLOAT_EQ(Top(log, i), Bottom(log, i - 1)) << i;
    }
}

TEST_F(EventLogScreen, APlayerChangeLeaves22PointsAndAClearedLogStartsWithoutAGap) {
    EventLog* log = Log();
    const int players[] = {0, 0, 1, 1, 3, 0};
    for (int p : players) log->addEvent(S("a line"), p);
    // Entry i - 1 is the space between rows i - 1 and i. From players 0, 0, 1, 1, 3, 0 the changes
    // 0 to 1, 1 to 3 and 3 to 0 give 22 each, and the two repeats give 0.
    const float gaps[] = {0, 22, 0, 22, 22};
    for (int i = 1; i < 6; ++i) EXPECT_FLOAT_EQ(Top(log, i) - Bottom(log, i - 1), gaps[i - 1]) << i;
    log->clearEvents();
    EXPECT_EQ(log->lineCount(), 0);
    EXPECT_EQ(log->m_pLogScrollView->subviewCount(), 0);
    log->addEvent(S("after the clear"), 2);
    log->addEvent(S("same player"), 2);
    EXPECT_FLOAT_EQ(Top(log, 1), Bottom(log, 0));
}

// Rows are used again as the ring turns, for lines of other lengths: a row's text starts at the row's top and ends
// within it whatever the row held before, so that no line reaches into the next and the dot stands by the first.
TEST_F(EventLogScreen, AWrappedLineKeepsWithinItsRowAndItsDotByItsFirstLineAsTheRowsAreUsedAgain) {
    EventLog* log = Log();
    const std::string rent =
        "pays Player 4 rent for Quarry Hill, Juniper Gardens, Kingfisher Terrace, Mayfly Quay and Harbour Row.";
    for (int i = 0; i < 50; ++i) {
        const std::string text = i % 3 == 0   ? "Player " + std::to_string(i % 4 + 1) + " " + rent
                                 : i % 3 == 1 ? "Event " + std::to_string(i) + " moves on."
                                              : "Player 2 " + rent + " Then " + rent;
        log->addEvent(S(text.c_str()), i % 2);
    }
    ASSERT_EQ(log->lineCount(), 36);
    int wrapped = 0;
    for (int i = 0; i < log->lineCount(); ++i) {
        SCOPED_TRACE(LineText(log, i));
        EventLogLabelView* row = log->line(i)->m_pLabelView;
        vUILabel* label = row->m_pEntryLabel;
        const CGRect r = row->m_view->frame, l = label->frame, dot = row->m_pBulletView->frame;
        const int lines = label->getNumLines();
        wrapped += lines > 1;
        // The label centres its text, so half the height left over lies above it: a text of 40 in
        // a label of 60 starts at 10. A negative top would mean a text taller than its row.
        const float text = label->getTextHeight(), top = (l.size.height - text) / 2;
        EXPECT_FLOAT_EQ(l.origin.y, 0);
        EXPECT_FLOAT_EQ(l.size.height, r.size.height);
        EXPECT_GE(top, 0);
        const float middle = dot.origin.y + dot.size.height / 2;
        EXPECT_GE(middle, top);
        // The dot's middle must fall within the first line: three lines of 60 points in all,
        // starting at 5, allow 5 to 25. Counting at least one line keeps the division from being
        // by zero.
        EXPECT_LE(middle, top + text / float(lines > 0 ? lines : 1));
        if (i > 0) {
            EXPECT_GE(Top(log, i), Bottom(log, i - 1));
        }
    }
    // Of the 36 lines kept, 24 carry the long rent text. If few of them wrapped, the checks above
    // would pass without having tried a wrapped line.
    EXPECT_GE(wrapped, 20);
}

TEST_F(EventLogScreen, AShortLogSitsOnTheBoxsBottomEdgeALongOneKeepsItsNewestLineInView) {
    EventLog* log = Log();
    QuorvaneScrollView* list = log->m_pLogScrollView;
    const float box = list->frame->size.height;
    ASSERT_FLOAT_EQ(box, 220);
    log->addEvent(S("one"), 0);
    // Content shorter than the box is pushed down, so the newest line ends at 220 and the empty
    // space is above.
    EXPECT_FLOAT_EQ(Bottom(log, 0), box);
    log->addEvent(S("two"), 1);
    EXPECT_FLOAT_EQ(Bottom(log, 1), box);
    EXPECT_FLOAT_EQ(Top(log, 1) - Bottom(log, 0), 22);
    EXPECT_FLOAT_EQ(list->contentOffset().y, 0);
    // These ten lines are player 1's, like "two" before them, so the only gap in the list is the
    // one after "one".
    AddLines(log, 10, 1);
    const float content = Bottom(log, log->lineCount() - 1) - Top(log, 0);
    ASSERT_GT(content, box);
    // Once the content is taller than the box there is no space left above it, and the first row
    // starts at 0.
    EXPECT_FLOAT_EQ(Top(log, 0), 0);
    EXPECT_FLOAT_EQ(list->contentSize->height, content);
    // The offset is what doesn't fit. With one-line rows of 35 points, 12 rows and one gap make
    // 442, so the list stands at 222.
    EXPECT_FLOAT_EQ(list->contentOffset().y, content - box);
}

TEST_F(EventLogScreen, ATouchOnTheListEndsTheAutoScrollUntilTheNextLoad) {
    EventLog* log = Log();
    QuorvaneScrollView* list = log->m_pLogScrollView;
    AddLines(log, 12);
    const float before = list->contentOffset().y;
    // The list must have scrolled already, or an offset that stays the same would prove nothing.
    ASSERT_GT(before, 0);
    // The list tells its delegate of the touch.
    ASSERT_EQ(list->m_scrollDelegate, static_cast<QuorvaneScrollViewDelegate*>(log));
    // The delegate is called directly, which stands for the touch without sending one through the
    // views.
    list->m_scrollDelegate->scrollViewTouched();
    AddLines(log, 3);
    // Three more rows make the content longer, yet the list stays where the reader left it.
    EXPECT_FLOAT_EQ(list->contentOffset().y, before);
    EXPECT_FALSE(log->autoScrolls());
    log->unloadViews();
    log->loadViews();
    EXPECT_TRUE(log->autoScrolls());
    // Unloading drops the list, so the old pointer must not be used after it; the loaded views
    // bring another one.
    list = log->m_pLogScrollView;
    const float content = Bottom(log, log->lineCount() - 1) - Top(log, 0);
    log->addEvent(S("next"), 0);
    // "next" is the same player's, so it adds one row of 35 and no gap. With 15 such rows before
    // it the offset is 525 + 35 - 220 = 340.
    EXPECT_FLOAT_EQ(list->contentOffset().y, content + 35 - 220);
}

TEST_F(EventLogScreen, LinesAddedWhileUnloadedAppearStackedWithTheirGapsOnTheNextLoad) {
    EventLog* log = Log();
    log->addEvent(S("loaded"), 0);
    log->unloadViews();
    EXPECT_EQ(log->m_pLogScrollView, nullptr);
    // With no list to put a row in, the log keeps just the text and the player; the load makes the
    // rows from them.
    log->addEvent(S("unloaded, same player"), 0);
    log->addEvent(S("unloaded, other player"), 1);
    log->loadViews();
    ASSERT_EQ(log->m_pLogScrollView->subviewCount(), 3);
    EXPECT_FLOAT_EQ(Top(log, 1), Bottom(log, 0));
    EXPECT_FLOAT_EQ(Top(log, 2) - Bottom(log, 1), 22);
    // Three rows and one gap are shorter than the box, so the loaded list is pushed down to the
    // bottom edge just as one filled line by line.
    EXPECT_FLOAT_EQ(Bottom(log, 2), 220);
}

TEST_F(EventLogScreen, TheCloseButtonAsksForTheCloseButNotWhileTheLogAnimatesTheKeysAlways) {
    EventLog* log = Log();
    log->show();
    // One frame starts the animation without ending it; the button's press below has to fall
    // within it.
    Frame();
    ASSERT_TRUE(log->isAnimating());
    log->m_pCloseButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(ui.Ids().empty());
    log->hardwareKeyPressed(8);
    log->hardwareKeyPressed(5);
    // The two keys together post a single 10318, so one of them asks for the close even during the
    // animation and the other posts nothing.
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10318});
    Settle(log);
    // The events so far are dropped, so that the two expected below are the button's and key 16's,
    // one each.
    ui.Clear();
    log->m_pCloseButton->doPerformControlEvents(UIControlEventTouchUpInside);
    log->hardwareKeyPressed(16);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10318, 10318}));
    EXPECT_FALSE(log->touchesEnded(nullptr, nullptr));
}

// --- the block ---

std::vector<uint8_t> Words(std::initializer_list<int64_t> words) {
    // The words come as int64_t so that -1 and 2^31 fit in one list. The cast keeps the low 32
    // bits, lowest byte first: -1 becomes FF FF FF FF and 2^31 becomes 00 00 00 80.
    std::vector<uint8_t> out;
    for (int64_t w : words)
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(uint32_t(w) >> (8 * b)));
    return out;
}

void Append(std::vector<uint8_t>& block, const std::string& text) {
    block.insert(block.end(), text.begin(), text.end());
}

// One line as it stands in a block with the head: the length in bytes, the text without an ending
// zero, then the player. "first" with player 2 takes 4 + 5 + 4 = 13 bytes.
std::vector<uint8_t> HeadedLine(const std::string& text, int32_t player) {
    std::vector<uint8_t> b = Words({int64_t(text.size())});
    Append(b, text);
    const std::vector<uint8_t> p = Words({player});
    b.insert(b.end(), p.begin(), p.end());
    return b;
}

TEST_F(EventLogScreen, TheReaderTakesWellFormedBlocksAndRefusesDamagedOnesLeavingTheLogEmpty) {
    // The head is the word -1 and the version 1, and the count of lines follows. With lines of 13
    // and 14 bytes this block is 39 long.
    std::vector<uint8_t> two = Words({-1, 1, 2});
    for (const auto& l : {HeadedLine("first", 2), HeadedLine("second", -1)}) two.insert(two.end(), l.begin(), l.end());
    // Without the head the first word is the count itself, and no player follows the text: 4 + 4 +
    // 4 = 12 bytes.
    std::vector<uint8_t> headless = Words({1, 4});
    Append(headless, "rent");
    std::vector<uint8_t> truncated = two;
    // The cut leaves one byte of the last player's word, so the first line is whole and the reader
    // must still give up both.
    truncated.resize(two.size() - 3);
    // Apart from its length this block is well formed, with its text and player all there, so only
    // the limit of 1024 can refuse it.
    std::vector<uint8_t> longText = Words({-1, 1, 1, 1025});
    Append(longText, std::string(1025, 'x'));
    const std::vector<uint8_t> tail = Words({0});
    longText.insert(longText.end(), tail.begin(), tail.end());
    // The same shape with one byte less is the longest text taken.
    std::vector<uint8_t> atLimit = Words({-1, 1, 1, 1024});
    Append(atLimit, std::string(1024, 'y'));
    atLimit.insert(atLimit.end(), tail.begin(), tail.end());
    // A count of 2^31 turns negative in a signed 32-bit integer. One real line follows it, so the
    // block isn't refused merely for ending after the count.
    std::vector<uint8_t> huge = Words({-1, 1, int64_t(1) << 31});
    const std::vector<uint8_t> some = HeadedLine("x", 0);
    huge.insert(huge.end(), some.begin(), some.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        int32_t read;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"empty with the head", Words({-1, 1, 0}), 12, {}},
        {"empty without the head", Words({0}), 4, {}},
        {"two lines", two, int32_t(two.size()), {"first", "second"}},
        {"without the head", headless, 12, {"rent"}},
        {"a text of 1024 bytes", atLimit, int32_t(atLimit.size()), {std::string(1024, 'y')}},
        {"truncated", truncated, -1, {}},
        {"L = 1025", longText, -1, {}},
        {"N = 2^31", huge, -1, {}},
        {"an unknown version", Words({-1, 2, 0}), -1, {}},
        {"no count after the head", Words({-1, 1}), -1, {}},
        {"nothing", {}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog* log = Log();
        // This line must be gone after the load whether the block is taken or refused: a load
        // replaces the log and never adds to it.
        log->addEvent(S("before"), 0);
        EXPECT_EQ(log->loadFromBuffer(c.block.data(), c.block.size()), c.read);
        ASSERT_EQ(log->lineCount(), int(c.texts.size()));
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(LineText(log, int(i)), c.texts[i]);
    }
}

// The controller hands a loaded game's block to the screen manager, which gives it to its log screen while that
// screen's views are still unloaded: the lines show as rows when the log is next shown.
TEST_F(EventLogScreen, ASavedLogHandedToTheScreenManagerShowsWhenTheLogOpens) {
    UIManager* manager = ManagerWithPack();
    manager->loadView(UIManager::kSlotEventLog);
    auto* log = dynamic_cast<EventLog*>(manager->getScreen(UIManager::kSlotEventLog));
    ASSERT_NE(log, nullptr);
    std::vector<uint8_t> block = Words({-1, 1, 2});
    for (const auto& l : {HeadedLine("bought a deed", 0), HeadedLine("paid rent", 1)})
        block.insert(block.end(), l.begin(), l.end());
    // The return value is the number of bytes taken, here the whole block: 12 for the head and
    // count, then 21 and 17 for the lines.
    EXPECT_EQ(manager->loadEventLog(reinterpret_cast<const char*>(block.data()), block.size()), int32_t(block.size()));
    // Showing the log loads its views, and only then is there a list to hold the two rows.
    manager->handleEvent(ScreenEvents::kShowEventLog, 0);
    ASSERT_NE(log->m_pLogScrollView, nullptr);
    ASSERT_EQ(log->lineCount(), 2);
    EXPECT_EQ(LineText(log, 0), "bought a deed");
    EXPECT_EQ(log->line(1)->m_nPlayer, 1);
    EXPECT_EQ(log->m_pLogScrollView->subviewCount(), 2);
    // A refused block leaves the log empty.
    EXPECT_EQ(manager->loadEventLog(reinterpret_cast<const char*>(block.data()), block.size() - 1), -1);
    EXPECT_EQ(log->lineCount(), 0);
    // The manager is reached through static calls, so it is taken down here and not left to later
    // tests. The log pointer isn't used after this.
    UIManager::destroy();
}

TEST_F(EventLogScreen, AHeadlessBlocksLinesHaveNoPlayerAndShowTheNeutralColour) {
    // The count, then two lines of a length and a text each: 4 + 7 + 7 = 18 bytes.
    std::vector<uint8_t> block = Words({2, 3});
    Append(block, "one");
    const std::vector<uint8_t> second = Words({3});
    block.insert(block.end(), second.begin(), second.end());
    Append(block, "two");
    EventLog* log = Log();
    ASSERT_EQ(log->loadFromBuffer(block.data(), block.size()), int32_t(block.size()));
    ASSERT_EQ(log->lineCount(), 2);
    UIResources* resources = UIResources::resources();
    // The neutral colour is the one the resources give for player -1, or white where there are no
    // resources.
    UIColor* neutral = resources ? resources->getPlayerColor(-1) : UIColor::whiteColor;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(log->line(i)->m_nPlayer, -1);
        EXPECT_EQ(static_cast<UIColor*>(log->line(i)->m_pLabelView->m_pBulletView->backgroundColor), neutral);
    }
    // No player change between them: no gap.
    EXPECT_FLOAT_EQ(Top(log, 1), Bottom(log, 0));
}

TEST_F(EventLogScreen, TheWriterCutsAtACharacterAndWhatItWritesReadsBack) {
    EventLog* log = Log();
    std::vector<uint8_t> empty(64);
    // An empty log still writes its head and a count of 0, and the result is the bytes written,
    // not the room given.
    EXPECT_EQ(log->saveToBuffer(empty.data(), empty.size()), 12);
    EXPECT_EQ(std::vector<uint8_t>(empty.begin(), empty.begin() + 12), Words({-1, 1, 0}));

    // 1023 bytes, then a two-byte character that would end past 1024.
    const std::string longText = std::string(1023, 'a') + "\xC3\xA9" + "tail";
    log->addEvent(S(longText.c_str()), 1);
    log->addEvent(S("short"), 3);
    std::vector<uint8_t> block(EventLogBlock::kMaxBlockBytes);
    const int32_t written = log->saveToBuffer(block.data(), block.size());
    ASSERT_EQ(written, 12 + (4 + 1023 + 4) + (4 + 5 + 4));
    // With one byte too few the writer refuses outright and doesn't leave out a line to fit.
    EXPECT_EQ(log->saveToBuffer(block.data(), size_t(written) - 1), -1);

    EventLog* copy = Log();
    ASSERT_EQ(copy->loadFromBuffer(block.data(), size_t(written)), written);
    ASSERT_EQ(copy->lineCount(), 2);
    // The two-byte character would take bytes 1024 and 1025, so it is dropped whole, and "tail"
    // goes with it although a byte was still free.
    EXPECT_EQ(LineText(copy, 0), std::string(1023, 'a'));
    EXPECT_EQ(copy->line(0)->m_nPlayer, 1);
    EXPECT_EQ(LineText(copy, 1), "short");
    EXPECT_EQ(copy->line(1)->m_nPlayer, 3);

    struct Cut {
        std::string text;
        size_t max, expected;
    };
    // The cut moves back to the start of a character it would split: two bytes of "a" and a
    // two-byte character leave 1, and two bytes of a three-byte character leave 0. Where the limit
    // falls between characters nothing is lost.
    const Cut cuts[] = {{"abc", 2, 2}, {"a\xC3\xA9", 2, 1}, {"\xE2\x82\xAC", 2, 0}, {"\xE2\x82\xAC", 3, 3}};
    for (const Cut& c : cuts)
        EXPECT_EQ(EventLogBlock::CutAtCharacter(c.text.data(), c.text.size(), c.max), c.expected) << c.text;
}

}  // namespace
