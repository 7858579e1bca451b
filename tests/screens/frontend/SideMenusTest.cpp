// The side menus over their real layouts: the network menus' kept choice, the lobby's host list, the load
// screen's slots and replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/strings/StringPackWriter.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/ChatPacket.h"
#include "screens/IControllerServices.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/frontend/BluetoothMenu.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/Lobby.h"
#include "screens/frontend/LobbyButton.h"
#include "screens/frontend/Options.h"
#include "screens/frontend/SaveSlotButton.h"
#include "screens/frontend/WiFiMenu.h"
#include "screens/ingame/Chat.h"
#include "screens/ingame/HelpAndAbout.h"
#include "screens/vUILabel.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "tests/support/TempFolder.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::RecordingQueue;
using Testing::S;

// A null label, a null text and a text without characters all come out as an empty string, so a
// check on a missing label fails with a readable difference instead of crashing the run.
std::string Text(vUILabel* label) {
    Kestrin::dString* text = label ? label->_get_text() : nullptr;
    return text && text->chars() ? text->chars() : "";
}

// The result of ids() is dropped on purpose: the call is made for its effect of bringing what is
// still queued into posted, which the loop then reads. Without it a message queued since the last
// look would be missing from the pairs.
std::vector<std::pair<uint32_t, intptr_t>> Posted(RecordingQueue& q) {
    q.ids();
    std::vector<std::pair<uint32_t, intptr_t>> out;
    for (const auto& p : q.posted) out.push_back({p.id, p.param});
    return out;
}

// The base fixture of the screen tests below. Its two helpers carry a screen past its opening and
// closing animations, because these screens answer differently while they move: several replies
// are held back until the scale-out has ended, and the load screen ignores presses during its
// show.
class SideMenus : public Testing::ScreensHarness {
protected:
    // Shows the screen, lets the show end, then the test's presses, then hides it to its end.
    template <class T>
    void ShowThen(T* screen) {
        screen->show();
        Step(0.5);
    }
    void HideToEnd(BaseViewController* screen) {
        // hide() only starts the scale-out. The step of 0.4 takes it to its end, where the closing
        // messages are posted, so a test that looks at those messages has to let this time pass
        // first.
        screen->hide();
        Step(0.4);
    }
};

// --- the network menus ---

TEST_F(SideMenus, ANetworkMenuHandsOnOnlyItsLastChoiceOnceClosed) {
    using Posts = std::vector<std::pair<uint32_t, intptr_t>>;
    // One run of a menu: the state it is given, the buttons pressed in order, and the messages
    // expected in the two queues as id and parameter. The lists are compared whole, so an extra,
    // missing or reordered message fails the case.
    struct Case {
        const char* name;
        bool bluetooth;
        // The first flag makes reconnecting possible and the second says that saves exist. With
        // {0, 1} a press on load reaches the game as 10164 and 10165; with {0, 0} the presses on
        // load and reconnect leave nothing but the closing message 10038.
        WiFiMenuState state;
        std::vector<int> presses;  // 0 reconnect, 1 load, 2 host, 3 join, 4 back
        Posts ui, game;
    };
    // In the first row host and join are both pressed: each asks for the hide at once with its own
    // 10037, then 10038 reports the close, and 10052 for join follows alone, because the later
    // choice replaced the earlier one. The load rows differ in the parameter of 10164, which is 1
    // for the local network and 2 for Bluetooth.
    const Case cases[] = {
        {"wifi host then join", false, {1, 1}, {2, 3}, {{10037, 0}, {10037, 0}, {10038, 0}, {10052, 0}}, {}},
        {"wifi load", false, {0, 1}, {1}, {{10037, 0}, {10038, 0}}, {{10164, 1}, {10165, 0}}},
        {"wifi reconnect", false, {1, 0}, {0}, {{10037, 0}, {10038, 0}, {10069, 0}}, {}},
        {"wifi disabled load and reconnect", false, {0, 0}, {1, 0}, {{10038, 0}}, {}},
        {"wifi back", false, {0, 0}, {4}, {{10037, 0}, {10038, 0}, {10035, 0}}, {}},
        {"bluetooth load", true, {0, 1}, {1}, {{10041, 0}, {10042, 0}}, {{10164, 2}, {10165, 0}}},
        {"bluetooth join then back", true, {0, 0}, {3, 4}, {{10041, 0}, {10041, 0}, {10042, 0}, {10039, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both queues belong to the fixture and live through the whole loop, so what the previous
        // case posted has to go before this one is compared.
        ui.posted.clear();
        game.posted.clear();
        BaseViewController* screen;
        std::vector<QuorvaneButton*> buttons;
        if (c.bluetooth) {
            auto* menu = Make<BluetoothMenu>(UIManager::kSlotBluetoothMenu, "xibBluetoothMenu");
            // This menu takes just the saves flag; the reconnect flag of the case plays no part in
            // it.
            menu->setBluetoothMenuData(c.state.m_bSavesPresent);
            // The null keeps place 0 for reconnect, which this menu's list has no button for, so
            // the press numbers mean the same in both menus. A Bluetooth case must therefore not
            // list press 0, or the loop below would call through the null.
            buttons = {nullptr, menu->m_loadGameButton, menu->m_hostButton, menu->m_joinButton, menu->m_returnButton};
            screen = menu;
        } else {
            auto* menu = Make<WiFiMenu>(UIManager::kSlotWiFiMenu, "xibWiFiMenu", "xibWiFiMenuL");
            menu->setWiFiMenuData(c.state);
            EXPECT_EQ(int(menu->m_loadGameButton->m_enabled), int(c.state.m_bSavesPresent));
            // A reconnect that is not possible shows as a label at half strength, while the load
            // button is checked through its enabled member.
            EXPECT_FLOAT_EQ(float(menu->m_reconnectLabel->alpha), c.state.m_bCanReconnect ? 1.0f : 0.5f);
            buttons = {menu->m_reconnectButton, menu->m_loadGameButton, menu->m_hostButton, menu->m_joinButton,
                       menu->m_returnButton};
            screen = menu;
        }
        ShowThen(screen);
        // The presses come through the buttons' own wiring, as a touch would send them.
        for (int p : c.presses) buttons[size_t(p)]->doPerformControlEvents(UIControlEventTouchUpInside);
        // Before the hide the game queue has to be empty. A load choice that went out at the press
        // would reach the game while the menu is still on screen.
        EXPECT_TRUE(game.ids().empty());
        HideToEnd(screen);
        EXPECT_EQ(Posted(ui), c.ui);
        EXPECT_EQ(Posted(game), c.game);
    }
}

// The frame is taken before and after a turn to orientation 3, and the host button's origin has to
// be the same. The assertion on the button comes first because the frame is read through that
// pointer.
TEST_F(SideMenus, TheLocalNetworkMenuWithoutALandscapeLayoutKeepsItsFramesWhenTurned) {
    auto* menu = Make<WiFiMenu>(UIManager::kSlotWiFiMenu, "xibWiFiMenu", "xibWiFiMenuL");
    ASSERT_NE(menu->m_hostButton, nullptr);
    const CGRect before = menu->m_hostButton->frame;
    menu->changeOrientation(3);
    const CGRect after = menu->m_hostButton->frame;
    EXPECT_EQ(std::tuple(before.origin.x, before.origin.y), std::tuple(after.origin.x, after.origin.y));
    // Reloading wires the buttons once: one press, one hide request.
    menu->unloadViews();
    menu->loadViews();
    // The second call finds the views already loaded. If it connected the buttons again, the
    // single press below would post 10037 twice and the comparison with a one-element list would
    // fail.
    menu->loadViews();
    ui.posted.clear();
    menu->m_hostButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10037});
}

// --- the lobby ---

class LobbyTest : public SideMenus {
protected:
    // Type 1 lists Bluetooth hosts and type 0 those of the local network. The type decides which
    // of the two refresh calls fills the list, and whether the info label is seen: it is shown for
    // type 1 and hidden for type 0.
    Lobby* MakeLobby(int type) {
        Lobby* lobby = Make<Lobby>(UIManager::kSlotLobby, "xibLobby");
        lobby->show();
        lobby->initLobby(type);
        return lobby;
    }
    // Reports one host as the Bluetooth search does, a change at a time. Change 0 adds an entry
    // with an identifier and a name; the lobby keeps both, in arrays that run in parallel.
    static void Found(Lobby* lobby, const char* id, const char* name) {
        LobbyData_Bluetooth change;
        change.m_iChange = 0;
        change.m_pHostId = S(id);
        change.m_pHostName = S(name);
        lobby->refreshDataFromBluetooth(change);
    }
    // Change 1 takes a host away. The record carries no name here, since the entry is found by its
    // identifier alone.
    static void Lost(Lobby* lobby, const char* id) {
        LobbyData_Bluetooth change;
        change.m_iChange = 1;
        change.m_pHostId = S(id);
        lobby->refreshDataFromBluetooth(change);
    }
    // Reads the names from the labels on screen rather than from the lobby's data, in array order.
    // The loop stops at m_numHosts because the places after it hold null once a host has been
    // removed.
    static std::vector<std::string> Names(Lobby* lobby) {
        std::vector<std::string> out;
        for (int i = 0; i < lobby->m_numHosts; ++i) out.push_back(Text(lobby->m_apHostButtons[i]->m_nameLabel));
        return out;
    }
    static float ContentHeight(Lobby* lobby) { return CGSize(lobby->m_hostScrollView->contentSize).height; }
};

TEST_F(LobbyTest, ALostBluetoothHostClosesUpTheListAndReleasesItsIdentifier) {
    Lobby* lobby = MakeLobby(1);
    EXPECT_EQ(int(lobby->m_infoLabel->hidden), 0);
    Found(lobby, "id1", "Host 1");
    Found(lobby, "id2", "Host 2");
    Found(lobby, "id3", "Host 3");
    ASSERT_EQ(Names(lobby), (std::vector<std::string>{"Host 1", "Host 2", "Host 3"}));
    // The height of one entry is measured from the loaded layout, so the expected positions hold
    // for whatever row height the layout gives.
    const float entry = CGRect(lobby->m_apHostButtons[0]->m_view->frame).size.height;
    EXPECT_FLOAT_EQ(ContentHeight(lobby), 3 * entry);
    // The third entry sits below the second.
    EXPECT_FLOAT_EQ(CGRect(lobby->m_apHostButtons[2]->m_view->frame).origin.y, 2 * entry);

    // An identifier that is not in the list has to leave the count alone. A removal that lowered
    // the count without finding a match would show 2 here.
    Lost(lobby, "nobody");
    EXPECT_EQ(lobby->m_numHosts, 3);
    // Removing the middle one of three moves the third into its place: id3 goes from index 2 to
    // index 1, and index 2 becomes null in both the identifier and the button array. The content
    // height shrinks with it from three entries to two.
    Lost(lobby, "id2");
    EXPECT_EQ(Names(lobby), (std::vector<std::string>{"Host 1", "Host 3"}));
    EXPECT_STREQ(lobby->m_apHostIds[1]->chars(), "id3");
    EXPECT_EQ(lobby->m_apHostIds[2], nullptr);
    EXPECT_EQ(lobby->m_apHostButtons[2], nullptr);
    EXPECT_FLOAT_EQ(ContentHeight(lobby), 2 * entry);

    // Choosing the second entry picks the host that moved into it.
    Press(lobby, "action", lobby->m_apHostButtons[1]);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10057});
    // For Bluetooth the chosen host is given as its identifier. The press came from the button now
    // at index 1, so id3 shows that the buttons and the identifiers moved up together.
    auto* chosen = lobby->getSelectedHostInfo();
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->chars(), "id3");

    // The list is emptied from its first entry, so the remaining one has to move up once more
    // before it is removed itself. At zero hosts nothing is left to scroll.
    Lost(lobby, "id1");
    Lost(lobby, "id3");
    EXPECT_EQ(lobby->m_numHosts, 0);
    EXPECT_FLOAT_EQ(ContentHeight(lobby), 0);
}

