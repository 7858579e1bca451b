// Setting up a game over the real layouts: the set-up screen's start rule, kind cycles, token search, table-top
// facings and its way out; the network seats; the environment strip; the house rules' codes and editing; the
// table-top roll-off's dice and timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "game/events/UIEventRecords.h"
#include "game/net/vNetFuns.h"
#include "io/image/PngRgba.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/ScreenTrace.h"
#include "screens/TipPopup.h"
#include "screens/UIResources.h"
#include "screens/frontend/EnvironmentSelect.h"
#include "screens/frontend/GameSetup.h"
#include "screens/frontend/HouseRules.h"
#include "screens/ingame/DiceRollOff.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "tests/layouts/LayoutsFixture.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIScrollView.h"

namespace {

constexpr uint32_t kRulesPack = 0x6246AD7Fu;
const uint32_t* const kClassic = GameSetup::kClassicTokenTable;

// The context must be the vector that was handed to ScreenTrace::install; the cast does not check
// it.
void Collect(void* context, const std::string& line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

// The set-up record is global and outlives a test, so it is reset both before and after each one.
// The trace is collected in a member of the fixture.
class SetupScreens : public Testing::ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        // The rules' resources are loaded before a test makes its first screen.
        UIResources::resources()->loadResourcesFromRules(kRulesPack);
        *UIManager::getGameSetupData() = GameSetupData();
        ScreenTrace::install(&Collect, &trace);
    }
    void TearDown() override {
        // The sink is removed first: it holds a pointer to this fixture's vector, which is
        // destroyed soon after.
        ScreenTrace::install(nullptr, nullptr);
        *UIManager::getGameSetupData() = GameSetupData();
        ScreensHarness::TearDown();
    }