TEST_F(LobbyTest, TheListStopsAtThirtyTwoHostsWhateverTheRecordClaims) {
    Lobby* bluetooth = MakeLobby(1);
    // The 33rd host is one more than the list holds and has to be dropped, leaving the count at 32
    // and the arrays unwritten past their end.
    for (int i = 0; i < 33; ++i) Found(bluetooth, ("id" + std::to_string(i)).c_str(), "h");
    EXPECT_EQ(bluetooth->m_numHosts, 32);
    bluetooth->unloadViews();

    Lobby* local = MakeLobby(0);
    EXPECT_EQ(int(local->m_infoLabel->hidden), 1);
    // The claimed counts give 3, 32, 0 and 0 entries: 40 is cut to the limit and a negative count
    // is taken as an empty list. The lobby stays the same throughout, so each record also has to
    // replace the longer or shorter list before it.
    for (int count : {3, 40, -5, 0}) {
        SCOPED_TRACE(count);
        LobbyData_WiFi hosts;
        for (int i = 0; i < LobbyData_WiFi::kMaxHosts; ++i)
            hosts.m_apHosts[i] =
                Kestrin::dString::_alloc_impl()->initWithCString(("Host " + std::to_string(i)).c_str());
        // The record is filled with kMaxHosts real names whatever count it is about to claim, so
        // the lobby can read up to its limit without meeting an empty place.
        hosts.m_iCount = count;
        local->refreshDataFromTCP(hosts);
        EXPECT_EQ(local->m_numHosts, count < 0 ? 0 : std::min(count, 32));
        hosts.m_iCount = LobbyData_WiFi::kMaxHosts;  // the record gives back every name it holds
    }
    // A local list while the lobby lists Bluetooth hosts is ignored.
    local->initLobby(1);
    LobbyData_WiFi one;
    one.m_apHosts[0] = Kestrin::dString::_alloc_impl()->initWithCString("x");
    one.m_iCount = 1;
    local->refreshDataFromTCP(one);
    EXPECT_EQ(local->m_numHosts, 0);
}

TEST_F(LobbyTest, ALocalChoiceKeepsNoHostAndBackPostsItsReturnBeforeTheUnload) {
    Lobby* lobby = MakeLobby(0);
    LobbyData_WiFi hosts;
    hosts.m_apHosts[0] = Kestrin::dString::_alloc_impl()->initWithCString("Kitchen");
    hosts.m_iCount = 1;
    lobby->refreshDataFromTCP(hosts);
    ASSERT_EQ(Names(lobby), std::vector<std::string>{"Kitchen"});
    // The entry's own button reaches the lobby through the entry.
    lobby->m_apHostButtons[0]->m_button->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10057});
    // A host on the local network comes with a name and no identifier, so the selection has
    // nothing to return and gives null, although the press itself posted 10057 just as a Bluetooth
    // choice does.
    EXPECT_EQ(lobby->getSelectedHostInfo(), nullptr);
    // Drops the 10057 of the choice, so the lists below begin with the press on back. No time has
    // passed since the lobby was shown, which means that this press falls into the running show.
    ui.posted.clear();
    // Back during the show still counts; the return waits for the scale-out.
    lobby->m_returnButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10061});
    Step(0.5);
    HideToEnd(lobby);
    // 10061 went out with the press; 10062 and 10065 are added by the end of the hide, in that
    // order. The whole list is compared, so a return posted too early or twice would fail.
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10061, 10062, 10065}));
}

TEST_F(LobbyTest, AnEntryGivenItsOwnTextKeepsItAndAPressWithoutSelectorDoesNothing) {
    Lobby* lobby = MakeLobby(1);
    Found(lobby, "a", "Alpha");
    LobbyButton* entry = lobby->m_apHostButtons[0];
    // The entry is handed the very string it already holds. A setter that released the old text
    // before keeping the new one would be left with a dead object, so the order inside setText
    // matters.
    entry->setText(entry->getText());
    EXPECT_STREQ(entry->getText()->chars(), "Alpha");
    // A delegate without a selector is a valid state for an entry. The press must then end
    // quietly: no call is made and nothing is posted.
    entry->setDelegate(lobby, nullptr);
    entry->buttonPressed(nullptr);
    EXPECT_TRUE(ui.ids().empty());
}

// --- the load-game screen ---

class LoadGameTest : public SideMenus {
protected:
    // The date line is written in local time, so the zone is fixed to UTC to make the expected
    // texts the same on any machine. tzset() is what makes the C library take up the changed
    // variable.
    void SetUp() override {
        SideMenus::SetUp();
        const char* tz = std::getenv("TZ");
        m_tz = tz ? tz : "";
        // An unset TZ and an empty one mean different things to the C library, so whether it was
        // set is kept apart from its value, and the teardown can put back exactly what was there.
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        // Message 10173 carries a LoadGameData made on the heap, and no controller runs here to
        // take it over, so the teardown deletes it. A test that clears game.posted after a press
        // on a save would lose the pointer before this loop sees it.
        game.ids();
        for (const auto& p : game.posted)
            if (p.id == 10173) delete reinterpret_cast<LoadGameData*>(p.param);
        SideMenus::TearDown();
    }
    // A record of n saves over metadata the test owns, ids 100 + k, kind k % 5.
    SaveGameSlotData* Slots(int n) {
        // The screen gets this record as a raw pointer and the test does not delete it afterwards.
        // The metadata is different: the record merely points at it and m_meta owns it.
        auto* record = new SaveGameSlotData();
        record->m_iCount = n;
        // Twenty is the number of places filled at most, whatever n is, while m_iCount keeps the
        // number asked for.
        for (int k = 0; k < n && k < 20; ++k) {
            // Each call adds new objects to m_meta. They are held through unique_ptr, so the
            // objects stay where they are when the vector grows, and the pointers in earlier
            // records remain good until m_meta is cleared.
            m_meta.push_back(std::make_unique<SaveGameMgr::MetaData>(100 + k, SaveGameMgr::SaveGameTp(k % 5)));
            m_meta.back()->m_saveTime = 1700000000.0 + 3600.0 * k;
            // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which the details line shows as "1
            // h 2 min". The players run 2, 3, 4 and start over, so slot 0 reads "2 players".
            m_meta.back()->m_gameTime = 3725;
            m_meta.back()->m_players = int8_t(2 + k % 3);
            record->m_apSlots[k] = m_meta.back().get();
        }
        return record;
    }
    // The event both fills the slots and starts the show. The step then takes the screen past that
    // show, as a press before its end would be ignored.
    LoadGame* Shown(int n) {
        auto* screen = Make<LoadGame>(UIManager::kSlotLoadGame, "xibLoadGame");
        screen->processEventShowGameLoad(Slots(n));
        Step(0.5);
        return screen;
    }
    std::vector<std::unique_ptr<SaveGameMgr::MetaData>> m_meta;
    std::string m_tz;
    bool m_hadTz = false;
};