    static GameSetupData& D() { return *UIManager::getGameSetupData(); }
    // kind 0 empty, 1 human, 2 computer.
    static void Seat(int s, int kind, uint32_t token = 0) {
        // Writes the same id into the seat's three token fields, so a test that needs them to
        // differ changes one afterwards. The client id, readiness, name and token list stay as
        // they were; rows that need a clean seat reset the whole record first.
        PlayerSelectData& p = D().m_aPlayers[s];
        p.m_bActive = kind != 0;
        p.m_bHuman = kind == 1;
        p.m_iTokenActual = p.m_iToken = p.m_iTokenZerirad = int32_t(token);
    }
    // The seat's own list: the eight classic tokens.
    static void ClassicList(int s) {
        // The seat owns its list as an array from new[], which is why the old one is freed here
        // with delete[]; a null list is fine for that. The count must be changed together with the
        // array, since it is the list's only length.
        PlayerSelectData& p = D().m_aPlayers[s];
        delete[] p.m_pTokens;
        p.m_pTokens = new uint32_t[8];
        std::memcpy(p.m_pTokens, kClassic, 8 * sizeof(uint32_t));
        p.m_uiTokenCount = 8;
    }
    // Connection 0 is the local network and 1 is Bluetooth, as the rows below name them. The slot
    // is the seat of this device, the first one unless a test says otherwise.
    static void Network(bool host, int connection, bool resume = false, int mySlot = 0) {
        GameSetupWirelessData& w = D().m_Wireless;
        w.m_bNetworked = 1;
        w.m_bHost = host;
        w.m_iConnectionType = connection;
        w.m_bContinue = resume;
        w.m_cMySlot = uint8_t(mySlot);
    }
    // The screen is filled from the record as its last step, so seats are normally placed before
    // this call. A test that changes the record later fills the screen again itself.
    GameSetup* MakeSetup(bool tabletop = false) {
        auto* s = tabletop ? Make<GameSetup>(UIManager::kSlotGameSetupTT, "xibGameSetupTT")
                           : Make<GameSetup>(UIManager::kSlotGameSetup, "xibGameSetup");
        s->setupScreenFromGameSetupData(true);
        return s;
    }
    // Takes the events out of the queue, so each call returns what was posted since the last one.
    // A test that needs an event's parameter must read q.posted before calling this.
    std::vector<uint32_t> Ids(Testing::RecordingQueue& q) {
        std::vector<uint32_t> out = q.ids();
        q.posted.clear();
        return out;
    }
    // Looks for the text anywhere in the lines gathered since the trace was last cleared.
    bool Traced(const std::string& text) const {
        return std::any_of(trace.begin(), trace.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    static bool Has(const std::vector<uint32_t>& ids, uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    std::vector<std::string> trace;
};

// A missing label or text reads as the empty string, so a comparison fails cleanly.
std::string Text(vUILabel* label) {
    Kestrin::dString* text = label ? label->_get_text() : nullptr;
    return text && text->chars() ? text->chars() : "";
}

// --- the set-up screen ---

TEST_F(SetupScreens, StartIsAllowedByTheSeatsAndTheMode) {
    struct Case {
        const char* what;
        int kinds[4];
        int mode;  // 0 local, 1 table-top, 2 network client, 3 network host
        bool ownReady;
        bool allowed;
    };
    // The rows show the rule from both sides. A local game needs a human and a second seat, which
    // may be a computer's. At the table-top and for a host one human is not enough, whatever
    // computers there are. A client may press alone. Once this device has reported itself ready,
    // the button is off for client and host alike.
    const Case cases[] = {
        {"local: one seat", {1, 0, 0, 0}, 0, false, false},
        {"local: computers only", {2, 2, 0, 0}, 0, false, false},
        {"local: a human and two computers", {1, 2, 2, 0}, 0, false, true},
        {"table-top: one human", {1, 2, 2, 0}, 1, false, false},
        {"table-top: two humans", {1, 1, 0, 0}, 1, false, true},
        {"client: alone", {1, 0, 0, 0}, 2, false, true},
        {"client: ready", {1, 1, 0, 0}, 2, true, false},
        {"host: one human", {1, 2, 0, 0}, 3, false, false},
        {"host: two humans", {1, 1, 0, 0}, 3, false, true},
        {"host: ready", {1, 1, 0, 0}, 3, true, false},
    };
    // One screen serves all the rows: each row resets the record, fills it and has the screen read
    // it again, so nothing of the previous row may linger in the button.
    auto* screen = MakeSetup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D() = GameSetupData();
        for (int s = 0; s < 4; ++s) Seat(s, c.kinds[s], kClassic[s]);
        D().m_Rules.m_bTabletop = c.mode == 1;
        if (c.mode >= 2) Network(c.mode == 3, 0);
        // Seat 0 is this device's own seat, because Network leaves the slot at 0.
        D().m_aPlayers[0].m_bReady = c.ownReady;
        screen->setupScreenFromGameSetupData(true);
        // The button's look has to agree with its state: fully opaque when it may be pressed, at
        // 0.2 when not.
        EXPECT_EQ(screen->m_playButton->m_enabled != 0, c.allowed);
        EXPECT_FLOAT_EQ(screen->m_playButton->alpha, c.allowed ? 1.0f : 0.2f);
    }
}

TEST_F(SetupScreens, KindButtonsCycleAndANewSeatGetsAFreeToken) {
    struct Case {
        const char* what;
        int connection;  // -1 local
        bool resume;
        int start;
        std::vector<int> kinds;  // after each press
    };
    // The full cycle is empty, human, computer and back to empty. A Bluetooth host passes over
    // human, so an empty seat goes straight to computer. In a continued network game the seat must
    // not become empty, so it changes between computer and human.
    const Case cases[] = {
        {"local", -1, false, 0, {1, 2, 0, 1}},
        {"Bluetooth host skips human", 1, false, 0, {2, 0, 2}},
        {"continued local network skips empty", 0, true, 1, {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D() = GameSetupData();
        Seat(0, 1, kClassic[0]);
        Seat(1, 2, kClassic[1]);
        Seat(2, c.start, kClassic[1]);  // an empty seat's stale token is taken
        if (c.connection >= 0) Network(true, c.connection, c.resume);
        // The seat gets its list before the screen is made, since a new token can only be found in
        // a list.
        ClassicList(2);
        auto* screen = MakeSetup();
        for (size_t k = 0; k < c.kinds.size(); ++k) {
            const int before = GameSetup::playerTypeFromPlayerIndex(2);
            // An empty seat is switched on with its add button, a taken one is changed with its
            // kind button, so the button to press depends on the state before the press.
            QuorvaneButton* button =
                before == 0 ? screen->m_playerBoxOutlets[2].m_addButton : screen->m_playerBoxOutlets[2].m_typeButton;
            Press(screen, "action", button);
            EXPECT_EQ(GameSetup::playerTypeFromPlayerIndex(2), c.kinds[k]) << "press " << k;
            // The token is checked only when the seat has just come into use. Its stale id was
            // that of seat 1, so keeping it would give two seats the same token.
            if (before == 0 && c.kinds[k] != 0) {
                const uint32_t token = uint32_t(D().m_aPlayers[2].m_iTokenActual);
                EXPECT_NE(token, kClassic[0]);
                EXPECT_NE(token, kClassic[1]);
            }
            if (c.kinds[k] == 0) {
                // An emptied seat is named by its number.
                Kestrin::dString* name =
                    Kestrin::dString::stringWithFormat(BaseViewController::getString(0x27BCE90C), 3);
                // The seat's index is 2 and its shown number 3. Being empty also brings the add
                // button back.
                EXPECT_EQ(Text(screen->m_playerBoxOutlets[2].m_typeLabel), name->chars());
                EXPECT_FALSE(screen->m_playerBoxOutlets[2].m_addButton->hidden);
            }
        }
    }
}

// The set-up screen puts the token and kind pictures into the layout's rounded views, which keep them on whole
// pixels: each view's size moves by at most a pixel from the layout's so that the centred picture's slack is whole.
TEST_F(SetupScreens, TokenAndKindPicturesLandOnWholePixels) {
    Seat(0, 1, kClassic[0]);
    Seat(1, 2, kClassic[1]);
    auto* screen = MakeSetup();
    for (int seat = 0; seat < 2; ++seat) {
        const GameSetup::PlayerBoxGameSetup& box = screen->m_playerBoxOutlets[seat];
        for (UIImageView* view : {box.m_tokenImage, box.m_typeImage}) {
            SCOPED_TRACE(testing::Message() << "seat " << seat << (view == box.m_tokenImage ? " token" : " kind"));
            // The cast fails if the layout creates a plain image view here, and without the
            // rounded class the picture could land between pixels.
            auto* rounded = Kestrin::dobj_cast<RoundedImageView>(view);
            ASSERT_NE(rounded, nullptr);
            UIImage* image = view->image;
            ASSERT_NE(image, nullptr);
            const CGRect f = view->frame;
            const CGSize s = *image->GetSize();
            // A number equals its own floor only when it is whole. A picture 40 wide in a view 65
            // wide leaves 12.5 on each side and fails; in a view 66 wide it leaves 13 and passes.
            EXPECT_EQ(std::floor((f.size.width - s.width) / 2), (f.size.width - s.width) / 2) << f.size.width;
            EXPECT_EQ(std::floor((f.size.height - s.height) / 2), (f.size.height - s.height) / 2) << f.size.height;
            EXPECT_LE(std::fabs(f.size.width - rounded->m_designFrame.size.width), 1.0f);
            EXPECT_LE(std::fabs(f.size.height - rounded->m_designFrame.size.height), 1.0f);
            EXPECT_GT(rounded->m_designFrame.size.width, 0.0f);
        }
    }
}

TEST_F(SetupScreens, EveryTokenPictureSitsOnItsPlateAndLeavesItsNameClear) {
    // The picture is drawn centred in its frame from its texel offset; its opaque pixels must fall inside the
    // token button's plate and off the token's name below it (the pack's first large icons covered both).
    for (size_t first = 0; first < 8; first += 2) {
        // Each pass seats two neighbouring tokens, so the four passes cover all eight.
        D() = GameSetupData();
        Seat(0, 1, kClassic[first]);
        Seat(1, 2, kClassic[first + 1]);
        auto* screen = MakeSetup();
        for (int seat = 0; seat < 2; ++seat) {
            SCOPED_TRACE(testing::Message() << "token " << first + size_t(seat) << " at seat " << seat);
            const GameSetup::PlayerBoxGameSetup& box = screen->m_playerBoxOutlets[seat];
            UIImage* image = box.m_tokenImage->image;
            ASSERT_NE(image, nullptr);
            // The picture's file is decoded here because the check needs the alpha of single
            // pixels, which the loaded image is not asked for.
            std::ifstream in(image->path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Qel::Rastle::PngRgbaReader reader(bytes.data(), bytes.size());
            ASSERT_TRUE(reader.Open()) << image->path();
            const int W = int(reader.Width()), H = int(reader.Height());
            std::vector<uint8_t> rgba(size_t(W) * size_t(H) * 4);
            ASSERT_TRUE(reader.Read(rgba.data(), W * 4));
            // The bounds start inside out, with the minimum at the far edge and the maximum at -1.
            // The first opaque pixel sets all four; if there is none, x1 stays at -1 and the
            // ASSERT below stops the test.
            int x0 = W, y0 = H, x1 = -1, y1 = -1;
            // The fourth byte of a pixel is its alpha. Pixels below 128 are ignored, so a faint
            // shadow or a soft edge may reach past the plate.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (rgba[(size_t(y) * size_t(W) + size_t(x)) * 4 + 3] >= 128)
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            ASSERT_GE(x1, 0) << "an empty picture";
            const CGRect f = box.m_tokenImage->frame;
            const CGSize size = *image->GetSize();
            const int uv = image->getGLImage()->getTextureUVOffset().getHeight();
            // Repeats the drawing: centred in the frame, cut to a whole pixel, then moved up by
            // the texture's offset. With a frame at y 100 and 80 high, a picture 50 high and an
            // offset of 10, the top is int(100 + 15) - 10 = 105.
            const float left = float(int(f.origin.x + (f.size.width - size.width) / 2));
            const float top = float(int(f.origin.y + (f.size.height - size.height) / 2)) - float(uv);
            // Both bounds are inclusive, hence the + 1: opaque columns 3 to 7 are five pixels
            // wide.
            const CGRect drawn = CGRectMake(left + float(x0), top + float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
            const CGRect plate = box.m_tokenButton->frame, name = box.m_tokenLabel->frame;
            auto right = [](const CGRect& r) { return r.origin.x + r.size.width; };
            auto bottom = [](const CGRect& r) { return r.origin.y + r.size.height; };
            EXPECT_TRUE(drawn.origin.x >= plate.origin.x && drawn.origin.y >= plate.origin.y &&
                        right(drawn) <= right(plate) && bottom(drawn) <= bottom(plate))
                << "drawn " << drawn.origin.x << ", " << drawn.origin.y << ", " << drawn.size.width << " x "
                << drawn.size.height << " on the plate " << plate.origin.x << ", " << plate.origin.y << ", "
                << plate.size.width << " x " << plate.size.height;
            // Two rectangles are apart if one ends before the other begins on either axis. Edges
            // that just touch count as apart.
            const bool apart = right(drawn) <= name.origin.x || right(name) <= drawn.origin.x ||
                               bottom(drawn) <= name.origin.y || bottom(name) <= drawn.origin.y;
            EXPECT_TRUE(apart) << "over the name at y " << name.origin.y;
        }
    }
}

TEST_F(SetupScreens, ClassicTokenPressesVisitOnlyFreeClassicTokens) {
    auto* screen = MakeSetup();
    Network(true, 0);
    for (int s = 0; s < 4; ++s) {
        // Four seats hold four of the eight tokens, so at least four are free and each press has
        // somewhere to go. Version 4 puts the seats on the classic tokens.
        Seat(s, 1, kClassic[s]);
        D().m_aPlayers[s].m_uiNetVersion = 4;
    }
    std::set<uint32_t> visited;
    // A fixed seed makes a failing step, printed as i, come up again in the next run.
    pellix::PxUtil::seedRandom(67);
    for (int i = 0; i < 10000; ++i) {
        const int seat = pellix::PxUtil::getRandom(4);
        // Now and then a seat leaves or comes back, so the free set changes.
        if (i % 97 == 0) D().m_aPlayers[(seat + 1) % 4].m_bActive ^= 1;
        if (!D().m_aPlayers[seat].m_bActive) continue;
        // Read just before the press, because an earlier round may have moved this seat's token.
        const uint32_t before = uint32_t(D().m_aPlayers[seat].m_iTokenZerirad);
        ASSERT_TRUE(screen->_advanceTokenForPlayer(seat));
        const uint32_t now = uint32_t(D().m_aPlayers[seat].m_iTokenZerirad);
        ASSERT_TRUE(ContentManager::isTokenInOriginalZeriradPack(now)) << i;
        ASSERT_NE(now, before) << i;
        for (int o = 0; o < 4; ++o) {
            // Only active seats block a token; what an inactive seat still holds may be taken by
            // another.
            if (o != seat && D().m_aPlayers[o].m_bActive) {
                ASSERT_NE(uint32_t(D().m_aPlayers[o].m_iTokenZerirad), now) << i;
            }
        }
        visited.insert(now);
    }
    // Each of the eight must have been reached at some time, so the search does not leave a token
    // out for good.
    EXPECT_EQ(visited.size(), 8u);
}

// A classic seat whose classic id is not its token's (another seat's press moved it on) meets its own classic id
// on the way round: no other seat uses it, so the search takes it and, the press having to change the classic
// id, goes on from there to the next free one.
TEST_F(SetupScreens, AClassicSearchThatMeetsTheSeatsOwnClassicIdGoesOnPastIt) {
    auto* screen = MakeSetup();
    Network(true, 0);
    // Seats 0 to 2 take the first three classic tokens, so the search from seat 0 meets two taken
    // ones before it reaches the fourth.
    for (int s = 0; s < 3; ++s) Seat(s, 1, kClassic[s]);
    screen->setupScreenFromGameSetupData(true);
    // The screen's cache is replaced by one that holds exactly the eight classic ids in table
    // order, which fixes the way the search goes. The images are released and both arrays deleted
    // first, since the screen would otherwise lose its only pointers to them.
    for (uint32_t i = 0; i < screen->m_numCachedTokens; ++i)
        if (screen->m_apCachedTokenImages[i]) screen->m_apCachedTokenImages[i]->release();
    delete[] screen->m_apCachedTokenImages;
    delete[] screen->m_aCachedTokenIds;
    // The brackets at the end set the pointers to null. The new arrays come from new[], like the
    // ones they replace, and the count below must match their length.
    screen->m_apCachedTokenImages = new UIImage*[8]();
    screen->m_aCachedTokenIds = new uint32_t[8];
    std::memcpy(screen->m_aCachedTokenIds, kClassic, 8 * sizeof(uint32_t));
    screen->m_numCachedTokens = 8;
    PlayerSelectData& p = D().m_aPlayers[0];
    p.m_uiNetVersion = 4;
    p.m_iTokenZerirad = int32_t(kClassic[3]);
    // The search starts from token 0. Tokens 1 and 2 belong to the other seats, 3 is free but is
    // already this seat's classic id, so the press ends on 4 and writes it to both fields.
    ASSERT_TRUE(screen->_advanceTokenForPlayer(0));
    EXPECT_EQ(uint32_t(p.m_iTokenZerirad), kClassic[4]);
    EXPECT_EQ(uint32_t(p.m_iTokenActual), kClassic[4]);
}

TEST_F(SetupScreens, AnEmptyOrFullyTakenTokenListKeepsTheToken) {
    auto* screen = MakeSetup();
    Network(true, 0);
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, kClassic[1]);
    Seat(2, 1, kClassic[2]);
    PlayerSelectData& p = D().m_aPlayers[2];
    // Version 5 with a client id makes the search use the seat's own list instead of the classic
    // tokens. This seat has none yet, so the first call has nothing to search.
    p.m_uiNetVersion = 5;
    p.m_uiClientId = 7;
    // No list at all.
    EXPECT_FALSE(screen->_advanceTokenForPlayer(2));
    EXPECT_EQ(uint32_t(p.m_iTokenActual), kClassic[2]);
    // A list whose every entry another seat uses.
    p.m_pTokens = new uint32_t[2]{kClassic[0], kClassic[1]};
    p.m_uiTokenCount = 2;
    EXPECT_FALSE(screen->_advanceTokenForPlayer(2));
    EXPECT_EQ(uint32_t(p.m_iTokenActual), kClassic[2]);
    // Classic mode with every classic token taken (the device's cache has only the eight).
    D() = GameSetupData();
    Network(true, 0);
    for (int s = 0; s < 4; ++s) Seat(s, 1, kClassic[s]);
    screen->setupScreenFromGameSetupData(true);
    D().m_aPlayers[0].m_uiNetVersion = 4;
    // The other seats' classic ids are written again after the screen was filled, so that they are
    // sure to be tokens 1 to 3 when the search begins.
    for (int s = 1; s < 4; ++s) D().m_aPlayers[s].m_iTokenZerirad = int32_t(kClassic[s]);
    // This device has only four tokens.
    for (uint32_t i = 0; i < screen->m_numCachedTokens; ++i)
        if (screen->m_apCachedTokenImages[i]) screen->m_apCachedTokenImages[i]->release();
    delete[] screen->m_apCachedTokenImages;
    delete[] screen->m_aCachedTokenIds;
    screen->m_apCachedTokenImages = new UIImage*[4]();
    // The cache holds four ids: the seat's own and the three that the others use. The search must
    // come round to its start, report failure and leave the token alone, instead of going round
    // for ever.
    screen->m_aCachedTokenIds = new uint32_t[4]{kClassic[0], kClassic[1], kClassic[2], kClassic[3]};
    screen->m_numCachedTokens = 4;
    EXPECT_FALSE(screen->_advanceTokenForPlayer(0));
    EXPECT_EQ(uint32_t(D().m_aPlayers[0].m_iTokenZerirad), kClassic[0]);
}

TEST_F(SetupScreens, TableTopSeatsFaceTheDeviceThenEachCounterClockwiseSide) {
    // The sides are the values 1, 8, 4 and 2 in counter-clockwise order. A value outside them is
    // simply lowered by one, so 3 gives 2.
    EXPECT_EQ(GameSetup::getNextCCOrientationForOrientation(3), 2);  // any other value steps down
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, kClassic[1]);
    Seat(2, 2, kClassic[2]);
    D().m_Rules.m_bTabletop = 1;
    // The first seat's facing is the device's orientation, so it is set before play is pressed.
    pellix::PxDeviceInfo::setOrientation(1);
    auto* screen = MakeSetup(true);
    Press(screen, "action", screen->m_playButton);
    std::vector<int> facings;
    for (const PlayerSelectData& p : D().m_aPlayers) facings.push_back(p.m_iOrientation);
    // Starting from 1, each seat gets the next side counter-clockwise: 1, 8, 4, 2. The empty
    // fourth seat gets one as well.
    EXPECT_EQ(facings, (std::vector<int>{1, 8, 4, 2}));
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10211});
    // The event that made the screen leave is also kept in the screen, where the end of the hide
    // animation looks it up.
    EXPECT_EQ(screen->m_pendingEvent, 10211);
    // The starting player is counted among the active seats, and three of them are taken here, so
    // 0 to 2 are valid.
    EXPECT_LT(D().m_cStartingPlayer, 3);
}

TEST_F(SetupScreens, TheEndOfTheHideAnimationPostsWhatTheScreenLeftFor) {
    struct Case {
        int32_t pending;
        std::vector<uint32_t> follow;
        const char* dialog;  // the busy dialog's trace, or null
    };
    // The pending event decides what follows when the screen has gone. 10188 and 10101 both lead
    // to 10191 but bring up different dialogs, the others just post their follow-up, and -1 means
    // that the screen left for nothing in particular.
    const Case cases[] = {
        {10188, {10191}, "queueDialog 2 10192 forced"},
        {10101, {10191}, "queueDialog 2 10103 forced"},
        {10112, {10113}, nullptr},
        {10117, {10118}, nullptr},
        {10185, {10187}, nullptr},
        {10211, {10212}, nullptr},
        {-1, {}, nullptr},
    };
    Seat(0, 1, kClassic[0]);
    Seat(1, 2, kClassic[1]);
    auto* screen = MakeSetup(true);
    screen->willAnimateRotationToInterfaceOrientation(4, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        trace.clear();
        // The screen is shown again for each row, because hiding a hidden screen skips the
        // animation, which is a case of its own further down. Whatever showing it posts is thrown
        // away before the hide.
        screen->setVisible(true);
        screen->m_pendingEvent = c.pending;
        Ids(ui);
        screen->hide();
        Step(0.4);
        ui.processEvents();
        EXPECT_EQ(Ids(ui), c.follow);
        // The null test has to stand first: Traced takes a std::string, and one must not be made
        // from a null pointer.
        EXPECT_EQ(c.dialog != nullptr && Traced(c.dialog), c.dialog != nullptr);
        if (!c.dialog) {
            EXPECT_FALSE(Traced("queueDialog"));
        }
    }
    // The roll-off gets the board's turn.
    screen->setVisible(true);
    screen->m_pendingEvent = 10211;
    screen->hide();
    Step(0.4);
    // The queue is read without being emptied, because the parameter of its entry is needed next.
    // That parameter is the address of the screen's own transform, so it is good only as long as
    // the screen lives.
    ASSERT_EQ(ui.ids().size(), 1u);
    EXPECT_EQ(ui.posted[0].param, reinterpret_cast<intptr_t>(&screen->m_boardTransform));
    // The member b is the sine of the angle, so 1 means a quarter turn.
    EXPECT_NEAR(screen->m_boardTransform.b, 1.0f, 1e-6);  // a quarter turn for orientation 4
    ui.posted.clear();
    // Hidden already: the busy dialog comes at once.
    trace.clear();
    // No time is stepped here, so both the event and the dialog must come from the call to hide
    // itself.
    screen->m_pendingEvent = 10188;
    screen->hide();
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10191});
    EXPECT_TRUE(Traced("queueDialog 2 10192 forced"));
    // Coming in: 10207 once the bounce has ended.
    screen->show();
    // At 0.2 s the show is still running and 10207 must not be there yet; at 0.5 s it must be the
    // only event.
    Step(0.2);
    EXPECT_FALSE(Has(Ids(ui), 10207));
    Step(0.3);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10207});
}