TEST_F(LoadGameTest, TheDateLineIsGlibcStrftimeOfTheLocalTime) {
    // The times sit on the edges of the clock and the calendar. 43199 is one second before noon
    // and still AM, 46800 is 01:00 PM, 1709251199 is the last second of 29 February 2024,
    // 951782400 the first of 29 February 2000, and 4294967295 lies in 2106, beyond a signed 32-bit
    // time.
    for (double t : {0.0, 43200.0, 43199.0, 46800.0, 1700000000.0, 1709251199.0, 951782400.0, 4294967295.0}) {
        SCOPED_TRACE(t);
        const time_t tt = time_t(t);
        tm local{};
        localtime_r(&tt, &local);
        char expected[64] = {};
        std::strftime(expected, sizeof expected, "%b %d, %Y %I:%M %p", &local);
        EXPECT_EQ(LoadGame::dateText(t), expected);
    }
    // Midnight and noon are both 12 on the clock.
    EXPECT_EQ(LoadGame::dateText(0.0), "Jan 01, 1970 12:00 AM");
    EXPECT_EQ(LoadGame::dateText(43200.0), "Jan 01, 1970 12:00 PM");
}

// The short month names of a glibc locale source (its LC_TIME's abmon, the <Uxxxx> escapes turned into UTF-8);
// empty when the source cannot be read.
std::vector<std::string> GlibcMonths(const std::string& locale) {
    // A file that cannot be opened needs no case of its own: the first getline fails, no text is
    // gathered, no names are found, and the count at the end turns that into the empty result.
    std::ifstream in("/usr/share/i18n/locales/" + locale);
    std::string line, all;
    bool inTime = false, inMonths = false;
    while (std::getline(in, line)) {
        // rfind with position 0 is a test for the start of the line, so a line that names LC_TIME
        // further along does not open the section.
        if (line.rfind("LC_TIME", 0) == 0) inTime = true;
        if (line.rfind("END LC_TIME", 0) == 0) break;
        if (!inTime) continue;
        if (line.rfind("abmon", 0) == 0) inMonths = true;
        if (!inMonths) continue;
        all += line;
        // The list of months runs over several lines, each continued by a slash at its end; the
        // first line without one closes it. The check for an empty line has to come first, because
        // back() on an empty string is undefined.
        if (line.empty() || line.back() != '/') break;
    }
    std::vector<std::string> months;
    // at stands on an opening quote, and the step looks for the closing one and then for the next
    // opening one behind it. The slashes and semicolons between the names are skipped this way.
    for (size_t at = all.find('"'); at != std::string::npos; at = all.find('"', all.find('"', at + 1) + 1)) {
        const size_t end = all.find('"', at + 1);
        // A quote without a partner ends the search. Going on would make the loop's step add 1 to
        // npos, which wraps to 0 and starts over at the front of the text.
        if (end == std::string::npos) break;
        std::string name;
        for (size_t k = at + 1; k < end; ++k) {
            // An escape is turned into its UTF-8 bytes and other characters are copied as they
            // stand, so sources that write plain letters work too. For example <U00E9> gives 0xE9,
            // which falls into the two-byte branch: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
            if (all[k] == '<' && all.compare(k, 2, "<U") == 0) {
                const size_t close = all.find('>', k);
                const unsigned cp = unsigned(std::stoul(all.substr(k + 2, close - k - 2), nullptr, 16));
                if (cp < 0x80) {
                    name += char(cp);
                } else if (cp < 0x800) {
                    name += char(0xC0 | (cp >> 6));
                    name += char(0x80 | (cp & 0x3F));
                } else {
                    name += char(0xE0 | (cp >> 12));
                    name += char(0x80 | ((cp >> 6) & 0x3F));
                    name += char(0x80 | (cp & 0x3F));
                }
                // Moves to the closing bracket, so the loop's own increment goes on with the
                // character after the escape.
                k = close;
            } else {
                name += all[k];
            }
        }
        months.push_back(name);
    }
    // Anything but twelve names counts as unreadable. The caller indexes the result by month
    // without a further check, so it has to get either a full year or nothing.
    return months.size() == 12 ? months : std::vector<std::string>();
}

// In each language of the language selection the date reads with that country's short month names as glibc's
// locale for it has them (Debian's locale sources), its day first but in American English, and its clock.
TEST_F(LoadGameTest, TheDateLineIsTheLanguagesOwnWithTheMonthsOfItsGlibcLocale) {
    struct Language {
        uint32_t value;
        const char* locale;
        const char* format;  // %b written as the locale's month name
    };
    const Language languages[] = {{0, "en_US", "%b %d, %Y %I:%M %p"}, {1, "en_GB", "%d %b %Y %H:%M"},
                                  {2, "fr_FR", "%d %b %Y %H:%M"},     {3, "it_IT", "%d %b %Y %H:%M"},
                                  {4, "de_DE", "%d. %b %Y %H:%M"},    {5, "es_ES", "%d %b %Y %H:%M"}};
    int checked = 0;
    for (const Language& l : languages) {
        SCOPED_TRACE(l.locale);
        const std::vector<std::string> months = GlibcMonths(l.locale);
        // A locale whose source is not installed is passed over and not counted, which the count
        // after the loop then judges.
        if (months.empty()) continue;
        for (int month = 0; month < 12; ++month) {
            tm when{};
            when.tm_year = 2024 - 1900;
            when.tm_mon = month;
            // The parts change with the month so that mixing up two of them shows: the days run
            // from 1 to 23, and the hours fall on both sides of noon, which sets a 12-hour clock
            // apart from a 24-hour one.
            when.tm_mday = 1 + 2 * month;
            when.tm_hour = (5 * month) % 24;
            when.tm_min = 7 * month;
            // timegm does more than convert: it also normalises the fields in place. December
            // starts out as 7 hours and 77 minutes and becomes 08:17, so the strftime below has to
            // come after this call to print the same moment.
            const time_t at = timegm(&when);
            std::string format = l.format;
            // The month name is written into the format before strftime sees it, so the expected
            // text does not depend on the locale the test process runs in.
            format.replace(format.find("%b"), 2, months[size_t(month)]);
            char expected[64] = {};
            std::strftime(expected, sizeof expected, format.c_str(), &when);
            EXPECT_EQ(LoadGame::dateText(double(at), l.value), expected) << month;
        }
        ++checked;
    }
    // On a machine without any of these sources the test is skipped, and GTEST_SKIP also leaves
    // the function, so the two fixed dates below are not checked there. With some sources but not
    // all six the test fails.
    if (checked == 0) GTEST_SKIP() << "no glibc locale sources";
    EXPECT_EQ(checked, 6);
    // The language the selection holds is the one the screen writes in.
    LanguageSelectionData record;
    record.m_uiLanguage = 4;
    UIManager::setLanguageData(&record);
    // Without a language argument dateText uses the one held by the UI manager. The time is
    // 22:13:20 UTC, which reads 22:13 in German and 10:13 PM in American English; the seconds are
    // dropped.
    EXPECT_EQ(LoadGame::dateText(1700000000.0), "14. Nov 2023 22:13");
    // Goes back to language 0, which checks the change in the other direction and also leaves
    // English set in the manager, whose language is reached through static calls and outlasts this
    // test.
    record.m_uiLanguage = 0;
    UIManager::setLanguageData(&record);
    EXPECT_EQ(LoadGame::dateText(1700000000.0), "Nov 14, 2023 10:13 PM");
}

TEST_F(LoadGameTest, TheDetailsLineSplitsThePlayingTimeIntoHoursAndMinutes) {
    // 3725 seconds split into 1 hour with 125 seconds over, and those into 2 minutes with 5 over.
    // The rest is cut and not rounded, which is why 59 seconds still read as 0 minutes.
    EXPECT_EQ(LoadGame::detailsText(3, 3725), "3 players, 1 h 2 min");
    EXPECT_EQ(LoadGame::detailsText(2, 59), "2 players, 0 h 0 min");
}

TEST_F(LoadGameTest, TwentyFiveSavesShowTwentySlotsStackedInTheList) {
    auto* screen = Make<LoadGame>(UIManager::kSlotLoadGame, "xibLoadGame");
    auto* record = Slots(20);
    record->m_iCount = 25;  // more than the record holds
    screen->processEventShowGameLoad(record);
    EXPECT_EQ(screen->m_nSlotCount, 20);
    SaveSlotButton* first = screen->m_apSlotButtons[0];
    SaveSlotButton* last = screen->m_apSlotButtons[19];
    const CGRect f0 = first->m_view->frame, f19 = last->m_view->frame;
    EXPECT_FLOAT_EQ(f0.origin.y, 5);
    // The slots start 5 below the top and follow each other at their height plus 10. The last one
    // ends at 20 * (height + 10) - 5, so the content height checked next leaves the same 5 beneath
    // it.
    EXPECT_FLOAT_EQ(f19.origin.y, 5 + 19 * (f0.size.height + 10));
    EXPECT_FLOAT_EQ(CGSize(screen->m_slotScrollView->contentSize).height, 20 * (f0.size.height + 10));
    // Slot 0 was made with k = 0, so it carries the start time unchanged, two players and the 3725
    // seconds of play.
    EXPECT_EQ(Text(first->m_dateLabel), LoadGame::dateText(1700000000.0));
    EXPECT_EQ(Text(first->m_infoLabel), "2 players, 1 h 2 min");

    // A shorter list hides the rest; an empty one (a save type with none) hides every slot and has nothing to
    // scroll, whatever the list before it held.
    screen->processEventRefreshSlots(Slots(2));
    EXPECT_EQ(int(screen->m_apSlotButtons[2]->m_view->hidden), 1);
    EXPECT_FLOAT_EQ(CGSize(screen->m_slotScrollView->contentSize).height, 2 * (f0.size.height + 10));
    // The list is filled up again before the empty one arrives, so there are twenty visible slots
    // and a tall content area that really have to be cleared.
    screen->processEventRefreshSlots(Slots(20));
    screen->processEventRefreshSlots(Slots(0));
    EXPECT_EQ(int(screen->m_apSlotButtons[0]->m_view->hidden), 1);
    EXPECT_FLOAT_EQ(CGSize(screen->m_slotScrollView->contentSize).height, 0);
    EXPECT_EQ(int(screen->m_scrollIndicator->hidden), 1);
}

TEST_F(LoadGameTest, ASlotAnswersWithItsCopiedIdAndKindEvenAfterItsSaveIsErased) {
    LoadGame* screen = Shown(4);
    // The save manager frees the metadata of erased saves; the screen must not read them.
    m_meta.clear();
    // With the metadata gone, the press can be answered only from what the slot copied when it was
    // filled: identifier 100 + 3 and kind 3.
    screen->m_apSlotButtons[3]->m_mainButton->doPerformControlEvents(UIControlEventTouchUpInside);
    screen->m_apSlotButtons[1]->m_trashButton->doPerformControlEvents(UIControlEventTouchUpInside);
    const auto posts = Posted(game);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].first, 10173u);
    const auto* request = reinterpret_cast<const LoadGameData*>(posts[0].second);
    EXPECT_EQ(std::tuple(request->m_iSlot, int(request->m_cSaveType)), std::tuple(103, 3));
    // The trash button sends the identifier itself as the parameter, 101 for slot 1, where the
    // load press sends a pointer to a record.
    EXPECT_EQ(posts[1], (std::pair<uint32_t, intptr_t>{10174, 101}));
    // Kind 3 is a table-top save: the orientation is forced after the request.
    // (The harness's manager has no root view, so only the request is seen here.)
}

TEST_F(LoadGameTest, TheClosingReplyWaitsForTheScaleOut) {
    // The four ways out of the load screen, with what each posts once it has closed. A network
    // load answers in the UI queue with 10170 while the other three answer in the game queue, so
    // both lists are compared in every case.
    struct Case {
        const char* name;
        int how;  // 0 back button, 1 back key, 2 confirmed load, 3 network load
        std::vector<uint32_t> ui, game;
    };
    for (const Case& c : {Case{"back", 0, {}, {10171}}, Case{"key", 1, {}, {10171}}, Case{"load", 2, {}, {10167}},
                          Case{"network load", 3, {10170}, {}}}) {
        SCOPED_TRACE(c.name);
        ui.posted.clear();
        game.posted.clear();
        LoadGame* screen = Shown(1);
        if (c.how == 0) screen->m_returnButton->doPerformControlEvents(UIControlEventTouchUpInside);
        if (c.how == 1) screen->hardwareKeyPressed(16);
        // The back button and the back key start the hide by themselves. The two load calls just
        // settle which reply will be sent, so the test has to hide the screen for them.
        if (c.how == 2) {
            screen->loadUserSelected();
            screen->hide();
        }
        if (c.how == 3) {
            screen->loadWireless();
            screen->hide();
        }
        EXPECT_TRUE(game.ids().empty());
        Step(0.4);
        EXPECT_EQ(ui.ids(), c.ui);
        EXPECT_EQ(game.ids(), c.game);
        EXPECT_FALSE(screen->isVisible());
    }
}

TEST_F(LoadGameTest, PressesDuringTheShowAreIgnored) {
    auto* screen = Make<LoadGame>(UIManager::kSlotLoadGame, "xibLoadGame");
    screen->processEventShowGameLoad(Slots(1));
    // Makes sure the show is still running. If the animation were already over, the presses below
    // would be ordinary ones and the test would not say anything about a moving screen.
    ASSERT_TRUE(screen->isAnimating());
    screen->m_apSlotButtons[0]->m_mainButton->doPerformControlEvents(UIControlEventTouchUpInside);
    screen->m_returnButton->doPerformControlEvents(UIControlEventTouchUpInside);
    // Runs the show to its end, so a press that had been stored instead of ignored would take
    // effect now: a save would post to the game and back would have closed the screen.
    Step(0.5);
    EXPECT_TRUE(game.ids().empty());
    EXPECT_TRUE(screen->isVisible());
}

// --- options ---

// The controller's sounds and options record as the screen manager reaches them.
class RecordingServices : public IControllerServices {
public:
    // Keeps the sounds in the order they are asked for. The remaining calls do nothing or return
    // 0, except getOptions, which returns the same record that the fixture hands to the screen;
    // the tests read the screen's changes from there.
    void playSFX(SFX sound, bool) override { sounds.push_back(sound); }
    void setPaused(bool) override {}
    const OptionsData* getOptions() override { return &options; }
    uint32_t getUIRuleSet() const override { return 0; }
    unsigned long getSelectedRuleSet() const override { return 0; }
    void setStringTable(pellix::PxDictionary*) override {}
    std::vector<SFX> sounds;
    OptionsData options;
};

class OptionsTest : public SideMenus {
protected:
    void SetUp() override {
        SideMenus::SetUp();
        m_manager->setControllerServices(&services);
    }
    Options* Shown() {
        // The options are handed over before the show, so the values a test puts into
        // services.options beforehand are what the screen opens with.
        auto* screen = Make<Options>(UIManager::kSlotOptions, "xibOptions");
        screen->setOptionData(&services.options);
        screen->showDYK(false);
        screen->show();
        Step(0.5);  // drawn: the sliders know their screen rectangles
        return screen;
    }
    // A touch at a window point, as the toolkit hands it over.
    struct Touch {
        NSSet* set;
        UIEvent* event;
        // Builds the set and event a touch arrives in. The set keeps the touch after addObject, so
        // the local reference is released, and both set and event are autoreleased. A Touch is
        // therefore meant for use right away, not for keeping across later steps. The point is cut
        // to whole units.
        Touch(float x, float y) {
            UITouch* touch = UITouch::_alloc_impl();
            touch->m_location = {int32_t(x), int32_t(y)};
            set = NSSet::_alloc_impl();
            set->init();
            set->addObject(touch);
            touch->release();
            set->autorelease();
            event = UIEvent::_alloc_impl()->initWithTouches(set);
            event->autorelease();
        }
    };
    RecordingServices services;
};