TEST_F(SetupScreens, LeavingButtonsPostTheirRequestAndTheLevelAndCheatsListsWriteTheRecord) {
    Seat(0, 1, kClassic[0]);
    Seat(1, 2, kClassic[1]);
    auto* screen = MakeSetup();
    Press(screen, "action", screen->m_playButton);
    ASSERT_EQ(Ids(ui), std::vector<uint32_t>{10188});
    Press(screen, "action", screen->m_houseRulesButton);
    ASSERT_EQ(ui.ids(), std::vector<uint32_t>{10112});
    // The parameter is a heap object that passes to whoever handles the event. Nobody handles it
    // in this test, so the test deletes it.
    const auto* request = reinterpret_cast<const HouseRulesInit*>(ui.posted[0].param);
    EXPECT_EQ(request->m_bEditable, 1);
    EXPECT_EQ(request->m_bShowTimer, 0);  // no timer row outside table-top
    delete request;
    ui.posted.clear();
    Press(screen, "action", screen->m_environmentButton);
    // Key 16 leaves the screen by the other way out and posts 10185, where the environment button
    // posts 10117.
    screen->hardwareKeyPressed(16);
    EXPECT_EQ(Ids(ui), (std::vector<uint32_t>{10117, 10185}));
    screen->m_aiLevelPopup->m_selectedIndex = 3;
    Press(screen, "popupItemChosen", screen->m_aiLevelPopup);
    // The first entry of the cheats list means on, so index 0 writes 1.
    screen->m_cheatsPopup->m_selectedIndex = 0;
    Press(screen, "popupItemChosen", screen->m_cheatsPopup);
    // The level goes to all four seats, including the two empty ones, so a seat filled later
    // already has it.
    for (const PlayerSelectData& p : D().m_aPlayers) EXPECT_EQ(p.m_iAILevel, 3);
    EXPECT_EQ(D().m_Rules.m_bCheats, 1);
    EXPECT_EQ(Text(screen->m_aiLevelValueLabel), BaseViewController::getString(0x692B6308)->chars());
}

// --- network seats ---

TEST_F(SetupScreens, AJoiningDeviceTakesItsSeat) {
    struct Case {
        const char* what;
        int connection;
        bool resume;
        int seatWithSavedId;  // -1 none
        uint32_t version;
        int seat;  // expected, -1 refused
    };
    // The joining device has id 42. In a continued game it gets back the seat that saved this id;
    // without a match it gets the first seat not claimed by a client, which is seat 0. Over
    // Bluetooth it gets the second seat, even though that is set to computer.
    const Case cases[] = {
        {"Bluetooth: seat 2 whatever it held", 1, false, -1, 5, 1},
        {"continued: the seat it had", 0, true, 2, 5, 2},
        {"continued, no match: first free", 0, true, -1, 5, 0},
        {"no free seat", 0, false, -2, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D() = GameSetupData();
        Network(true, c.connection, c.resume, 3);
        for (int s = 0; s < 4; ++s) Seat(s, 1, kClassic[s]);
        D().m_aPlayers[1].m_bHuman = 0;  // Bluetooth's seat 2 is taken even as a computer seat
        if (c.seatWithSavedId >= 0) D().m_aPlayers[c.seatWithSavedId].m_uiSavedClientId = 42;
        // The value -2 gives each seat a client of its own, 100 to 103, so that none is free.
        if (c.seatWithSavedId == -2)
            for (int s = 0; s < 4; ++s) D().m_aPlayers[s].m_uiClientId = 100 + s;
        auto* screen = MakeSetup();
        Ids(game);
        GameSetupClientJoin join;
        join.m_uiClientId = 42;
        join.m_uiConnection = 9;
        join.m_uiNetVersion = c.version;
        screen->clientJoinAttempt(join);
        const auto ids = Ids(game);
        if (c.seat < 0) {
            // A refusal is one event, and nothing is written to a seat, so the row ends here.
            EXPECT_EQ(ids, std::vector<uint32_t>{10079});
            continue;
        }
        // An accepted device causes three events, in this order. Its seat takes over the id and
        // connection from the request and starts as not ready.
        EXPECT_EQ(ids, (std::vector<uint32_t>{10078, 10080, 10081}));
        EXPECT_EQ(D().m_aPlayers[c.seat].m_uiClientId, 42u);
        EXPECT_EQ(D().m_aPlayers[c.seat].m_uiConnection, 9u);
        EXPECT_EQ(D().m_aPlayers[c.seat].m_bReady, 0);
    }
}

TEST_F(SetupScreens, OldDevicesJoiningTurnOffWhatTheyDoNotKnow) {
    Network(true, 0, false, 0);
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, 0x12345678);  // not a classic token
    D().m_Rules.m_bCheats = 1;
    D().m_Rules.m_iFreeParking = -2;
    auto* screen = MakeSetup();
    GameSetupClientJoin join;
    join.m_uiClientId = 5;
    join.m_uiConnection = 6;
    join.m_uiNetVersion = 4;
    // Fills all sixteen characters. The seat must keep the first fifteen, A to O, and end the name
    // itself; copying it blindly would leave a name without an end.
    for (int i = 0; i < 16; ++i) join.m_aName[i] = u'A' + i;  // no terminator from the peer
    screen->clientJoinAttempt(join);
    const PlayerSelectData& p = D().m_aPlayers[1];
    // A version-4 device gets the classic tokens alone, so the seat's token is exchanged for a
    // classic one that seat 0 does not use, and its list becomes the eight.
    EXPECT_TRUE(ContentManager::isTokenInOriginalZeriradPack(uint32_t(p.m_iTokenActual)));
    EXPECT_NE(uint32_t(p.m_iTokenActual), kClassic[0]);
    EXPECT_EQ(p.m_uiTokenCount, 8u);
    EXPECT_EQ(std::u16string(p.m_aName), u"ABCDEFGHIJKLMNO");
    EXPECT_EQ(D().m_Rules.m_bCheats, 1);  // version 4 knows cheats
    // The game's version falls to that of the oldest device so far: 4 after this one, 2 after the
    // next.
    EXPECT_EQ(D().m_Wireless.m_iNetVersion, 4);

    GameSetupClientJoin old;
    old.m_uiClientId = 7;
    old.m_uiConnection = 8;
    old.m_uiNetVersion = 2;
    Seat(2, 1, kClassic[2]);
    screen->clientJoinAttempt(old);
    // With a version-2 device in the game the cheats are switched off and free parking goes from
    // -2 to -1. The cheats button is disabled too, so that the host cannot turn them on again.
    EXPECT_EQ(D().m_Rules.m_bCheats, 0);
    EXPECT_EQ(D().m_Rules.m_iFreeParking, -1);
    EXPECT_EQ(D().m_Wireless.m_iNetVersion, 2);
    EXPECT_FALSE(int(screen->m_cheatsButton->m_enabled));

    // A version-5 device claiming tokens it did not send gets an empty list.
    GameSetupClientJoin liar;
    liar.m_uiClientId = 9;
    liar.m_uiConnection = 10;
    liar.m_uiNetVersion = 5;
    // The request counts 1000 tokens but brings none. The count must not be believed, or the seat
    // would claim a list that is not there; it becomes 0 and the seat keeps its token.
    liar.m_uiTokenCount = 1000;
    Seat(3, 1, kClassic[3]);
    screen->clientJoinAttempt(liar);
    EXPECT_EQ(D().m_aPlayers[3].m_uiTokenCount, 0u);
    EXPECT_EQ(uint32_t(D().m_aPlayers[3].m_iTokenActual), kClassic[3]);
}

TEST_F(SetupScreens, TheRoomAnswer) {
    struct Case {
        bool resume;
        bool cheats;
        int freeParking;
        uint32_t version;
        bool freeSeat;
        bool room;
    };
    // A free human seat is needed in any case. A continued game cannot change its rules, so
    // version 2 is turned away when cheats are on or free parking is -2; version 3 may join with
    // cheats, and -1 suits version 2. A new game takes a version-2 device with both, because
    // joining turns them off.
    const Case cases[] = {
        {false, false, 0, 5, true, true},  {false, false, 0, 5, false, false}, {true, true, 0, 2, true, false},
        {true, false, -2, 2, true, false}, {true, false, -1, 2, true, true},   {true, true, 0, 3, true, true},
        {false, true, -2, 2, true, true},
    };
    auto* screen = MakeSetup();
    for (const Case& c : cases) {
        D() = GameSetupData();
        Network(true, 0, c.resume, 0);
        Seat(0, 1, kClassic[0]);
        // A computer's seat does not count as free for a network client, so kind 2 fills it.
        Seat(1, c.freeSeat ? 1 : 2, kClassic[1]);
        D().m_Rules.m_bCheats = c.cheats;
        D().m_Rules.m_iFreeParking = c.freeParking;
        EXPECT_EQ(screen->doesRoomExistForClient(c.version), c.room)
            << c.resume << c.cheats << c.freeParking << c.version << c.freeSeat;
    }
}