TEST_F(OptionsTest, OnlyANewMusicModeTellsTheGameToStopOrPlay) {
    struct Case {
        uint32_t before;
        int chosen;
        std::vector<uint32_t> posted;
    };
    // Choosing mode 4 posts 10138 and a change to one of the other modes posts 10136, from 0 to 2
    // just as from 4 to 0. Choosing the mode already set posts nothing, although the record and
    // the label are still checked.
    for (const Case& c :
         {Case{3, 3, {}}, Case{3, 4, {10138}}, Case{4, 0, {10136}}, Case{0, 2, {10136}}, Case{4, 4, {}}}) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.chosen));
        game.posted.clear();
        services.options.m_uiMusicState = c.before;
        Options* screen = Shown();
        // Picks the row directly and then sends the message the popup would send, so the screen
        // handles the choice without the list being opened.
        screen->m_musicStatePopup->m_selectedIndex = c.chosen;
        Press(screen, "popupItemChosen", screen->m_musicStatePopup);
        EXPECT_EQ(game.ids(), c.posted);
        EXPECT_EQ(services.options.m_uiMusicState, uint32_t(c.chosen));
        Kestrin::dString* mode = BaseViewController::getString(Options::kMusicModeTexts[c.chosen]);
        EXPECT_EQ(Text(screen->m_musicStateValueLabel), mode->chars());
        screen->unloadViews();
    }
}

// A player name holds nine characters at most, typed in at positions up to 8; a full name can still be cut.
TEST_F(OptionsTest, TheNameFieldKeepsNineCharactersAndAlwaysLetsOneGo) {
    struct Case {
        size_t at, length;
        std::u16string replacement;
        bool allowed;
    };
    Options* screen = Shown();
    // Position and length are separate limits. At position 8 with 8 characters a ninth fits;
    // position 9 is refused although the name has room, and position 3 is refused when the name
    // already has nine. An empty replacement is a deletion and passes even at position 12.
    for (const Case& c : {Case{0, 0, u"A", true}, Case{8, 8, u"I", true}, Case{9, 8, u"J", false},
                          Case{3, 9, u"X", false}, Case{8, 9, u"", true}, Case{12, 9, u"", true}}) {
        SCOPED_TRACE(std::to_string(c.at) + " in " + std::to_string(c.length));
        EXPECT_EQ(screen->textField(c.at, c.length, c.replacement), c.allowed);
    }
    screen->m_bKeyboardActive = true;
    EXPECT_TRUE(screen->textFieldShouldReturn());
    EXPECT_FALSE(screen->m_bKeyboardActive);
}

// The language list offers the English entries of the region; the chosen row is the language by the same rule
// as on the language screen, and the value label names it so.
TEST_F(OptionsTest, TheLanguageListAndItsChoiceFollowTheRegion) {
    struct Case {
        int region;
        uint32_t entries;
        int chosen;
        uint32_t language;
        std::string label;
    };
    const std::string german = LanguageSelection::languageName(4, 0)->chars();
    // The region decides what a row means. In region 0 row 3 is language 4, while region 2 has a
    // second English entry at row 1, which moves language 4 down to row 4. Region 1 keeps value 0
    // for its first row but names it "ENGLISH UK".
    for (const Case& c : {Case{0, 5, 0, 0, "ENGLISH"}, Case{0, 5, 3, 4, german}, Case{1, 5, 0, 0, "ENGLISH UK"},
                          Case{2, 6, 1, 1, "ENGLISH UK"}, Case{2, 6, 4, 4, german}}) {
        SCOPED_TRACE(std::to_string(c.region) + ": row " + std::to_string(c.chosen));
        // The region is set before the screen is made, since the popup gets its entries for the
        // region in force. The new language record undoes the choice of the case before, so the
        // language read below comes from this one.
        LanguageSelection::regionCode = c.region;
        LanguageSelectionData fresh;
        UIManager::setLanguageData(&fresh);
        Options* screen = Shown();
        EXPECT_EQ(screen->m_languagePopup->m_count, c.entries);
        screen->m_languagePopup->m_selectedIndex = c.chosen;
        Press(screen, "popupItemChosen", screen->m_languagePopup);
        EXPECT_EQ(UIManager::getLanguageData()->m_uiLanguage, c.language);
        EXPECT_EQ(Text(screen->m_languageValueLabel), c.label);
        screen->unloadViews();
    }
    // English again for the tests after this one.
    LanguageSelection::regionCode = 0;
    LanguageSelectionData english;
    UIManager::setLanguageData(&english);
    m_manager->handleEvent(ScreenEvents::kApplyLanguage, 0);
}

TEST_F(OptionsTest, ASliderDraggedPastItsEndFollowsTheFingerAndEachEffectsReportPlaysTheSample) {
    Options* screen = Shown();
    UISlider* effects = screen->m_effectVolumeSlider;
    const CGRect r = effects->m_screenRect;
    ASSERT_GT(r.size.width, 0);
    const float y = r.origin.y + r.size.height / 2;
    {
        Touch down(r.origin.x + r.size.width / 2, y);
        screen->touchesBegan(down.set, down.event);
    }
    // The touch began in the middle of the effects slider, so that slider is held and the music
    // slider must not be.
    EXPECT_TRUE(effects->m_dragging);
    EXPECT_FALSE(screen->m_musicVolumeSlider->m_dragging);
    // The value at the middle is checked loosely here and then kept as the reference for the later
    // return to the same place.
    const float middle = effects->value();
    EXPECT_GT(middle, 0.2f);
    EXPECT_LT(middle, 0.8f);
    // Far past the right end, then back over the track but above it: the slider keeps following.
    for (const auto& [x, expectLow, expectHigh] :
         {std::tuple{r.origin.x + r.size.width + 200, 0.9f, 1.01f}, std::tuple{r.origin.x - 150, -0.01f, 0.01f},
          std::tuple{r.origin.x + r.size.width / 2, middle - 0.05f, middle + 0.05f}}) {
        Touch move(x, r.origin.y - 60);
        screen->touchesMoved(move.set, move.event);
        EXPECT_GE(effects->value(), expectLow) << x;
        EXPECT_LE(effects->value(), expectHigh) << x;
    }
    EXPECT_TRUE(services.sounds.empty());  // not continuous: it reports when let go
    Touch up(r.origin.x - 150, y);
    screen->touchesMoved(up.set, up.event);
    screen->touchesEnded(up.set, up.event);
    EXPECT_FALSE(effects->m_dragging);
    // Letting go reports one time: one sound, and the final value written into the options record.
    EXPECT_EQ(services.sounds, std::vector<SFX>{Options::kSliderSound});
    EXPECT_FLOAT_EQ(services.options.m_fEffectVolume, effects->value());
    // The unwired report plays it too, once.
    Press(screen, "sliderComplete", effects);
    EXPECT_EQ(services.sounds.size(), 2u);
}

TEST_F(OptionsTest, AFingerOnTheThumbAtFullVolumeDragsIt) {
    services.options.m_fVolume = 1.0f;
    Options* screen = Shown();
    UISlider* music = screen->m_musicVolumeSlider;
    // Both rectangles are in window coordinates and are filled in by drawing, which the step in
    // Shown() has done.
    const CGRect thumb = music->m_thumbView->m_screenRect, track = music->m_screenRect;
    // At the top value the thumb's middle lies beyond the track's end.
    ASSERT_GT(thumb.origin.x + thumb.size.width / 2, track.origin.x + track.size.width);
    const float x = thumb.origin.x + thumb.size.width / 2, y = thumb.origin.y + thumb.size.height / 2;
    {
        Touch down(x, y);
        screen->touchesBegan(down.set, down.event);
    }
    ASSERT_TRUE(music->m_dragging);
    Touch move(track.origin.x + track.size.width / 2, y);
    screen->touchesMoved(move.set, move.event);
    // The slider gets the same move a second time, as it would from the view tree. Handling it
    // twice must not shift the value, which ends near one half.
    music->touchesMoved(move.set, move.event);  // a move over the track reaches it through the views
    screen->touchesEnded(move.set, move.event);
    EXPECT_FALSE(music->m_dragging);
    EXPECT_NEAR(music->value(), 0.5f, 0.1f);
}

TEST_F(OptionsTest, DoneAsksToHideAndTheEndOfTheScaleOutSaysTheWindowClosed) {
    Options* screen = Shown();
    screen->m_returnButton->doPerformControlEvents(UIControlEventTouchUpInside);
    // Done asks for the hide with 10127 and does nothing more; the screen stays until someone
    // calls hide(), which the test does next. 10128 follows after the scale-out, not at the call.
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10127});
    screen->hide();
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10127});
    Step(0.4);
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10127, 10128}));
    // In a game the language stays as it is.
    screen->setLanguageOptionDisable(true);
    // Disabling dims the two parts differently, the button to 0.2 and the value label to 0.5, and
    // also turns the button off so that a press has no effect.
    EXPECT_EQ(int(screen->m_languageButton->m_enabled), 0);
    EXPECT_FLOAT_EQ(float(screen->m_languageButton->alpha), 0.2f);
    EXPECT_FLOAT_EQ(float(screen->m_languageValueLabel->alpha), 0.5f);
    screen->setLanguageOptionDisable(false);
    EXPECT_FLOAT_EQ(float(screen->m_languageValueLabel->alpha), 1.0f);
}