TEST_F(SetupScreens, TheHostStartsWhenEveryActiveHumanIsReadyAndSeated) {
    struct Case {
        const char* what;
        int kinds[4];
        uint32_t clientIds[4];
        uint8_t ready[4];
        uint8_t eliminated[4];
        bool starts;
    };
    // A client id of 0 means that no device has taken the seat. That holds the start up for a
    // human seat other than the host's, but not for a computer seat, and an eliminated seat is
    // left out of the count. The host alone does not start either, though it is ready.
    const Case cases[] = {
        {"host alone", {1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"host and a ready client", {1, 1, 0, 0}, {0, 5, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, true},
        {"a client not ready", {1, 1, 0, 0}, {0, 5, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"a human seat with no device", {1, 1, 1, 0}, {0, 5, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, false},
        {"an eliminated seat", {1, 1, 1, 0}, {0, 5, 0, 0}, {1, 1, 1, 0}, {0, 0, 1, 0}, true},
        {"host and a computer", {1, 2, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D() = GameSetupData();
        Network(true, 0, false, 0);
        for (int s = 0; s < 4; ++s) {
            Seat(s, c.kinds[s], kClassic[s]);
            D().m_aPlayers[s].m_uiClientId = c.clientIds[s];
            D().m_aPlayers[s].m_uiConnection = c.clientIds[s];
            D().m_aPlayers[s].m_bReady = c.ready[s];
            D().m_aPlayers[s].m_bEliminated = c.eliminated[s];
        }
        auto* screen = MakeSetup();
        // Empties the queue after the screen has been made, so that a 10188 found below can only
        // come from checkGameStart.
        Ids(ui);
        screen->checkGameStart();
        EXPECT_EQ(Has(Ids(ui), 10188), c.starts);
        // The flag has to go with the event: it marks the start as under way, and it stays clear
        // when the start is refused.
        EXPECT_EQ(screen->m_bGameStarting != 0, c.starts);
    }
}

TEST_F(SetupScreens, ClientsReadyTheirSeatsAndOnlyTheirConnectionMovesATokenUntilTheStart) {
    Network(true, 0, false, 0);
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, kClassic[1]);
    Seat(2, 1, kClassic[2]);
    // Client ids (21, 22) and connections (31, 32) are given different values, so that a call
    // which mixes them up reaches no seat and the test notices.
    D().m_aPlayers[1].m_uiClientId = 21;
    D().m_aPlayers[1].m_uiConnection = 31;
    D().m_aPlayers[1].m_bReady = 0;
    D().m_aPlayers[2].m_uiClientId = 22;
    D().m_aPlayers[2].m_uiConnection = 32;
    D().m_aPlayers[2].m_bReady = 0;
    // Each seat needs a list, or a token request would have nothing to move to and would look as
    // if it had been refused.
    for (int s = 0; s < 3; ++s) ClassicList(s);
    auto* screen = MakeSetup();
    const int32_t host = D().m_aPlayers[0].m_iTokenActual, other = D().m_aPlayers[2].m_iTokenActual;
    // Connection 31 belongs to seat 1, so its token alone may change.
    screen->clientTokenChange(31);
    EXPECT_NE(D().m_aPlayers[1].m_iTokenActual, int32_t(kClassic[1]));
    EXPECT_EQ(D().m_aPlayers[0].m_iTokenActual, host);
    EXPECT_EQ(D().m_aPlayers[2].m_iTokenActual, other);
    for (uint32_t nobody : {0u, 99u, 21u}) {  // this device, an unknown connection, a client id
        const int32_t before = D().m_aPlayers[1].m_iTokenActual;
        screen->clientTokenChange(nobody);
        EXPECT_EQ(D().m_aPlayers[1].m_iTokenActual, before) << nobody;
        EXPECT_EQ(D().m_aPlayers[0].m_iTokenActual, host) << nobody;
    }
    // A readiness report for connection 0 names this device's own seats: it readies none of them.
    D().m_aPlayers[0].m_bReady = 0;
    screen->clientReadiness({0, 1});
    EXPECT_EQ(D().m_aPlayers[0].m_bReady, 0);
    // The host is made ready again, because the start needs all the humans and the next reports
    // concern the two clients.
    D().m_aPlayers[0].m_bReady = 1;
    Ids(ui);
    // The pair is a connection and its readiness. With seat 1 ready and seat 2 not, the game must
    // wait; the second report completes the set and starts it.
    screen->clientReadiness({31, 1});
    EXPECT_FALSE(Has(Ids(ui), 10188));
    screen->clientReadiness({32, 1});
    EXPECT_TRUE(Has(Ids(ui), 10188));
    // Started: a device that goes away is ignored, one the host removes becomes a computer seat.
    screen->clientDropped(22);
    EXPECT_EQ(D().m_aPlayers[2].m_uiClientId, 22u);
    screen->clientBooted(32);
    EXPECT_EQ(D().m_aPlayers[2].m_bHuman, 0);
    EXPECT_EQ(D().m_aPlayers[2].m_uiClientId, 0u);
    // The version goes back to 5, so a computer seat no longer limits the game to what an older
    // device knew.
    EXPECT_EQ(D().m_aPlayers[2].m_uiNetVersion, 5u);
}

// Over Bluetooth the one peer comes on connection 0, as this device's own seats do: its seat is told apart by the
// device id, so its readiness, its token requests and its removal still reach it and only it.
TEST_F(SetupScreens, TheBluetoothPeerOnConnectionZeroReadiesAndMovesOnlyItsOwnSeat) {
    // This device's id is 7, the client id of seat 0. With each seat on connection 0 this is what
    // sets the host's seat apart from the peer's.
    vNetFuns::setMyNetId(7);
    Network(true, 1, false, 0);
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, kClassic[1]);
    Seat(2, 2, kClassic[2]);
    D().m_aPlayers[0].m_uiClientId = 7;
    D().m_aPlayers[1].m_uiClientId = 21;
    for (int s = 0; s < 3; ++s) {
        D().m_aPlayers[s].m_uiConnection = 0;
        D().m_aPlayers[s].m_bReady = 0;
        ClassicList(s);
    }
    auto* screen = MakeSetup();
    const int32_t host = D().m_aPlayers[0].m_iTokenActual, computer = D().m_aPlayers[2].m_iTokenActual;
    // The connection matches all three seats. Seat 0 is passed over by its id and seat 2 because
    // it is a computer's, so the request reaches seat 1.
    screen->clientTokenChange(0);
    EXPECT_NE(D().m_aPlayers[1].m_iTokenActual, int32_t(kClassic[1]));
    EXPECT_EQ(D().m_aPlayers[0].m_iTokenActual, host);
    EXPECT_EQ(D().m_aPlayers[2].m_iTokenActual, computer);
    screen->clientReadiness({0, 1});
    EXPECT_EQ(D().m_aPlayers[1].m_bReady, 1);
    EXPECT_EQ(D().m_aPlayers[0].m_bReady, 0);
    EXPECT_EQ(D().m_aPlayers[2].m_bReady, 0);
    // A report that this device itself went away frees nothing.
    screen->clientDropped(7);
    EXPECT_EQ(D().m_aPlayers[0].m_uiClientId, 7u);
    // Removing the peer turns its seat into a computer seat and leaves the host's alone.
    screen->clientBooted(0);
    EXPECT_EQ(D().m_aPlayers[1].m_bHuman, 0);
    EXPECT_EQ(D().m_aPlayers[1].m_uiClientId, 0u);
    EXPECT_EQ(D().m_aPlayers[0].m_bHuman, 1);
    EXPECT_EQ(D().m_aPlayers[0].m_uiClientId, 7u);
    // The id is global and is put back for the tests that follow.
    vNetFuns::setMyNetId(0);
}

// --- environment ---

TEST_F(SetupScreens, TheEnvironmentStripAndItsChoices) {
    auto* screen = Make<EnvironmentSelect>(UIManager::kSlotEnvironment, "xibEnvironment");
    // The number of environments depends on the installed content, so the checks below are written
    // in terms of n and need at least two.
    const uint32_t n = screen->m_numPreviews;
    ASSERT_GE(n, 2u);
    const CGSize content = screen->m_thumbnailScrollView->contentSize;
    EXPECT_FLOAT_EQ(content.width, n * 100.0f);
    // The strip takes 100 for each preview. If they all fit, the arrows are hidden and scrolling
    // is off; otherwise it is the other way round. The expected values are worked out from the
    // layout's width, so either case passes.
    const bool fits = n * 100.0f <= CGRect(screen->m_thumbnailScrollView->frame).size.width;
    EXPECT_EQ(screen->m_leftArrowImage->hidden != 0, fits);
    EXPECT_EQ(screen->m_thumbnailScrollView->m_scrollEnabled, fits ? 0 : 1);
    // A strip too narrow for them shows the arrows.
    CGRect f = screen->m_thumbnailScrollView->frame;
    // One unit less than the content's width is the narrowest miss that must already bring the
    // arrows and the scrolling. Running postLoad a second time must not add the previews again,
    // hence the check of their number.
    f.size.width = n * 100.0f - 1;
    screen->m_thumbnailScrollView->frame = f;
    screen->postLoad();
    EXPECT_EQ(screen->m_numPreviews, n);
    EXPECT_FALSE(screen->m_leftArrowImage->hidden);
    EXPECT_FALSE(screen->m_rightArrowImage->hidden);
    EXPECT_EQ(screen->m_thumbnailScrollView->m_scrollEnabled, 1);

    Press(screen, "action", screen->m_apPreviews[1]->m_pButton);
    EXPECT_EQ(D().m_uiEnvironment, screen->m_apPreviews[1]->m_levelId);
    // The frame moves to the chosen preview: index 1 times 100.
    EXPECT_FLOAT_EQ(CGRect(screen->m_highlightImage->frame).origin.x, 100.0f);
    EXPECT_NE(screen->m_previewImage->_get_image(), nullptr);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10121});
    // An unknown level is still written and sent on; the frame stays.
    D().m_uiEnvironment = 0xDEADBEEF;
    screen->setupScreenFromGameSetupData();
    EXPECT_EQ(D().m_uiEnvironment, 0xDEADBEEFu);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10121});
    EXPECT_FLOAT_EQ(CGRect(screen->m_highlightImage->frame).origin.x, 100.0f);
    // A client's strip is off; play still leads back.
    Network(false, 0);
    screen->setupScreenFromGameSetupData();
    // A client may look at the choice but not change it, so each preview's button is off.
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(screen->m_apPreviews[i]->m_pButton->m_enabled, 0);
    Ids(ui);
    Press(screen, "action", screen->m_playButton);
    EXPECT_EQ(Ids(ui), (std::vector<uint32_t>{10119}));
    screen->setVisible(true);
    // Both calls hide the screen, but hide posts 10120 when its animation ends, while hideOnly
    // goes without telling anybody.
    screen->hide();
    Step(0.3);
    EXPECT_EQ(Ids(ui), (std::vector<uint32_t>{10120}));
    screen->setVisible(true);
    screen->hideOnly();
    Step(0.3);
    EXPECT_TRUE(Ids(ui).empty());
}

// --- house rules ---

class HouseRulesScreen : public SetupScreens {
protected:
    void SetUp() override {
        SetupScreens::SetUp();
        // Gives the sixteen constants sixteen different values, 1000 to 16000, so that a row which
        // reads the wrong constant gets a wrong amount and not an equal one by chance.
        for (int i = 0; i < 16; ++i) D().m_aRuleConstants[i] = 1000 * (i + 1);
    }
    HouseRules* MakeRules() {
        auto* screen = Make<HouseRules>(UIManager::kSlotHouseRules, "xibHouseRules");
        // The labels stay unwritten until the screen has been given these texts, so tests that
        // read them use this function.
        const uint32_t amounts[7] = {0, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4};
        screen->setStrings(amounts);
        return screen;
    }
};

TEST_F(HouseRulesScreen, EveryRowValueRoundTripsThroughItsCode) {
    // The number of choices in each row, 22 in all; each of them is sent through its code and
    // back.
    const int counts[8] = {4, 2, 2, 4, 3, 3, 2, 2};
    const int32_t* k = D().m_aRuleConstants;
    for (int row = 0; row < 8; ++row)
        for (int index = 0; index < counts[row]; ++index) {
            SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(index));
            HouseRulesData rules;
            ASSERT_TRUE(HouseRules::valueForChoice(row, index, k, rules));
            HouseRulesPacketData codes;
            HouseRules::encodeRules(rules, k, codes);
            HouseRulesData back;
            // A value that no choice sets, so that it can be seen afterwards whether decoding
            // wrote to the hotel limit.
            back.m_sMaxHotels = 77;
            HouseRules::decodeRules(codes, k, back);
            // The expected rules are the decoded ones with the choice applied once more. If
            // decoding restored the choice, this changes nothing and the two are equal; if it did
            // not, they differ in that field. The hotel limit is set back afterwards, because the
            // choices of row 2 also write it.
            HouseRulesData expected = back;
            HouseRules::valueForChoice(row, index, k, expected);
            expected.m_sMaxHotels = 77;  // decoding never touches the hotel limit
            EXPECT_EQ(back, expected);
        }
    HouseRulesData untouched;
    // Index 4 is one past the four choices of row 0, and row 9 does not exist. Both must be
    // refused without touching the rules.
    EXPECT_FALSE(HouseRules::valueForChoice(0, 4, k, untouched));
    EXPECT_FALSE(HouseRules::valueForChoice(9, 0, k, untouched));
    EXPECT_EQ(untouched, HouseRulesData());
}

TEST_F(HouseRulesScreen, TheAuctionByteIsInvertedAndUnknownCodesAndValuesChangeNothing) {
    const int32_t* k = D().m_aRuleConstants;
    HouseRulesData rules;
    HouseRulesPacketData codes;
    rules.m_iAuction = 2;
    HouseRules::encodeRules(rules, k, codes);
    EXPECT_EQ(codes.m_cAuction, 0);
    rules.m_iAuction = 0;
    HouseRules::encodeRules(rules, k, codes);
    EXPECT_EQ(codes.m_cAuction, 1);
    // A value without a code leaves its byte as it was.
    HouseRulesPacketData kept{5, 5, 5, 5, 5, 5, 5, 5, 5};
    HouseRulesData odd;
    odd.m_sStartingProperties = 3;
    odd.m_sHousesPerHotel = 7;
    odd.m_sMaxHouses = 50;
    odd.m_iFreeParking = 12;
    odd.m_iStartingMoney = 1;
    odd.m_iGoMoney = 2;
    odd.m_iAuction = 1;
    odd.m_bDoubleGoMoney = 1;
    HouseRules::encodeRules(odd, k, kept);
    EXPECT_EQ(kept.m_cStartingProperties, 5);
    EXPECT_EQ(kept.m_cHousesPerHotel, 5);
    EXPECT_EQ(kept.m_cMaxHouses, 5);
    EXPECT_EQ(kept.m_cFreeParking, 5);
    EXPECT_EQ(kept.m_cStartingMoney, 5);
    EXPECT_EQ(kept.m_cGoMoney, 5);
    EXPECT_EQ(kept.m_cAuction, 5);
    EXPECT_EQ(kept.m_cSpare, 5);
    // The doubling is a plain flag, not a place in a list, so it is written even though the other
    // values have no code.
    EXPECT_EQ(kept.m_cDoubleGoMoney, 1);
    // Codes outside the lists leave the rules; the doubling byte is a flag.
    HouseRulesData before = odd;
    // Each code lies just outside its list, one past the end or at -1. The doubling byte is 1, the
    // value that the rules already hold, so decoding must leave the whole record equal to the
    // copy.
    HouseRulesPacketData bad;
    bad.m_cStartingProperties = 4;
    bad.m_cHousesPerHotel = -1;
    bad.m_cMaxHouses = 2;
    bad.m_cFreeParking = 4;
    bad.m_cStartingMoney = 3;
    bad.m_cGoMoney = 3;
    bad.m_cDoubleGoMoney = 1;
    bad.m_cAuction = 2;
    HouseRules::decodeRules(bad, k, odd);
    EXPECT_EQ(odd, before);
}

TEST_F(HouseRulesScreen, EditingDoneCancelResetAndReadOnly) {
    HouseRulesData stored;
    // Stands in for the controller's own copy of the rules. The record merely points to it, and
    // the pointer is cleared further down, before this local goes away.
    D().m_pRememberedRules = &stored;
    D().m_Rules.m_iAuction = 2;
    D().m_Rules.m_bCheats = 1;
    D().m_Rules.m_bTabletop = 1;
    auto* screen = MakeRules();
    screen->setInitialRules(nullptr);
    // Editing begins here: the screen keeps a copy of the rules, which cancel brings back.
    screen->enableControls(true);
    // Choosing row 2's first entry sets both bank limits.
    screen->m_rulePopups[2]->m_selectedIndex = 0;
    Press(screen, "popupItemChosen", screen->m_rulePopups[2]);
    EXPECT_EQ(screen->m_rules.m_sMaxHouses, 32);
    EXPECT_EQ(screen->m_rules.m_sMaxHotels, 12);
    screen->m_rulePopups[7]->m_selectedIndex = 1;  // auctions off
    Press(screen, "popupItemChosen", screen->m_rulePopups[7]);
    // Each choice is reported to the game at once, but the set-up's rules change only when done is
    // pressed, and then the remembered copy changes too.
    EXPECT_EQ(Ids(game), (std::vector<uint32_t>{10082, 10082}));
    EXPECT_EQ(D().m_Rules.m_iAuction, 2);  // not until done
    Press(screen, "action", screen->m_confirmButton);
    EXPECT_EQ(D().m_Rules.m_iAuction, 0);
    EXPECT_EQ(stored.m_iAuction, 0);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10114});
    // Done without the controller's record writes the set-up's rules only.
    D().m_pRememberedRules = nullptr;
    Press(screen, "action", screen->m_confirmButton);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10114});

    // Cancel restores the copy from when editing began.
    screen->enableControls(true);
    // The fourth entry of row 0 stands for 256, so the value to look for after cancel is anything
    // but 256.
    screen->m_rulePopups[0]->m_selectedIndex = 3;
    Press(screen, "popupItemChosen", screen->m_rulePopups[0]);
    Press(screen, "action", screen->m_backButton);
    EXPECT_EQ(screen->m_rules.m_sStartingProperties, D().m_Rules.m_sStartingProperties);
    EXPECT_NE(screen->m_rules.m_sStartingProperties, 256);

    // Reset: defaults, but the current cheats and the saved table-top flag.
    D().m_DefaultRules = HouseRulesData();
    // The defaults differ from the current rules in the cheats and the table-top flag, both 0 here
    // and 1 there, so that it shows whether the reset kept those two.
    D().m_DefaultRules.m_sHousesPerHotel = 4;
    D().m_DefaultRules.m_bCheats = 0;
    D().m_DefaultRules.m_bTabletop = 0;
    screen->resetRules();
    EXPECT_EQ(D().m_Rules.m_sHousesPerHotel, 4);
    EXPECT_EQ(D().m_Rules.m_bCheats, 1);
    EXPECT_EQ(D().m_Rules.m_bTabletop, 1);
    // The copy for cancel is renewed as well, so cancelling after a reset does not bring the old
    // rules back.
    EXPECT_EQ(screen->m_savedRules, D().m_Rules);

    // Read-only: done posts 10114 and writes nothing.
    Ids(ui);
    screen->enableControls(false);
    // The screen's copy is changed behind its back, which makes it visible if done were to write
    // while the controls are off.
    screen->m_rules.m_sStartingProperties = 4;
    const HouseRulesData before = D().m_Rules;
    Press(screen, "action", screen->m_confirmButton);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10114});
    EXPECT_EQ(D().m_Rules, before);
    // Done stays enabled in read-only mode, since it is a way out of the screen; reset would
    // change rules and is off.
    EXPECT_EQ(screen->m_confirmButton->m_enabled, 1);
    EXPECT_EQ(screen->m_resetButton->m_enabled, 0);
}

// A rule's tip stays up until a touch: it opens under its row or, for the last rows, over the rows above, never on
// its own row's name, value or information button, within the window's inner edges, under the window's title bar
// and above the command buttons; where the rows lie in a list (a display with a side of 600) the list shows the row
// and its tip whole. (Laid over its own row it hid the rule it explains: the Rastplatz row under its tip at
// 768x1024; the first rows' tips went over the title at 1024x768.)
TEST_F(HouseRulesScreen, ARulesTipOpensBesideItsRowNotOverIt) {
    // Two rectangles meet if their overlap is wider and higher than zero, so edges that touch do
    // not count.
    auto meets = [](const CGRect& a, const CGRect& b) {
        return std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x) > 0 &&
               std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y) > 0;
    };
    // Adds up the origins of the parents until it reaches the window, which gives a frame in the
    // window's coordinates. A list's scroll offset is not included, so tips inside a list are
    // compared with the offset instead.
    auto inWindow = [](UIView* view, UIView* window) {
        CGRect f = view->frame;
        for (UIView* v = view->superview(); v && v != window; v = v->superview()) {
            f.origin.x += v->frame->origin.x;
            f.origin.y += v->frame->origin.y;
        }
        return f;
    };
    struct Display {
        int w, h, bits;
        bool list;
    };
    // The title bar's picture stands 60 from the window's top and 61 high.
    constexpr float kTitleBarBottom = 121;
    for (const Display d : {Display{768, 1024, 2, false}, Display{1024, 768, 1, false}, Display{1024, 600, 1, true}}) {
        // Lives until the end of the pass and has to be made before the screen, because the choice
        // between rows in a list and rows laid out freely is made while the screen is built.
        const Testing::SizedDisplay display(unsigned(d.w), unsigned(d.h));  // the form is chosen from it
        SetScreen(d.w, d.h, d.bits);
        HouseRules* screen = MakeRules();
        screen->loadViews();
        screen->changeOrientation(d.bits == 2 ? 1 : 3);
        UIView* window = screen->m_windowView;
        ASSERT_NE(window, nullptr);
        // The tip's parent shows which form was built: the list on the display 600 high, the
        // window's own layout on the other two.
        ASSERT_EQ(screen->m_ruleTips[0]->superview() == static_cast<UIView*>(screen->m_scrollView), d.list);
        const float buttons = inWindow(screen->m_backButton, window).origin.y;
        for (int r = 0; r < HouseRules::kRules; ++r) {
            SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h) + " row " + std::to_string(r));
            TipPopup* tip = screen->m_ruleTips[r];
            Press(screen, "action", screen->m_ruleInfoButtons[r]);
            Step(0.3);
            ASSERT_EQ(int(tip->hidden), 0);
            const CGRect t = tip->frame;
            for (UIView* own : {static_cast<UIView*>(screen->m_ruleNameLabels[r]),
                                static_cast<UIView*>(screen->m_ruleValueButtons[r]),
                                static_cast<UIView*>(screen->m_ruleInfoButtons[r])}) {
                const CGRect o = own->frame;
                // The view's left edge is moved right to the tip's if it begins further left. A
                // name at x 50 beside a tip at x 200 is thus tested at x 200, so the tip may not
                // stand level with its row even when it would just miss the name.
                EXPECT_FALSE(meets(
                    t, CGRectMake(std::max(o.origin.x, float(t.origin.x)), o.origin.y, o.size.width, o.size.height)))
                    << "the tip at y " << t.origin.y << " over its row at y " << o.origin.y;
            }
            const CGRect w = inWindow(tip, window);
            EXPECT_GE(w.origin.x, 42);
            EXPECT_LE(w.origin.x + w.size.width, CGRect(window->frame).size.width - 42);
            if (d.list) {
                // In a list the visible part runs from the scroll offset over the list's height;
                // the tip must lie inside it from top to bottom, which means that the list has
                // scrolled far enough.
                const float offset = screen->m_scrollView->contentOffset().y;
                EXPECT_GE(t.origin.y, offset);
                EXPECT_LE(t.origin.y + t.size.height, offset + screen->m_scrollView->frame->size.height);
            } else {
                EXPECT_GE(w.origin.y, kTitleBarBottom) << "the tip over the window's title bar";
                EXPECT_LE(w.origin.y + w.size.height, buttons);
            }
            // The tip goes without an animation, so that the next row's tip opens with none other
            // on the screen.
            tip->hideImmediately();
        }
    }
}