TEST_F(OptionsTest, TheDidYouKnowRowGivesTheWindowItsTallerFrameCentred) {
    Options* screen = Shown();
    // The row is shown first and then hidden again, so the window has to return from the taller
    // frame to the shorter one.
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        screen->showDYK(show);
        // The layout holds one frame for each state, and the window takes its height from the one
        // in force. Its top is then half of what is left of the 768 units: a frame 600 high would
        // start at 84.
        const CGRect holder = (show ? screen->m_windowFrameWithDyk : screen->m_windowFrameWithoutDyk)->frame;
        const CGRect window = screen->m_windowView->frame;
        EXPECT_FLOAT_EQ(window.size.height, holder.size.height);
        EXPECT_FLOAT_EQ(window.origin.y, (768 - holder.size.height) * 0.5f);
        EXPECT_EQ(int(screen->m_dykButton->hidden), show ? 0 : 1);
        // The row's button and its two labels follow the flag in their enabled members.
        EXPECT_EQ(screen->m_dykButton->m_enabled, show ? 1 : 0);
        EXPECT_EQ(screen->m_dykCaption->m_enabled, show ? 1 : 0);
        EXPECT_EQ(screen->m_dykValueLabel->m_enabled, show ? 1 : 0);
    }
    // The animations switch writes the record and its value text.
    const uint8_t before = services.options.m_bAnimations;
    screen->m_animationsButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(services.options.m_bAnimations, before ? 0 : 1);
    EXPECT_EQ(Text(screen->m_animationsValueLabel), before ? "Off" : "On");
}

TEST_F(OptionsTest, ALanguageChosenHereRetextsTheWholeScreenAtOnce) {
    // The screen the manager shows, so that the language it applies reaches it.
    ASSERT_EQ(m_manager->showScreen("Options"), int(UIManager::kSlotOptions));
    auto* screen = Kestrin::dobj_cast<Options>(m_manager->getScreen(UIManager::kSlotOptions));
    ASSERT_NE(screen, nullptr);
    // Dice 4 is the entry whose name is compared below, both on the value label and in row 4 of
    // the popup, so the label and the list have to change language together.
    services.options.m_uiDice = 4;
    screen->setOptionData(&services.options);
    Step(0.5);
    struct Case {
        int32_t language;
        const char *caption, *music, *dice, *allTracks;
    };
    // Back to English last: nothing may stay in the language before.
    for (const Case& c : {Case{LanguageSelection::kFrench, "Langue :", "Musique", "Émeraude", "Tous les titres"},
                          Case{LanguageSelection::kGerman, "Sprache:", "Musik", "Smaragd", "Alle Titel"},
                          Case{LanguageSelection::kEnglishUS, "Language:", "Music", "Emerald", "All tracks"}}) {
        SCOPED_TRACE(c.caption);
        // Looks up the row that holds the wanted language in the current region. The loop has no
        // other end, so a language added to the cases has to be one that this region offers.
        int32_t index = 0;
        while (LanguageSelection::languageForIndex(index, LanguageSelection::regionCode) != c.language) ++index;
        screen->m_languagePopup->m_selectedIndex = index;
        Press(screen, "popupItemChosen", screen->m_languagePopup);
        m_manager->processEvents();  // 10123: the language applied
        Step(0.5);
        EXPECT_EQ(Text(screen->m_languageCaption), c.caption);
        EXPECT_EQ(Text(screen->m_musicStateCaption), c.music);
        EXPECT_EQ(Text(screen->m_diceValueLabel), c.dice);
        // The number of buttons is asserted before one is picked by index, so a popup that was
        // rebuilt with too few rows fails here and is not read past its end.
        ASSERT_EQ(screen->m_dicePopup->m_buttons.size(), 7u);
        EXPECT_EQ(Text(screen->m_dicePopup->m_buttons[4]->m_label), c.dice);
        ASSERT_EQ(screen->m_musicStatePopup->m_buttons.size(), 5u);
        EXPECT_EQ(Text(screen->m_musicStatePopup->m_buttons[3]->m_label), c.allTracks);
    }
}

// Each row's value stays on its button's face, in every language, clear of the button's rounded ends: the longest,
// the music's "all tracks", is set smaller where it is longer. ("Todas las pistas" filled its button edge to edge.)
TEST_F(OptionsTest, TheMusicValueStaysWithinItsButtonInEveryLanguage) {
    ASSERT_EQ(m_manager->showScreen("Options"), int(UIManager::kSlotOptions));
    auto* screen = Kestrin::dobj_cast<Options>(m_manager->getScreen(UIManager::kSlotOptions));
    ASSERT_NE(screen, nullptr);
    // This mode has the longest value text, which makes it the one most likely to run out of its
    // button.
    services.options.m_uiMusicState = 3;  // all tracks
    for (int32_t language : {LanguageSelection::kSpanish, LanguageSelection::kFrench, LanguageSelection::kGerman,
                             LanguageSelection::kItalian, LanguageSelection::kEnglishUS}) {
        SCOPED_TRACE(language);
        int32_t index = 0;
        while (LanguageSelection::languageForIndex(index, LanguageSelection::regionCode) != language) ++index;
        screen->m_languagePopup->m_selectedIndex = index;
        Press(screen, "popupItemChosen", screen->m_languagePopup);
        m_manager->processEvents();
        screen->setOptionData(&services.options);
        Step(0.5);
        screen->m_view->Render();  // the texts laid out as drawn
        for (const auto& [value, button] : {std::pair{screen->m_musicStateValueLabel, screen->m_musicStateButton},
                                            std::pair{screen->m_diceValueLabel, screen->m_diceButton}}) {
            ASSERT_TRUE(value && button);
            const vUILabel::TextExtent text = value->textExtent();
            // A text that was not laid out has no width and would pass the two edge checks without
            // saying anything, so a real width is demanded first.
            ASSERT_GT(text.laidOut.size.width, 0) << Text(value);
            EXPECT_FALSE(text.truncated) << Text(value);
            const CGRect v = value->frame, b = button->frame;
            // The text's extent is measured from the label's own corner, so the label's origin is
            // added to bring it into the coordinates of the button's frame. With a button at 100
            // that is 200 wide, the text has to lie between 112 and 288.
            const float left = v.origin.x + text.laidOut.origin.x, right = left + text.laidOut.size.width;
            // Clear of the button picture's rounded ends.
            EXPECT_GE(left, b.origin.x + 12) << Text(value);
            EXPECT_LE(right, b.origin.x + b.size.width - 12) << Text(value);
        }
    }
}

// --- help and about ---

class HelpTest : public SideMenus {
protected:
    static constexpr uint32_t kOverview1 = 0x5EA70001, kOverview2 = 0x5EA70002, kControls = 0x5EA70003,
                              kAbout1 = 0x5EA70004, kAbout2 = 0x5EA70005;
    void SetUp() override {
        SideMenus::SetUp();
        std::vector<uint8_t> pack;
        // The pack gives the tests known texts under their own ids. The bar in a text stands for a
        // line break that the page puts in, and %@ marks where the version goes.
        ASSERT_TRUE(Quorvane::Content::Strings::writeStringPack({{kOverview1, u"Buy streets|and build."},
                                                                 {kOverview2, u"Win."},
                                                                 {kControls, u"Flick the dice."},
                                                                 {kAbout1, u"Quorvane"},
                                                                 {kAbout2, u"Version %@ here."}},
                                                                pack));
        m_pack = pellix::PxResourceManager::getInstance()->getStrings()->addStrings(pack.data(), pack.size());
        // Version files of the test's own, in a folder of its own run searched before the pack's.
        m_dir = m_folder.path();
        // Eighty characters are more than the version field holds, and the second file is made of
        // format marks, which must come out on the page as plain characters.
        std::ofstream(m_dir / "long.txt") << std::string(80, '7');
        std::ofstream(m_dir / "formats.txt") << "%s %@ %@";
        pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, m_dir.c_str());
    }
    void TearDown() override {
        // The name of the version file is static, so the change made by a test is undone here for
        // those that follow.
        HelpAndAbout::s_versionFile = "version.txt";
        ui.ids();
        // Message 10142 carries a record from the heap. The ones still listed were not handed to a
        // page, so the teardown deletes them.
        for (const auto& p : ui.posted)
            if (p.id == 10142) delete reinterpret_cast<EventHelpAboutTextShow*>(p.param);
        SideMenus::TearDown();
    }
    HelpAndAbout* Shown() {
        auto* help = Make<HelpAndAbout>(UIManager::kSlotHelp, "xibHelpAndAbout");
        // The ids come in pairs, two texts to a topic: overview at 0 and 1, controls at 2 and 3,
        // about at 16 and 17. kSingleText in the second place says that the topic has one text;
        // topics left at 0 are not used here.
        const uint32_t ids[18] = {
            kOverview1, kOverview2, kControls, HelpAndAbout::kSingleText, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0,          kAbout1,    kAbout2};
        help->setHelpStrings(ids);
        help->show();
        Step(0.5);
        return help;
    }
    uint32_t m_pack = 0;
    qv_test::TempFolder m_folder{"qv-help"};
    std::filesystem::path m_dir;
};