TEST_F(HouseRulesScreen, TheTimerRowIsOffWhileHidden) {
    auto* screen = MakeRules();
    QuorvaneButton* timer = screen->m_ruleValueButtons[HouseRules::kTimerRow];
    // The row needs two things to be usable: it must be shown and the controls must be on. The two
    // calls are made in both orders, because the later one must not switch the button on over the
    // earlier one.
    screen->showTimer(false);
    screen->enableControls(true);
    EXPECT_EQ(timer->m_enabled, 0);
    EXPECT_TRUE(timer->hidden);
    EXPECT_EQ(screen->m_ruleValueButtons[0]->m_enabled, 1);
    screen->showTimer(true);
    EXPECT_EQ(timer->m_enabled, 1);
    EXPECT_FALSE(timer->hidden);
    // The row is visible here but the controls are off, so showing it again must leave its button
    // disabled.
    screen->enableControls(false);
    screen->showTimer(true);
    EXPECT_EQ(timer->m_enabled, 0);
    // The row's two labels follow the flag in their own enabled members.
    vUILabel* name = screen->m_ruleNameLabels[HouseRules::kTimerRow];
    vUILabel* value = screen->m_ruleValueLabels[HouseRules::kTimerRow];
    screen->showTimer(false);
    EXPECT_EQ(name->m_enabled, 0);
    EXPECT_EQ(value->m_enabled, 0);
    EXPECT_TRUE(name->hidden);
    screen->showTimer(true);
    EXPECT_EQ(name->m_enabled, 1);
    EXPECT_EQ(value->m_enabled, 1);
}

TEST_F(HouseRulesScreen, OnlyARowsOwnListChangesARuleAndTheLabelsWaitForTheRuleSetsTexts) {
    // Made directly and not with MakeRules, so that the screen has not been given its texts yet.
    auto* screen = Make<HouseRules>(UIManager::kSlotHouseRules, "xibHouseRules");
    screen->enableControls(true);
    vUILabel* label = screen->m_ruleValueLabels[0];
    // A text the screen does not write itself; if it is still there afterwards, the label was left
    // alone.
    label->_set_text(Kestrin::dString::stringWithUTF8String("before"));
    // Before the rule set's texts a choice sets the rule but writes no text.
    screen->m_rulePopups[0]->m_selectedIndex = 3;
    Press(screen, "popupItemChosen", screen->m_rulePopups[0]);
    EXPECT_EQ(screen->m_rules.m_sStartingProperties, 256);
    EXPECT_EQ(Text(label), "before");
    EXPECT_EQ(Ids(game), std::vector<uint32_t>{10082});
    // An answer from anything but a row's list changes no rule, though the controller still hears of it.
    const HouseRulesData before = screen->m_rules;
    // The sender decides which rule is meant. A button and a null sender match no row's list, so
    // the rules must stay the same, while each press still posts its 10082.
    Press(screen, "popupItemChosen", screen->m_ruleValueButtons[0]);
    Press(screen, "popupItemChosen", nullptr);
    EXPECT_EQ(std::memcmp(&before, &screen->m_rules, sizeof before), 0);
    EXPECT_EQ(Ids(game), (std::vector<uint32_t>{10082, 10082}));
    // A list still animating drops the answer altogether.
    screen->m_rulePopups[1]->animateIn();
    ASSERT_TRUE(screen->m_rulePopups[1]->isAnimating());
    Press(screen, "popupItemChosen", screen->m_rulePopups[1]);
    EXPECT_TRUE(Ids(game).empty());
    const uint32_t amounts[7] = {0, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4, 0x5DA25FF4};
    screen->setStrings(amounts);
    screen->setupLabelsFromGameSetupData();
    EXPECT_EQ(Text(label), BaseViewController::getString(0xEAA0D868)->chars());
}

TEST_F(HouseRulesScreen, AClientKeepsItsRulesUntilTheHostSendsThem) {
    Network(false, 0);
    D().m_Rules.m_sHousesPerHotel = 3;
    auto* screen = MakeRules();
    // The screen's own value is 4 and the set-up's is 3. A client that took over the set-up's
    // rules would show 3 here, so the 4 proves that it kept its own.
    screen->m_rules.m_sHousesPerHotel = 4;
    screen->m_rules.m_sMaxHotels = 12;
    screen->setInitialRules(nullptr);
    EXPECT_EQ(screen->m_rules.m_sHousesPerHotel, 4);
    HouseRulesPacketData codes;
    // Code 0 stands for 3 houses to a hotel and code 1 for 88 houses. The hotel limit has no code
    // and keeps the 12 set above.
    codes.m_cHousesPerHotel = 0;
    codes.m_cMaxHouses = 1;
    screen->updateClientHouseRules(codes);
    EXPECT_EQ(screen->m_rules.m_sHousesPerHotel, 3);
    EXPECT_EQ(screen->m_rules.m_sMaxHouses, 88);
    EXPECT_EQ(screen->m_rules.m_sMaxHotels, 12);
    EXPECT_EQ(Text(screen->m_ruleValueLabels[1]), BaseViewController::getString(0x11B6AC31)->chars());
}

// --- the roll-off ---

class RollOff : public SetupScreens {
protected:
    // Makes the screen without filling it; a test that needs seats on show calls
    // setupScreenFromGameSetupData itself.
    DiceRollOff* MakeRollOff() { return Make<DiceRollOff>(UIManager::kSlotDiceRollOff, "xibDiceRollOff"); }
};

TEST_F(RollOff, TotalsDifferAndTheStartingSeatRollsHighest) {
    auto* screen = MakeRollOff();
    pellix::PxUtil::seedRandom(113);
    for (int i = 0; i < 10000; ++i) {
        D() = GameSetupData();
        int active = 0;
        // Seats are drawn again until at least two are active, since a roll-off with fewer has
        // nobody to compare.
        while (active < 2) {
            active = 0;
            for (int s = 0; s < 4; ++s) {
                Seat(s, pellix::PxUtil::getRandom(3), kClassic[s]);
                active += D().m_aPlayers[s].m_bActive;
            }
        }
        // The starting player is a place among the active seats, not a seat number, so it is drawn
        // below their count; startingSeat turns it into a seat.
        D().m_cStartingPlayer = uint8_t(pellix::PxUtil::getRandom(active));
        const int winner = DiceRollOff::startingSeat(D());
        ASSERT_TRUE(D().m_aPlayers[winner].m_bActive);
        screen->generateDiceRolls(winner);
        std::set<int> totals;
        int best = -1, bestSeat = -1;
        for (int s = 0; s < 4; ++s) {
            if (!D().m_aPlayers[s].m_bActive) continue;
            for (int k = 0; k < 2; ++k) ASSERT_TRUE(screen->m_aDice[s][k] >= 1 && screen->m_aDice[s][k] <= 6);
            const int t = screen->m_aDice[s][0] + screen->m_aDice[s][1];
            // insert reports false for a total that is already there. Different totals mean that
            // there is no tie, so the seat with the highest one is unique and must be the winner.
            ASSERT_TRUE(totals.insert(t).second) << i;
            if (t > best) best = t, bestSeat = s;
        }
        ASSERT_EQ(bestSeat, winner) << i;
    }
}

TEST_F(RollOff, TheOrdinalCountsOnlyActiveSeats) {
    struct Case {
        int kinds[4];
        uint8_t ordinal;
        int seat;
    };
    // In the first row seats 0, 2 and 3 are active, so place 1 is seat 2 and place 2 is seat 3. A
    // place past the active seats, 5 where there are two, falls back to the first active one, and
    // with no active seat the answer is -1.
    for (const Case c : {Case{{1, 0, 1, 2}, 1, 2}, Case{{1, 0, 1, 2}, 2, 3}, Case{{0, 1, 1, 0}, 0, 1},
                         Case{{0, 1, 1, 0}, 5, 1}, Case{{0, 0, 0, 0}, 0, -1}}) {
        D() = GameSetupData();
        for (int s = 0; s < 4; ++s) Seat(s, c.kinds[s]);
        D().m_cStartingPlayer = c.ordinal;
        EXPECT_EQ(DiceRollOff::startingSeat(D()), c.seat) << int(c.ordinal);
    }
}

TEST_F(RollOff, TheSeatsSidesAreTurnedIntoTheFrameTheGameIsShownIn) {
    // The set-up placed its seats bottom, left, top and right and gave them the device's orientation and the next
    // counter-clockwise sides; a display that stands at landscape (1) shows the game in that same frame, whose
    // bottom edge is side 2.
    struct Case {
        int32_t frame;
        std::vector<int> sides;
    };
    // Frame 2 leaves the sides as they were set. In frame 1 each moves one place on: 1 becomes 2,
    // 8 becomes 1, 4 becomes 8 and 2 becomes 4. Frames 8 and 4 continue in the same way.
    for (const Case& c : {Case{1, {2, 1, 8, 4}}, Case{2, {1, 8, 4, 2}}, Case{4, {8, 4, 2, 1}}, Case{8, {4, 2, 1, 8}}}) {
        SCOPED_TRACE(c.frame);
        D() = GameSetupData();
        const int32_t set[4] = {1, 8, 4, 2};
        for (int s = 0; s < 4; ++s) {
            Seat(s, 1, kClassic[s]);
            D().m_aPlayers[s].m_iOrientation = set[s];
        }
        // The frame is set before the screen is made and before play is pressed, as the sides are
        // turned with it.
        m_manager->handleEventSetPermittedOrientations(uint32_t(c.frame), false);
        auto* screen = MakeRollOff();
        // The button is switched on by hand, because no dice have been rolled and the screen would
        // otherwise ignore the press.
        screen->m_pPlayButton->m_enabled = 1;
        Press(screen, "action", screen->m_pPlayButton);
        std::vector<int> sides;
        for (const PlayerSelectData& p : D().m_aPlayers) sides.push_back(p.m_iOrientation);
        EXPECT_EQ(sides, c.sides);
        EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10189});
    }
    EXPECT_EQ(DiceRollOff::sideInFrame(0, 1), 0);  // a seat without a side keeps none
    // Without a frame the side is returned unchanged.
    EXPECT_EQ(DiceRollOff::sideInFrame(2, 0), 2);
}

TEST_F(RollOff, ARollingDieTurnsThroughItsSevenFramesEvery233Milliseconds) {
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, kClassic[1]);
    auto* screen = MakeRollOff();
    screen->setupScreenFromGameSetupData(nullptr);
    screen->show();
    // The first seat starts to roll one second after the show; 1.1 s lies safely inside its roll
    // of two seconds.
    Step(1.1);
    UIImageView* die = screen->m_apFirstDieImage[0];
    ASSERT_TRUE(die->isAnimating());
    // A second of the harness's 50 frames: a picture a frame would be 50 changes, the die's pace about 30.
    int changes = 0;
    UIImage* last = die->_get_image();
    for (int frame = 0; frame < 50; ++frame) {
        Step(0.02);
        UIImage* now = die->_get_image();
        ASSERT_TRUE(screen->m_pDieFrames->containsObject(now));
        // Counts the frames in which the picture is another object than before. Seven pictures in
        // 0.233 s make about 30 changes a second, and one more or less depends on where the second
        // begins.
        changes += now != last;
        last = now;
    }
    EXPECT_GE(changes, 29);
    EXPECT_LE(changes, 31);
}

TEST_F(RollOff, AStalledFrameDoesNotShortenTheNextSeatsRoll) {
    Seat(0, 1, kClassic[0]);
    Seat(1, 1, kClassic[1]);
    auto* screen = MakeRollOff();
    screen->setupScreenFromGameSetupData(nullptr);
    screen->show();
    Step(1.1);  // the first seat rolls
    // A single frame that takes a whole second. If the roll-off went by the clock, the second seat
    // would be a second ahead from here on.
    Stall(1.0);
    // Counted in frames this is 1.6 s, just after the second seat's start at 1.5 s. Its two
    // seconds then end at 3.5 s, so the die still turns at 3.4 s and has stopped at 3.6 s.
    Step(0.5);  // the second seat's wait ends in frames, not in the stalled second
    UIImageView* die = screen->m_apFirstDieImage[1];
    EXPECT_TRUE(die->isAnimating());
    Step(1.8);  // 3.4 s of frames: still its full two seconds
    EXPECT_TRUE(die->isAnimating());
    EXPECT_EQ(screen->m_pPlayButton->m_enabled, 0);
    Step(0.2);
    EXPECT_FALSE(die->isAnimating());
    EXPECT_EQ(screen->m_pPlayButton->m_enabled, 1);
}

// Who goes first is told clear of the bottom seat's dice and of the play button below them: the window has no room
// for a line between the two ("Cat goes first!" touched the button), so it is told in the middle of the board,
// within its ring of squares, whoever starts.
TEST_F(RollOff, WhoGoesFirstIsToldInTheBoardsMiddleClearOfTheDiceAndThePlayButton) {
    const auto inWindow = [](UIView* v, UIView* window) {
        CGRect r = v->frame;
        for (UIView* p = v->superview(); p && p != window; p = p->superview()) {
            r.origin.x += CGRect(p->frame).origin.x;
            r.origin.y += CGRect(p->frame).origin.y;
        }
        return r;
    };
    const auto meet = [](const CGRect& a, const CGRect& b) {
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    };
    for (int winner = 0; winner < 4; ++winner) {
        // Each pass shifts the tokens by one more, so that the line is measured with other names:
        // with winner at 3, seats 0 to 3 hold tokens 3 to 6.
        for (int s = 0; s < 4; ++s) Seat(s, s == 0 ? 1 : 2, kClassic[(s + winner) % 8]);
        auto* screen = MakeRollOff();
        screen->setupScreenFromGameSetupData(nullptr);
        vUILabel* label = screen->m_pFirstPlayerLabel;
        // The label is shown and rendered by hand. The roll-off itself would reveal it only at the
        // end, and the extent of the text is taken from a finished layout.
        label->hidden = 0;
        label->_Render(1.0f);
        const vUILabel::TextExtent e = label->textExtent();
        // An empty text has no area and would pass the checks below without meeting anything.
        ASSERT_GT(e.laidOut.size.width, 0) << Text(label);
        const CGRect f = label->frame;
        // The extent is relative to the label, so the label's origin is added. The text is what
        // must be clear of the dice, not the label's frame, which may be larger.
        const CGRect text = CGRectMake(f.origin.x + e.laidOut.origin.x, f.origin.y + e.laidOut.origin.y,
                                       e.laidOut.size.width, e.laidOut.size.height);
        for (UIView* v :
             {static_cast<UIView*>(screen->m_pPlayButton), static_cast<UIView*>(screen->m_apFirstDieImage[0]),
              static_cast<UIView*>(screen->m_apSecondDieImage[0])})
            EXPECT_FALSE(meet(text, inWindow(v, screen->m_pWindow)))
                << Text(label) << " is drawn at (" << text.origin.x << ", " << text.origin.y << ", " << text.size.width
                << " x " << text.size.height << "), over a " << v->runtimeClass()->name() << " at ("
                << CGRect(inWindow(v, screen->m_pWindow)).origin.x << ", "
                << CGRect(inWindow(v, screen->m_pWindow)).origin.y << ")";
        // The text has to lie wholly within the board's picture, which together with the checks
        // above places it in the middle and not beside the window's controls.
        const CGRect board = screen->m_pBoardImage->frame;
        EXPECT_TRUE(text.origin.x >= board.origin.x && text.origin.y >= board.origin.y &&
                    text.origin.x + text.size.width <= board.origin.x + board.size.width &&
                    text.origin.y + text.size.height <= board.origin.y + board.size.height)
            << Text(label) << " is not told within the board";
        // A line that was cut short or broke a word would fit anywhere, so the position counts
        // only if the text is complete.
        EXPECT_FALSE(e.truncated || e.splitWord) << Text(label);
    }
}

TEST_F(RollOff, TwoSeatsShowTheirResultAndButtonAtThreeAndAHalfSeconds) {
    Seat(0, 1, kClassic[0]);
    Seat(1, 0);
    Seat(2, 2, kClassic[2]);
    auto* screen = MakeRollOff();
    CGAffineTransform turn = CGAffineTransformMakeRotation(1.5707964f);
    screen->setupScreenFromGameSetupData(&turn);
    EXPECT_NEAR(CGAffineTransform(screen->m_pBoardImage->transform).b, 1.0f, 1e-6);
    // The empty seat shows its own button, faded to 0.2, in place of a token.
    EXPECT_FALSE(screen->m_apEmptySeatButton[1]->hidden);
    EXPECT_FLOAT_EQ(screen->m_apEmptySeatButton[1]->alpha, 0.2f);
    EXPECT_TRUE(screen->m_apTokenButton[1]->hidden);
    screen->show();
    const double start = Now();
    // Steps to a time counted from the start of the show. The times must rise from call to call,
    // since one already passed would ask for a negative step.
    auto at = [&](double t) { Step(start + t - Now()); };
    // Each step lands within three frames of its time (a block starts a frame late and ends a frame after).
    at(0.96);
    EXPECT_TRUE(screen->m_apFirstDieImage[0]->hidden);
    at(1.08);
    EXPECT_FALSE(screen->m_apFirstDieImage[0]->hidden);
    EXPECT_TRUE(screen->m_apFirstDieImage[2]->hidden);
    // Seat 2 follows half a second after seat 0, because the empty seat 1 is skipped without a
    // pause. Its two seconds end at 3.5 s, which is when the result appears.
    at(1.58);
    EXPECT_FALSE(screen->m_apSecondDieImage[2]->hidden);
    EXPECT_TRUE(screen->m_apFirstDieImage[1]->hidden);  // the empty seat throws nothing
    at(3.46);
    EXPECT_EQ(screen->m_pPlayButton->m_enabled, 0);
    EXPECT_TRUE(screen->m_pFirstPlayerLabel->hidden);
    // The button is still disabled, so this press must post nothing; the same press after the
    // result posts 10189.
    Press(screen, "action", screen->m_pPlayButton);
    EXPECT_TRUE(Ids(ui).empty());
    at(3.58);
    EXPECT_EQ(screen->m_pPlayButton->m_enabled, 1);
    EXPECT_FLOAT_EQ(screen->m_pPlayButton->alpha, 1.0f);
    EXPECT_FALSE(screen->m_pFirstPlayerLabel->hidden);
    // The faces are stored from index 0 and the dice count from 1, hence the - 1: a rolled 4 shows
    // face 3 of the array.
    EXPECT_EQ(screen->m_apFirstDieImage[0]->_get_image(), screen->m_apDieFaces[screen->m_aDice[0][0] - 1]);
    Press(screen, "action", screen->m_pPlayButton);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10189});
    // 10189 came with the press; 10190 and the dialog come when the hide animation has ended.
    screen->hide();
    Step(0.3);
    EXPECT_EQ(Ids(ui), std::vector<uint32_t>{10190});
    EXPECT_TRUE(Traced("DiceRollOff.queueDialog 2 10192 forced"));
}

}  // namespace