TEST_F(HelpTest, TheAboutPageShowsBothTextsWithTheVersionAndTheOtherTopicsJoinThem) {
    HelpAndAbout* help = Shown();
    struct Case {
        const char* file;
        std::string text;
    };
    // The flag true makes it the about page: a blank line between the two texts and the version in
    // place of %@. The version is put in as plain text, so the marks in formats.txt are not
    // expanded again, and a file that is not found leaves %@ standing.
    for (const Case& c : {Case{"version.txt", "Quorvane\n\nVersion 0.1.0 here."},
                          // The engine's version field holds 63 characters and its terminator.
                          Case{"long.txt", "Quorvane\n\nVersion " + std::string(63, '7') + " here."},
                          Case{"formats.txt", "Quorvane\n\nVersion %s %@ %@ here."},
                          Case{"no-such-version.txt", "Quorvane\n\nVersion %@ here."}}) {
        SCOPED_TRACE(c.file);
        HelpAndAbout::s_versionFile = c.file;
        EXPECT_EQ(help->pageText(kAbout1, kAbout2, true), c.text);
    }
    // Without the flag the texts are joined with nothing between them, so "Win." follows directly
    // on "build.", and each bar has become a line break.
    EXPECT_EQ(help->pageText(kOverview1, kOverview2, false), "Buy streets\nand build.Win.");
    EXPECT_EQ(help->pageText(kControls, HelpAndAbout::kSingleText, false), "Flick the dice.");
    // The table keeps its own text.
    EXPECT_STREQ(BaseViewController::getString(kOverview1)->chars(), "Buy streets|and build.");
}

TEST_F(HelpTest, ATopicHandsItsPageOnOnceTheMenuHasClosedAndThePageAnswersWhenItCloses) {
    HelpAndAbout* help = Shown();
    help->m_pOverviewButton->doPerformControlEvents(UIControlEventTouchUpInside);
    // A second press while the menu shrinks prepares nothing more.
    help->m_pOverviewButton->doPerformControlEvents(UIControlEventTouchUpInside);
    help->m_pAboutButton->doPerformControlEvents(UIControlEventTouchUpInside);
    // Three presses have been made and nothing is posted while the menu shrinks. The one 10142
    // that comes out afterwards carries the overview, so neither the repeated press nor the one on
    // about replaced the first choice.
    EXPECT_TRUE(ui.ids().empty());
    Step(0.4);
    ASSERT_EQ(ui.ids(), std::vector<uint32_t>{10142});
    auto* request = reinterpret_cast<EventHelpAboutTextShow*>(ui.posted[0].param);
    // The record goes to the page further down, so it is taken off the list here; otherwise the
    // teardown would delete it as well.
    ui.posted.clear();
    // The request names the message the page is to send when it closes. The page posts that 10143
    // at the end, after its own scale-out.
    EXPECT_EQ(request->m_closeEvent, 10143u);
    EXPECT_STREQ(request->m_pText->chars(), "Buy streets\nand build.Win.");
    EXPECT_STREQ(request->m_pTitle->chars(), "Overview");

    auto* page = Make<HelpAboutTextController>(UIManager::kSlotHelpText, "xibHelpAboutTextController");
    page->show();
    page->handleEventHelpAboutTextShow(request);
    EXPECT_STREQ(page->bodyText()->chars(), "Buy streets\nand build.Win.");
    EXPECT_STREQ(page->titleText()->chars(), "Overview");
    Step(0.5);
    page->m_pReturnButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(ui.ids().empty());
    Step(0.4);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10143});

    // Back and the back keys leave the menu, whatever it is doing.
    ui.posted.clear();
    help->show();
    help->hardwareKeyPressed(16);
    help->hardwareKeyPressed(8);
    help->hardwareKeyPressed(4);
    Step(0.5);
    help->m_pReturnButton->doPerformControlEvents(UIControlEventTouchUpInside);
    // Three keys and one press lead to three messages, so one of these inputs is not taken as a
    // way back. Asking to leave does not wait for the show to finish or for a hide.
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10141, 10141, 10141}));
}

// --- the chat ---

class ChatTest : public SideMenus {
protected:
    void TearDown() override {
        ui.ids();  // what is still queued, too
        // Message 10381 carries a ChatPacket from the heap that no receiver picks up in these
        // tests, so it is deleted here. A test may read the packet but must not free it.
        for (const auto& p : ui.posted)
            if (p.id == 10381) delete reinterpret_cast<ChatPacket*>(p.param);
        SideMenus::TearDown();
    }
    // Me (player 0) and three others, all people.
    Chat* Opened() {
        Chat* chat = Make<Chat>(UIManager::kSlotChat, "xibChat");
        // The other players get the ids 1 to 3 at the indexes 0 to 2, so a check box index is one
        // lower than the player id it stands for. Index 3, behind them, means everyone.
        ChatInit players;
        players.m_cOthers = 3;
        players.m_iMyId = 0;
        players.m_iMyToken = 0;
        players.m_pMyName = u"Me";
        for (int i = 0; i < 3; ++i) {
            players.m_aIds[i] = i + 1;
            players.m_aTokens[i] = 0;
            players.m_aNames[i] = u"Other";
        }
        chat->init(players);
        const uint8_t humans[3] = {1, 1, 1};
        // The same order is used when a test opens the chat again: who is human first, then the
        // log lines, then the show. The flags go by index among the others, not by player id.
        chat->reinit(humans);
        chat->rebuildLog();
        chat->show();
        Step(0.5);
        return chat;
    }
    static std::vector<std::string> Shown(Chat* chat) {
        std::vector<std::pair<float, std::string>> lines;
        // The log is a ring, so its array order is not the order on screen. The lines are sorted
        // by their top edge, and entries without a loaded view are left out because they have no
        // frame to read.
        for (const Chat::ChatLogLine& line : chat->m_aLog)
            if (line.m_pItem && line.m_pItem->isViewLoaded())
                lines.push_back({CGRect(line.m_pItem->m_view->frame).origin.y, Text(line.m_pItem->m_pMessageLabel)});
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.second);
        return out;
    }
};

TEST_F(ChatTest, TheLogKeepsTheLastTenLinesAndMovesThemUp) {
    Chat* chat = Opened();
    std::vector<std::string> expected;
    // Eleven lines go into ten places. The first, "line a", is left out of the expected list
    // because the eleventh takes over its place, leaving "line b" to "line k".
    for (int i = 1; i <= 11; ++i) {
        const std::u16string text = u"line " + std::u16string(1, char16_t(u'a' + i - 1));
        chat->addToLog(text.c_str(), -1, 1);
        if (i > 1) expected.push_back("line " + std::string(1, char('a' + i - 1)));
    }
    // The index is the place for the next line: after eleven lines it has gone round once and
    // stands at 1, which puts the newest line at index 0.
    EXPECT_EQ(chat->m_logIndex, 1);
    EXPECT_EQ(Shown(chat), expected);
    // The newest line sits at the bottom, nine lines down.
    const Chat::ChatLogLine& newest = chat->m_aLog[0];
    ASSERT_NE(newest.m_pItem, nullptr);
    const CGRect f = newest.m_pItem->m_view->frame;
    EXPECT_FLOAT_EQ(f.origin.y, 9 * f.size.height);

    // A line from nobody in the game is dropped; a line while closed waits for the next opening.
    chat->addToLog(u"spoofed", -1, 7);
    EXPECT_EQ(chat->m_logIndex, 1);
    chat->hide();
    Step(0.4);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10377});
    chat->unloadViews();
    // No views exist at this point, so the line can be kept only as data. The reload, reinit and
    // rebuildLog below turn it into a visible line, and it pushes out the oldest one just as it
    // would have with the chat open.
    chat->addToLog(u"while away", -1, 2);
    chat->loadViews();
    const uint8_t humans[3] = {1, 1, 1};
    chat->reinit(humans);
    chat->rebuildLog();
    chat->show();
    expected.erase(expected.begin());
    expected.push_back("while away");
    EXPECT_EQ(Shown(chat), expected);
}

TEST_F(ChatTest, ARecipientWhoTurnsComputerHandsTheCheckToEveryone) {
    Chat* chat = Opened();
    EXPECT_EQ(chat->m_selectedRecipient, 3);  // everyone, after the three others
    chat->m_apCheckBox[1]->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(chat->m_selectedRecipient, 1);
    // The middle flag turns the second of the others into a computer player, who was the chosen
    // recipient a moment ago. The choice must not stay on a box that is now hidden, so it falls
    // back to everyone.
    const uint8_t secondIsComputer[3] = {1, 0, 1};
    chat->reinitPlayers(secondIsComputer);
    EXPECT_EQ(int(chat->m_apCheckBox[1]->hidden), 1);
    EXPECT_EQ(chat->m_selectedRecipient, 3);
    EXPECT_EQ(int(chat->m_apCheckBox[3]->hidden), 0);
}

// The upright design on a landscape display: the field on the bottom edge, the log and bars as wide as the
// display, the return group at its right end; turned back upright, the design's frames again.
TEST_F(ChatTest, TheChatFitsTheDisplayFromItsDesignEachTime) {
    Chat* chat = Opened();
    auto frame = [](UIView* v) {
        const CGRect f = v->frame;
        return std::vector<float>{f.origin.x, f.origin.y, f.size.width, f.size.height};
    };
    struct Case {
        float w, h;
        std::vector<float> field, log, back, title;
    };
    // The frames follow from the display: the field is 20 narrower and starts 38 above the bottom,
    // the return button starts 129 before the right edge, and the title is centred, (1024 - 300) /
    // 2 = 362. The repeated size and the return to 768 after 600 would show a layout worked out
    // from already moved frames instead of from the design.
    const Case cases[] = {{1024, 768, {10, 730, 1004, 31}, {0, 117, 1024, 605}, {895, 26, 87, 68}, {362, 0, 300, 32}},
                          {1024, 768, {10, 730, 1004, 31}, {0, 117, 1024, 605}, {895, 26, 87, 68}, {362, 0, 300, 32}},
                          {768, 1024, {10, 986, 748, 31}, {0, 117, 768, 861}, {639, 26, 87, 68}, {234, 0, 300, 32}},
                          {600, 1024, {10, 986, 580, 31}, {0, 117, 600, 861}, {471, 26, 87, 68}, {150, 0, 300, 32}},
                          {768, 1024, {10, 986, 748, 31}, {0, 117, 768, 861}, {639, 26, 87, 68}, {234, 0, 300, 32}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        chat->m_view->frame = CGRectMake(0, 0, c.w, c.h);
        chat->updateView(false, 0, 0);
        EXPECT_EQ(frame(chat->m_pMessageField), c.field);
        EXPECT_EQ(frame(chat->m_pLogScrollView), c.log);
        EXPECT_EQ(frame(chat->m_pReturnButton), c.back);
        EXPECT_EQ(frame(chat->m_pTitleLabel), c.title);
        // The last player's bubble and box end before the return group; a display as wide as the design or wider
        // keeps the players as designed.
        const CGRect bubble = chat->m_apBubbleImage[3]->frame, box = chat->m_apCheckBox[3]->frame;
        // Compares the rightmost edge of the last player's bubble and box with the left edge of
        // the return label, so the two groups do not overlap even at 600.
        EXPECT_LT(std::max(bubble.origin.x + bubble.size.width, box.origin.x + box.size.width),
                  CGRect(chat->m_pReturnLabel->frame).origin.x);
        if (c.w >= 768) {
            EXPECT_EQ(frame(chat->m_apBubbleImage[3]), (std::vector<float>{470, 67, 90, 49}));
        }
    }
}

// The field the person types in stands out from the log's cream: a white face in a grey line, on every display,
// under the text.
TEST_F(ChatTest, TheMessageFieldHasALookOfItsOwn) {
    Chat* chat = Opened();
    UIControl* field = chat->m_pMessageField;
    UIColor* cream = chat->m_view->backgroundColor;
    for (float w : {768.0f, 600.0f, 1024.0f}) {
        SCOPED_TRACE(w);
        chat->m_view->frame = CGRectMake(0, 0, w, 1024);
        chat->updateView(false, 0, 0);
        UIColor* line = field->backgroundColor;
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->alpha(), 1);
        // Red and blue are compared and their differences added, so the line has to differ clearly
        // from the background and not just by a shade.
        EXPECT_GT(std::fabs(line->red() - cream->red()) + std::fabs(line->blue() - cream->blue()), 0.3f);
        ASSERT_GE(field->subviewCount(), 2);
        // Later subviews are drawn over earlier ones, so the face has to be the first and the
        // label the last, or the white would cover the text.
        UIView* face = field->subviewAt(0);
        EXPECT_NE(Kestrin::dobj_cast<vUILabel>(field->subviewAt(field->subviewCount() - 1)),
                  nullptr);  // the text on it
        UIColor* white = face->backgroundColor;
        ASSERT_NE(white, nullptr);
        EXPECT_EQ(std::tuple(white->red(), white->green(), white->blue(), white->alpha()), std::tuple(1, 1, 1, 1));
        const CGRect f = field->frame, inner = face->frame;
        // The face is set in by 1 on each side, which leaves the grey line around it. On a display
        // 768 wide the field measures 748 by 31 and its face 746 by 29. Checking several widths
        // shows that the face is resized along with the field.
        EXPECT_EQ(std::tuple(inner.origin.x, inner.origin.y, inner.size.width, inner.size.height),
                  std::tuple(1.0f, 1.0f, f.size.width - 2, f.size.height - 2));
    }
}

TEST_F(ChatTest, TheFieldTakesAtMost126CharactersAndSendsOnlyAText) {
    Chat* chat = Opened();
    chat->returnKey();  // nothing typed: nothing sent
    EXPECT_TRUE(ui.ids().empty());
    chat->insertText(std::u16string(126, u'a'));
    // The field already holds 126 characters, so this one is dropped and the text before it stays
    // complete.
    chat->insertText(u"b");
    EXPECT_EQ(chat->messageText().size(), 126u);
    // The position alone is enough to refuse a character, even with a length of 0, while an empty
    // replacement is a deletion and is let through at the same position.
    EXPECT_FALSE(chat->textField(127, 0, u"x"));
    EXPECT_TRUE(chat->textField(127, 0, u""));
    // Makes room for one character. Of the three sent next the first two are control characters
    // and are skipped, so the z takes the free place and the text is 126 long again.
    chat->deleteBackward();
    chat->insertText(u"\x7f\tz");  // control characters are not text
    EXPECT_EQ(chat->messageText(), std::u16string(125, u'a') + u"z");

    chat->m_apCheckBox[2]->doPerformControlEvents(UIControlEventTouchUpInside);  // to player 3 alone
    chat->returnKey();
    EXPECT_TRUE(chat->messageText().empty());
    ASSERT_EQ(ui.ids(), std::vector<uint32_t>{10381});
    auto* packet = reinterpret_cast<ChatPacket*>(ui.posted[0].param);
    // Sent by player 0 to player 3: the box at index 2 belongs to the player with id 3. The
    // earlier return on an empty field posted nothing, so this packet is the first in the list.
    EXPECT_EQ(std::tuple(packet->getSender(), packet->getDestination(), int(packet->getMessageLen())),
              std::tuple(0, 3, 126));
    EXPECT_EQ(std::u16string(packet->getMessage()), std::u16string(125, u'a') + u"z");

    // A line to everyone shows at once in the sender's own colour.
    chat->m_apCheckBox[3]->doPerformControlEvents(UIControlEventTouchUpInside);
    chat->insertText(u"hello all");
    chat->returnKey();
    // The private line sent before does not appear in the sender's log; the line to everyone is
    // the one entry shown.
    EXPECT_EQ(Shown(chat), std::vector<std::string>{"hello all"});
}

TEST_F(ChatTest, KeyboardKeysReachTheFieldOnlyWhileTheChatHasTheFocus) {
    Chat* chat = Opened();
    // The backspace takes away the x typed before it, so "h", "é" and "!" remain. The accented
    // letter shows that keys beyond ASCII are accepted as text.
    for (uint32_t key : {uint32_t(u'h'), uint32_t(u'\u00e9'), uint32_t(u'x'), Chat::kKeyBackspace, uint32_t(u'!')})
        EXPECT_TRUE(chat->typeKey(key)) << key;
    EXPECT_EQ(chat->messageText(), u"h\u00e9!");
    // The result tells the caller whether the field used the key. False leaves it for someone
    // else, and the text must then be unchanged.
    EXPECT_FALSE(chat->typeKey(0xF009));  // tab: not the field's
    EXPECT_EQ(chat->messageText(), u"h\u00e9!");
    // Return counts as used, sends the text as 10381 and empties the field, the same way as
    // returnKey().
    EXPECT_TRUE(chat->typeKey(Chat::kKeyReturn));
    EXPECT_TRUE(chat->messageText().empty());
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10381});

    // Closed, it takes nothing: the keys are someone else's.
    chat->hide();
    Step(0.4);
    EXPECT_FALSE(chat->typeKey(u'z'));
    EXPECT_TRUE(chat->messageText().empty());
}

}  // namespace
