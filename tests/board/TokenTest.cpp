// Tokens: the event tracks' queries, the description reader's refusals, and a token built from a pack written by
// the content's own writers, driven through its states.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "board/ManageCamera.h"
#include "board/QuorvaneAnimationEvents.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "board/TokenDescription.h"
#include "content/models/Keyframes.h"
#include "content/models/ModelWriter.h"
#include "content/models/TokenPackFormat.h"
#include "content/models/TokenShapes.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMeshSource.h"
#include "engine/world/PxSceneGraph.h"
#include "engine/world/PxSkinnerSource.h"
#include "game/net/NetGame.h"
#include "game/rules/Player.h"
#include "game/rules/RulePackHeader.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/board/ControllerStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace pellix;
namespace models = Quorvane::Content::Models;

namespace {

std::vector<uint8_t> eventFile(const std::vector<models::TokenEvent>& events) {
    return models::TokenEventFileBytes(events);
}

// A query reports events from t0 up to but not including t1, and one with t0 equal to t1 reports
// an event at that very time. Times past the length are folded first: 2.1 to 2.6 on a 1 s clip
// becomes 0.1 to 0.6. If the end then lies before the start, the query runs to the clip's end and
// goes on from zero.
TEST(AnimationEvents, QueriesReportThePassedEventsInPlayingOrder) {
    struct Case {
        std::vector<float> times;
        float length, t0, t1;
        // The expected times in the order they are reported, which after a wrap is not ascending:
        // 0.9 to 0.05 gives 1.0 before 0.0.
        std::vector<float> reported;
    } const cases[] = {
        {{0.2f, 0.7f}, 1.0f, 0.1f, 0.3f, {0.2f}},
        {{0.2f, 0.7f}, 1.0f, 0.7f, 0.7f, {0.7f}},
        {{0.2f, 0.7f}, 1.0f, 0.3f, 0.7f, {}},                   // the current time itself is not passed yet
        {{0.0f, 0.5f, 1.0f}, 1.0f, 0.9f, 0.05f, {1.0f, 0.0f}},  // wrapped: the end first
        {{0.0f, 0.5f, 1.0f}, 1.0f, 0.95f, 1.2f, {1.0f, 0.0f}},  // 1.2 folds to 0.2
        {{0.0f, 0.5f, 1.0f}, 1.0f, 2.1f, 2.6f, {0.5f}},         // both folded from a later pass
        {{0.0f, 0.5f}, 1.0f, 0.6f, 0.3f, {0.0f}},               // a wrap with nothing at the end
        {{3.0f}, 2.5f, 2.4f, 2.6f, {2.5f}},                     // stored as the clip's length
    };
    for (const Case& k : cases) {
        std::vector<models::TokenEvent> events;
        // Types count up from 0x100 so that the events differ, but the comparison below is by time
        // alone.
        for (float t : k.times) events.push_back({0x100u + static_cast<uint32_t>(events.size()), t, ""});
        const std::vector<uint8_t> file = eventFile(events);
        QuorvaneAnimationEvents track;
        // The length is given at loading because stored times are held to it: an event at 3.0 in a
        // 2.5 s clip is reported at 2.5.
        ASSERT_TRUE(track.initFromBytes(file.data(), file.size(), k.length, "case"));
        const int32_t n = track.getEvents(k.t0, k.t1);
        std::vector<float> got;
        for (int32_t i = 0; i < n; ++i) got.push_back(track.getEventTime(i));
        EXPECT_EQ(got, k.reported) << k.t0 << " to " << k.t1;
    }
}

// A file with no events is valid and gives empty queries, while a malformed file is refused, logs
// exactly one error and leaves the track with no events.
TEST(AnimationEvents, AnEmptyTrackLoadsAndABadOneIsRefusedWithOneLine) {
    const std::vector<uint8_t> none = eventFile({});
    QuorvaneAnimationEvents track;
    ASSERT_TRUE(track.initFromBytes(none.data(), none.size(), 1.0f, "none"));
    EXPECT_EQ(track.getEvents(0, 1), 0);
    EXPECT_EQ(track.getAllEvents(), 0);

    // One event, damaged in several ways below. The file opens with a 32-bit count, and the
    // event's type and time take four bytes each, so the length of its data string stands at byte
    // 12.
    const std::vector<uint8_t> good = eventFile({{7, 0.5f, "bar02"}});
    std::vector<uint8_t> negativeLength = good;
    // 0xFFFF reads as -1 in a signed 16-bit length, which must be refused rather than taken as
    // 65535 bytes.
    Qel::IO::StoreU16(&negativeLength[12], 0xFFFF);
    // Two bytes short, so the string's length promises more than the file holds. The bare two-byte
    // file in the loop is shorter still: it ends inside the count.
    std::vector<uint8_t> cut(good.begin(), good.end() - 2);
    std::vector<uint8_t> tooMany = good;
    Qel::IO::StoreU32(&tooMany[0], 1000);
    for (const auto& bad : {negativeLength, cut, tooMany, std::vector<uint8_t>{1, 0}}) {
        qv_test::LogCapture log;
        EXPECT_FALSE(track.initFromBytes(bad.data(), bad.size(), 1.0f, "bad"));
        EXPECT_EQ(log.errors().size(), 1u) << log.text();
        EXPECT_EQ(track.getAllEvents(), 0);
    }
    // A data string longer than its field is cut, and the next event is read after the whole string.
    const std::string longData(100, 'x');
    // The first string is 100 bytes, of which 63 are kept. The reader must still step over the
    // full 100, or the second event's type would be read out of the x characters.
    const std::vector<uint8_t> longFile = eventFile({{1, 0.1f, longData}, {2, 0.2f, "next"}});
    ASSERT_TRUE(track.initFromBytes(longFile.data(), longFile.size(), 1.0f, "long"));
    ASSERT_EQ(track.getAllEvents(), 2);
    EXPECT_EQ(std::string(track.getEventData(0)), std::string(63, 'x'));
    EXPECT_EQ(track.getEventType(1), 2u);
    EXPECT_STREQ(track.getEventData(1), "next");
}

TEST(TokenDescriptions, TheClassicPacksReadAndDamagedOnesAreRefused) {
    for (int t = 0; t < models::kClassicTokenCount; ++t) {
        std::vector<uint8_t> d = models::TokenDescriptionBytes(t);
        // With two bytes in front, a reader that ignored the offset would take them as part of the
        // name id. The offset must also end exactly behind the description, which the check
        // against d.size() shows.
        d.insert(d.begin(), {0xAA, 0xBB});  // the description starts at an offset
        size_t offset = 2;
        TokenDescription out;
        ASSERT_TRUE(ReadTokenDescription(d.data(), d.size(), offset, out, "classic")) << t;
        EXPECT_EQ(offset, d.size());
        EXPECT_EQ(out.name, models::ClassicTokenLook(t).nameId);
        EXPECT_EQ(out.models.size(), 2u);
        EXPECT_EQ(out.animations.size(), 9u);
        EXPECT_GT(out.velocity, 0);
    }
    const std::vector<uint8_t> good = models::TokenDescriptionBytes(0);
    // Cut anywhere, the description is refused with one line, and never read past its end.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        // A vector of exactly that many bytes, not a shorter size passed with the full buffer, so
        // a read past the cut leaves the allocation instead of quietly finding good data. The
        // first round is the empty description.
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
        size_t offset = 0;
        TokenDescription out;
        qv_test::LogCapture log;
        EXPECT_FALSE(ReadTokenDescription(part.data(), part.size(), offset, out, "cut")) << cut;
        EXPECT_EQ(log.errors().size(), 1u) << cut;
    }
    // The event-effect count beyond the bytes left, and a negative string length.
    std::vector<uint8_t> count = good, negative = good;
    // The name id fills bytes 0 to 3, so the effect count is at 4. The first effect's id follows
    // at 6, which puts the length of its string at 10, where 0x8000 reads as -32768.
    Qel::IO::StoreU16(&count[4], 60000);
    Qel::IO::StoreU16(&negative[10], 0x8000);
    for (const auto& bad : {count, negative}) {
        size_t offset = 0;
        TokenDescription out;
        qv_test::LogCapture log;
        EXPECT_FALSE(ReadTokenDescription(bad.data(), bad.size(), offset, out, "bad"));
        EXPECT_EQ(log.errors().size(), 1u);
    }
    // This query needs just the leading four-byte id and not the rest of the description, so it
    // works on the whole buffer and fails on three bytes.
    uint32_t name = 0;
    EXPECT_TRUE(Token::getTokenStringIdFromStream(good.data(), good.size(), 0, name));
    EXPECT_EQ(name, models::ClassicTokenLook(0).nameId);
    EXPECT_FALSE(Token::getTokenStringIdFromStream(good.data(), 3, 0, name));
}

// A description of the test's own: the classic form, with records chosen per test.
struct DescriptionSpec {
    // False leaves the record of slot 1 (start) or slot 3 (stop) out of the list. Some tests fill
    // this struct by position, so the order of the members matters.
    bool walkStart = true, walkStop = true;
    uint32_t unknownAnimation = 0;  // a record with this id before the others, read past
    std::string walkSound;          // the name in sound slot 1
    bool eventSounds = true;        // sounds left to the animations' events
};

// Writes the fields in the order the description reader takes them. Nothing in the bytes marks a
// field, so one that is added, dropped or moved here shifts the meaning of what follows it.
std::vector<uint8_t> describe(const DescriptionSpec& spec) {
    // Indexed by animation slot, in step with the clip names used below: entry 1 is the walk's
    // start and entry 3 its stop.
    static const uint32_t ids[9] = {0x82F59BC2u, 0x8389E7EAu, 0xC27CA70Au, 0xBF1E893Au, 0xA7BB8D77u,
                                    0x0A9FE9E2u, 0xF1662567u, 0x1E301362u, 0x48342578u};
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    // A string is a signed 16-bit length and its bytes, with no terminator. An empty string is
    // still written, as a length of zero.
    auto text = [&](const std::string& s) {
        out.i16(static_cast<int16_t>(s.size()));
        out.bytes(s.data(), s.size());
    };
    out.u32(0x1234);
    out.u16(1);
    // The same id appears as an event type in the pack's walk.bin. The two must agree, or the
    // walk's event finds no effect to start.
    out.u32(0xE0E0E0E0u);  // the effect the walk's events start
    text("bar02");
    out.u8(0);
    out.u8(0);
    out.u8(spec.eventSounds ? 1 : 0);
    out.f32(6);
    text("skeleton");
    out.u16(2);
    for (uint32_t id : {0xB89DB6F7u, 0xC6442F48u}) {
        out.u32(id);
        text("unused");
        text(id == 0xB89DB6F7u ? "token_near" : "token_far");
        out.f32(1);
    }
    // Holds slot numbers rather than a mere count, so id and clip name stay paired when a record
    // is left out. Without start and stop it is 0, 2, 4, 5, 6, 7, 8.
    std::vector<int> slots;
    for (int k = 0; k < 9; ++k)
        if ((k != 1 || spec.walkStart) && (k != 3 || spec.walkStop)) slots.push_back(k);
    // The unknown record counts too: seven slots and one unknown make 8. With 7 written, the
    // reader would stop one record early and take the last animation for the sounds.
    out.u16(static_cast<uint16_t>(slots.size() + (spec.unknownAnimation ? 1 : 0)));
    // This record has the same fields as the known ones, which is what lets a reader step over an
    // id it does not know and still find the next record.
    if (spec.unknownAnimation) {
        out.u32(spec.unknownAnimation);
        text("idle");
        out.f32(30);
        out.i32(0);
        out.u16(0);
    }
    for (int k : slots) {
        out.u32(ids[k]);
        text(models::kTokenClipNames[k]);
        out.f32(30);
        out.i32(k == 0 || k == 2 ? -1 : 0);
        out.u16(0);
    }
    // The three sound slots are always written, so a description without sounds ends in three zero
    // lengths. Only slot 1 can get a name.
    for (int s = 0; s < 3; ++s) text(s == 1 ? spec.walkSound : "");
    return bytes;
}

// The rules as the board's dice hand them their faces.
class RecordingGame : public NetGame {
public:
    // Notes the faces and then passes them on, so the rules still act on the roll and the game
    // behaves as it would without the recording.
    void finishDiceRoll(int16_t die1, int16_t die2, bool cheat) override {
        rolls.push_back({die1, die2, cheat});
        NetGame::finishDiceRoll(die1, die2, cheat);
    }
    struct Roll {
        int16_t die1, die2;
        bool cheat;
    };
    std::vector<Roll> rolls;
};

// A pack folder written by the content's writers, found through the file manager, a board over a four-player
// game (for the lane points) and a scene whose primary camera stands where a test puts it.
class TokenFixture : public ::testing::Test {
protected:
    // Order matters here: the files and the search location come before anything that loads by
    // name, and the rules must be loaded before the game starts. A fatal failure in this function
    // keeps the test body from running.
    void SetUp() override {
        writePack("pack");
        if (!PxResourceManager::getInstance()) PxResourceManager::instantiate();
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, folder.path().c_str());

        namespace rules = Quorvane::Content::Rules;
        // Kept in a member, so the bytes that the rule set is loaded from stay in place for the
        // whole test.
        rulesPack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        RulePackHeader header;
        std::string error;
        ASSERT_TRUE(header.read(rulesPack.data(), rulesPack.size(), error)) << error;
        // The rule set begins at the header's offset and runs to the end of the pack, so its size
        // is what remains behind that offset.
        ASSERT_TRUE(game.loadRuleSet(header.version,
                                     reinterpret_cast<const char*>(rulesPack.data() + header.ruleSetOffset),
                                     rulesPack.size() - header.ruleSetOffset));
        game.init();
        game.setNumberOfPlayers(4);
        // Player 0 begins, so the current player's id and the 0 that the walk tests pass to the
        // board mean the same player.
        game.setStartingPlayer(0);
        game.startGame();
        board.init(&controller, nullptr);
        graph.init();
        graph.setCamera(&camera);
        layer = std::make_unique<SceneManager>(&graph);
        layer->setPrimaryCamera(&camera, false, 0, PxCameraTransition::transitionAngle, nullptr);
        // Far beyond the 35 at which the model changes, so a newly built token shows its far
        // model.
        standCameraAt(100);
    }
    // The token's files in a folder of that name.
    void writePack(const std::string& name) {
        write(name + "/models/skeleton.pxs", models::TokenSkeletonBytes());
        write(name + "/models/token_near.pxs", models::ClassicTokenModelBytes(0, true));
        write(name + "/models/token_far.pxs", models::ClassicTokenModelBytes(0, false));
        write(name + "/models/token_shadow.pxs", models::TokenShadowBytes());
        for (int k = 0; k < 9; ++k)
            write(name + "/animations/" + models::kTokenClipNames[k] + ".pxs", models::TokenClipBytes(k));
        // The walk paces from its first stride start to its last stride end; its effect plays at the destination.
        write(name + "/events/walk.bin", eventFile({{Token::kEventStrideStart, 0.0f, ""},
                                                    {Token::kEventStrideEnd, 0.45f, ""},
                                                    {0xE0E0E0E0u, 0.5f, "play_at_dest"},
                                                    {Token::kEventStrideStart, 0.5f, ""},
                                                    {Token::kEventStrideEnd, 0.95f, ""}}));
    }
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(folder.Write(relative, std::string(bytes.begin(), bytes.end()))) << relative;
    }
    // Undone from the top down. The token was given the graph's root, the board and the layer, so
    // it goes first, and the file and resource managers go last, when the objects built from their
    // files have been let go.
    void TearDown() override {
        tokenHolder.reset();
        board.shutdown();
        layer.reset();
        PxFileManager::shutdown();
        PxResourceManager::destroy();
    }
    // Makes a token from a fresh description and keeps it in tokenHolder; the returned reference
    // is borrowed. A second call builds the new token first and then destroys the one still held,
    // which ends earlier references to it.
    Token& build(const DescriptionSpec& spec = {}, const char* pack = "pack") {
        description = describe(spec);
        size_t offset = 0;
        tokenHolder = std::make_unique<Token>(0x48097F82u, 0, description.data(), description.size(), offset, pack,
                                              graph.getRoot(), &board, layer.get());
        EXPECT_TRUE(tokenHolder->isValid());
        // The constructor moves the offset past what it read, so this fails if describe and the
        // reader disagree about the length.
        EXPECT_EQ(offset, description.size());
        tokenHolder->setVisible(true);
        return *tokenHolder;
    }
    void standCameraAt(float distance) { camera.getCamera()->setLocalPosition(0, 0.35f, distance); }
    // Steps the token by 1/30 s at a time until the condition holds, at most the given seconds; true when it did.
    template <typename Condition>
    bool stepUntil(Token& t, float seconds, Condition condition) {
        // The condition is tested before a step, so one that already holds costs no time, and once
        // more after the last step. Two seconds are about 60 steps. Just the token is stepped, not
        // the board.
        for (float left = seconds; left > 0; left -= 1.0f / 30) {
            if (condition()) return true;
            t.update(1.0f / 30);
        }
        return condition();
    }

    // Members are destroyed in reverse order, so those that depend on others stand below them: the
    // controller is built on the game, the layer on the graph, and the token comes last.
    qv_test::TempFolder folder{"qv-token"};
    std::vector<uint8_t> rulesPack, description;
    RecordingGame game;
    qv_test::ControllerStandIn controller{game};
    BoardManager board;
    PxSceneGraph graph;
    PxCameraController camera;
    std::unique_ptr<SceneManager> layer;
    std::unique_ptr<Token> tokenHolder;
};

TEST_F(TokenFixture, AFidgetWaitsForIdlingAndReturnsToIdleByItself) {
    Token& t = build();
    EXPECT_EQ(t.getTokenState(), Token::TokenStateIdle);
    EXPECT_EQ(t.getCurrentAnim(), Token::TokenAnimIdle);
    // The start clip plays first, so the walk clip is reached only after some steps.
    t.setState(Token::TokenStateMoving);
    ASSERT_TRUE(stepUntil(t, 2, [&] { return t.getCurrentAnim() == Token::TokenAnimWalk; }));
    t.setState(Token::TokenStateFidget);  // walking: refused
    EXPECT_EQ(t.getTokenState(), Token::TokenStateMoving);
    EXPECT_TRUE(t.isMoving());
    t.setState(Token::TokenStateIdle);
    // The state is idle at once, but the clip is not: the stop clip has to run out before the idle
    // clip returns, and the fidget is asked for after that.
    EXPECT_EQ(t.getCurrentAnim(), Token::TokenAnimWalkStop);
    ASSERT_TRUE(stepUntil(t, 2, [&] { return t.getCurrentAnim() == Token::TokenAnimIdle; }));
    t.setState(Token::TokenStateFidget);
    EXPECT_EQ(t.getCurrentAnim(), Token::TokenAnimFidget);
    // No further setState is made here: the end of the fidget clip itself brings the state back.
    // The idle clip must be playing by the same step.
    ASSERT_TRUE(stepUntil(t, 3, [&] { return t.getTokenState() == Token::TokenStateIdle; }));
    EXPECT_EQ(t.getCurrentAnim(), Token::TokenAnimIdle);
}

TEST_F(TokenFixture, WithoutStartAndStopClipsTheWalkBeginsAndEndsAtOnce) {
    DescriptionSpec spec;
    spec.walkStart = spec.walkStop = false;
    spec.unknownAnimation = 0xDEADBEEFu;  // read past: the clips after it keep their slots
    Token& t = build(spec);
    EXPECT_FALSE(t.hasAnimation(Token::TokenAnimWalkStart));
    EXPECT_TRUE(t.hasAnimation(Token::TokenAnimWalk));
    t.setState(Token::TokenStateMoving);
    // Checked with no update in between. With no start clip to wait for, setState itself must
    // switch to the walk, and likewise back to idle below.
    EXPECT_EQ(t.getCurrentAnim(), Token::TokenAnimWalk);
    t.update(0.1f);
    t.setState(Token::TokenStateIdle);
    EXPECT_EQ(t.getCurrentAnim(), Token::TokenAnimIdle);
}

// The manager is never stepped here, so a started sound stays on its queue until something stops it.
TEST_F(TokenFixture, TheWalkingSoundStopsWhenTheWalkEndsButNotWhileTheAudioIsSuspended) {
    PxAudioEffectManager& audio = PxAudioEffectManager::getInstance();
    audio.enableSound();
    // The audio manager is shared by the whole process. The destructor restores it even when an
    // ASSERT leaves the test early, and it resumes before it turns the sound off.
    struct Restore {
        PxAudioEffectManager& audio;
        ~Restore() {
            audio.resume();
            audio.disableSound();
        }
    } restore{audio};
    DescriptionSpec spec;
    spec.walkSound = "walk";
    spec.eventSounds = false;  // the token starts and stops the sound itself
    Token& t = build(spec);
    const auto queued = [&] { return audio.queuedEffects().getSize(); };
    // The counts below are absolute, so the test has to begin with an empty queue.
    ASSERT_EQ(queued(), 0);

    t.setState(Token::TokenStateMoving);
    ASSERT_TRUE(stepUntil(t, 2, [&] { return t.getCurrentAnim() == Token::TokenAnimWalk; }));
    ASSERT_EQ(queued(), 1);
    // The sound must go within this call; the queue is read before any update.
    t.setState(Token::TokenStateIdle);  // a walk that ends while the audio plays
    EXPECT_EQ(queued(), 0);

    t.setState(Token::TokenStateMoving);
    ASSERT_TRUE(stepUntil(t, 2, [&] { return t.getCurrentAnim() == Token::TokenAnimWalk; }));
    ASSERT_EQ(queued(), 1);
    // Suspended before the walk ends, so the stop cannot take place in setState. The token has to
    // remember it: two updates leave the sound queued, and the first update after the resume
    // removes it.
    audio.suspend();
    ASSERT_TRUE(audio.isSuspended());
    t.setState(Token::TokenStateIdle);
    t.update(1.0f / 30);
    t.update(1.0f / 30);
    EXPECT_EQ(queued(), 1) << "stopped while suspended";
    audio.resume();
    t.update(1.0f / 30);
    EXPECT_EQ(queued(), 0) << "kept after the resume";
}

TEST_F(TokenFixture, ALosingTokenIsDyingUntilItsClipEnds) {
    Token& t = build();
    t.setState(Token::TokenStateLose);
    // Dying ends with the clip, but the state does not: the token stays in Lose instead of going
    // back to idle. At 30 frames a second the 45 frames are 1.5 s, well inside the limit of 3 s.
    EXPECT_TRUE(t.isDying());
    // The lose clip lasts 45 frames.
    ASSERT_TRUE(stepUntil(t, 3, [&] { return !t.isDying(); }));
    EXPECT_EQ(t.getTokenState(), Token::TokenStateLose);
}

TEST_F(TokenFixture, TheJumpRisesToSixteenFallsAndLands) {
    Token& t = build();
    t.setPosition(PxVector3(3, Token::kRestHeight, 4));
    t.update(0);
    t.setState(Token::TokenStateRise);
    // Both start at values that the first samples can beat: the height from 0 upward, the shadow
    // from its full scale of 1 downward.
    float top = 0, smallestShadow = 1;
    for (int f = 0; f < 18; ++f) {  // 0.6 s
        t.update(1.0f / 30);
        // Sampled during the rise alone, because the fall begins within these 18 frames and the
        // shadow formula below uses the highest point of the rise.
        if (t.getTokenState() == Token::TokenStateRise) {
            top = std::max(top, t.getCurrentNode()->getLocalPosition().y);
            smallestShadow = std::min(smallestShadow, t.getShadowNode()->getLocalScale().x);
        }
    }
    EXPECT_EQ(t.getTokenState(), Token::TokenStateFall);
    EXPECT_GT(top, 8.0f);
    EXPECT_LE(top, Token::kRiseHeight);
    // The shadow shrinks as the token climbs, but not below 0.2. With a rise height of 16, a top
    // of 8 gives 8.35 / 16, about 0.52, and a top of 15 would give about 0.08 and is held at 0.2.
    EXPECT_NEAR(smallestShadow, std::max(0.2f, (Token::kRiseHeight - top + 0.35f) / 16), 1e-4);
    // The shadow is a node that stays at rest height while the token's own node goes up.
    EXPECT_FLOAT_EQ(t.getShadowNode()->getLocalPosition().y, Token::kRestHeight);
    for (int f = 0; f < 18; ++f) t.update(1.0f / 30);
    EXPECT_EQ(t.getTokenState(), Token::TokenStateLand);
    EXPECT_NEAR(t.getCurrentNode()->getLocalPosition().y, Token::kRestHeight, 0.05f);
    ASSERT_TRUE(stepUntil(t, 2, [&] { return t.getTokenState() == Token::TokenStateIdle; }));
}

TEST_F(TokenFixture, TheCameraDistanceChoosesTheModel) {
    Token& t = build();
    EXPECT_EQ(t.getCurrentModel(), Token::TokenModelFar);
    // Goes over the limit of 35 in both directions: from the starting 100 to near, out to far, and
    // back to near at 34. A switch that worked one way only would fail on the last distance.
    for (float distance : {30.0f, 40.0f, 34.0f}) {
        standCameraAt(distance);
        t.update(0.01f);
        const Token::TokenModel expected = distance > 35 ? Token::TokenModelFar : Token::TokenModelNear;
        EXPECT_EQ(t.getCurrentModel(), expected) << distance;
        EXPECT_TRUE(t.getModelNode(expected)->isEnabled());
        EXPECT_FALSE(t.getModelNode(expected == Token::TokenModelFar ? Token::TokenModelNear : Token::TokenModelFar)
                         ->isEnabled());
    }
    t.setVisible(false);
    // The camera still stands at 34, where the near model is the chosen one, so it is the hiding
    // that turns it off.
    EXPECT_FALSE(t.getModelNode(Token::TokenModelNear)->isEnabled());
}

TEST_F(TokenFixture, EachClassicShapeLoadsAsASkinnedNearAndFarModel) {
    // One description serves all the shapes because the file names in it are the same; the pack
    // folder decides which files they mean.
    description = describe({});
    for (int t = 0; t < models::kClassicTokenCount; ++t) {
        SCOPED_TRACE(t);
        // A pack folder each: the resources are kept by path.
        const std::string pack = "classic" + std::to_string(t);
        write(pack + "/models/skeleton.pxs", models::TokenSkeletonBytes());
        write(pack + "/models/token_near.pxs", models::ClassicTokenModelBytes(t, true));
        write(pack + "/models/token_far.pxs", models::ClassicTokenModelBytes(t, false));
        for (int k = 0; k < 9; ++k)
            write(pack + "/animations/" + models::kTokenClipNames[k] + ".pxs", models::TokenClipBytes(k));
        // Indexed by the bool of the loop below: entry 0 is the far model, entry 1 the near one.
        // The far model must have fewer vertices.
        uint32_t vertices[2] = {};
        for (bool near : {false, true}) {
            Px3DFile* file = PxG3DUtil::loadModel((pack + (near ? "/models/token_near" : "/models/token_far")).c_str());
            ASSERT_TRUE(file);
            ASSERT_EQ(file->getMeshes().size(), 1u);
            // The cast is there to index the list; the mesh is read and not changed.
            const PxMeshSource* mesh = const_cast<PxDynArray<PxMeshSource>&>(file->getMeshes())[0];
            vertices[near] = mesh->getNumVerts();
            EXPECT_EQ(vertices[near], models::ClassicTokenShape(t, near).vertexCount());
            EXPECT_TRUE(mesh->getFlags() & 1);  // skinned: rewritten every frame
            ASSERT_EQ(file->getSkinnerData().size(), 1u);
            // Every shape reaches at least the second bone (the animations bend the upper ones).
            EXPECT_GE(const_cast<PxDynArray<PxSkinnerSource>&>(file->getSkinnerData())[0]->getNumJoints(), 2u);
        }
        EXPECT_LT(vertices[0], vertices[1]);
        size_t offset = 0;
        // Built directly rather than through build, so it lives for one round and is gone before
        // the next shape's token is made.
        Token token(0x48097F82u, 0, description.data(), description.size(), offset, pack.c_str(), graph.getRoot(),
                    &board, layer.get());
        ASSERT_TRUE(token.isValid());
        EXPECT_TRUE(token.getModelNode(Token::TokenModelNear) && token.getModelNode(Token::TokenModelFar));
    }
}

TEST_F(TokenFixture, TheWalksStridesReadOneForExactlyOneFrame) {
    // Without start and stop clips the walk clip begins at time zero with the first update, so the
    // frames below line up with its event times.
    Token& t = build(DescriptionSpec{false, false, 0, "", true});
    ASSERT_TRUE(t.isAnimMovementDriven());
    t.setState(Token::TokenStateMoving);
    std::vector<float> progress;
    for (int f = 0; f < 35; ++f) {  // one 1 s cycle in frames of 1/30 s, and a little of the next
        t.update(1.0f / 30);
        // Preset to a value outside the progress range, so a call that reports success without
        // writing it would be noticeable in the list.
        float p = -1;
        ASSERT_TRUE(t.isAnimMovementDriven(p));
        progress.push_back(p);
    }
    int ones = 0;
    for (size_t i = 0; i < progress.size(); ++i)
        if (progress[i] == 1.0f) {
            ++ones;
            // A reading of 1 needs a frame after it to compare with. This is why the loop above
            // runs 35 frames, five past the 30 of the cycle.
            ASSERT_LT(i + 1, progress.size());
            EXPECT_LT(progress[i + 1], 1.0f) << i;  // the next frame no longer reads 1
        }
    EXPECT_EQ(ones, 1);  // from the first start to the last end: one stride a cycle
    EXPECT_GT(*std::max_element(progress.begin(), progress.end() - 1), 0.0f);
}

TEST_F(TokenFixture, AnEventPlayedAtTheDestinationStartsAtItsLanePoint) {
    Player* current = game.getPlayer(game.getCurrentPlayerID());
    // The lane point of the player's square is the destination, so the square has to be set before
    // the event at 0.5 s fires.
    current->m_position = 12;
    Token& t = build(DescriptionSpec{false, false, 0, "", true});
    t.setState(Token::TokenStateMoving);
    ASSERT_TRUE(stepUntil(t, 1.2f, [&] { return t.eventEffectsStarted() > 0; }));
    float x = 0, z = 0;
    board.getLaneCoords(game.getCurrentPlayerID(), 12, x, z);
    EXPECT_FLOAT_EQ(t.lastEventEffectPosition().x, x);
    EXPECT_FLOAT_EQ(t.lastEventEffectPosition().z, z);
    // The lane gives x and z only; the height comes from the board's surface.
    EXPECT_FLOAT_EQ(t.lastEventEffectPosition().y, BoardManager::kSurfaceHeight);
}

TEST_F(TokenFixture, TheCurrentTokensHighlightLoopsAndStopsWhenAnotherPlays) {
    Token& t = build();
    EXPECT_EQ(t.getHighlightState(), Token::TokenHighlightOff);
    t.setCurrent(true);
    // Setting the flag does not change the highlight by itself in this test's eyes: the state is
    // read after an update, both on and off.
    t.update(0.1f);
    EXPECT_EQ(t.getHighlightState(), Token::TokenHighlightCurrent);
    t.setCurrent(false);
    t.update(0.1f);
    EXPECT_EQ(t.getHighlightState(), Token::TokenHighlightOff);
}

TEST_F(TokenFixture, ADamagedDescriptionBuildsNoToken) {
    description = describe({});
    description.resize(description.size() / 2);
    size_t offset = 0;
    qv_test::LogCapture log;
    // Constructed directly because build expects a valid token. A refused description leaves an
    // object that can be destroyed but has no current node, so isValid has to be asked before its
    // nodes are used.
    Token t(1, 0, description.data(), description.size(), offset, "pack", graph.getRoot(), &board, layer.get());
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(t.getCurrentNode(), nullptr);
}

// --- the board's cameras

TEST_F(TokenFixture, TheFollowCameraChoosesTheViewFromTheMiddleFirst) {
    Token& t = build();
    t.setPosition(PxVector3(12, 0, 8));
    // The board takes over the token here. The object itself does not move, so the reference t
    // stays good as long as the board keeps it.
    tokenHolder.release();
    board.setDrawnToken(game.getCurrentPlayerID(), std::unique_ptr<Token>(&t));
    TokenFollowCamera follow;
    follow.setBoard(&board);
    follow.setInitialView();
    EXPECT_EQ(follow.getFollowType(), TokenFollowCamera::FollowSide);
    // The initial view is the side view; the first choice after it goes to the middle.
    follow.chooseFollowType();
    EXPECT_EQ(follow.getFollowType(), TokenFollowCamera::FollowFromCentre);
    // From above the board's middle, looking at a point 5 above the token.
    const PxVector3 at = follow.getCamera()->getLocalPosition();
    EXPECT_NEAR(at.x, 0, 1e-4);
    EXPECT_NEAR(at.y, 10, 1e-4);
    EXPECT_NEAR(at.z, 0, 1e-4);
    EXPECT_NEAR(follow.getCamera()->getTarget().x, 12, 1e-4);
    EXPECT_NEAR(follow.getCamera()->getTarget().y, 5, 1e-4);
    // While it follows a token the camera refuses a target from outside and keeps its own, which
    // the unchanged x of 12 confirms.
    EXPECT_FALSE(follow.setTarget(1, 2, 3));
    EXPECT_NEAR(follow.getCamera()->getTarget().x, 12, 1e-4);
}

// A player with no drawn token (its pack failed to install), or a token standing over the board's middle, gives no
// direction to look from the middle: the camera keeps a view it can draw, never a NaN one.
TEST_F(TokenFixture, TheViewFromTheMiddleStaysDrawableWithoutADirection) {
    // The order matters: the token drawn in the second round stays with the board, so the round
    // without one has to come first.
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "a token over the middle" : "no drawn token");
        if (drawn) {
            Token& t = build();
            // Right below the camera, the horizontal direction has length zero. Dividing by that
            // length would put NaN into the heading.
            t.setPosition(PxVector3(0, 0, 0));
            tokenHolder.release();
            board.setDrawnToken(game.getCurrentPlayerID(), std::unique_ptr<Token>(&t));
        }
        TokenFollowCamera follow;
        follow.setBoard(&board);
        follow.setInitialView();
        follow.chooseFollowType();
        follow.update(0.01f);
        const PxCameraController::CamData& d = follow.getCamData();
        EXPECT_TRUE(std::isfinite(d.m_fHeading));
        EXPECT_TRUE(std::isfinite(d.m_fPitch));
        EXPECT_TRUE(std::isfinite(d.m_fDistance));
        const PxVector3 at = follow.getCamera()->getLocalPosition();
        const PxVector3 target = follow.getCamera()->getTarget();
        for (float v : {at.x, at.y, at.z, target.x, target.y, target.z}) EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(TokenFixture, TheSideViewTurnsAQuarterWhenTheTokenReachesTheNextSide) {
    Token& t = build();
    tokenHolder.release();
    const int16_t player = game.getCurrentPlayerID();
    board.setDrawnToken(player, std::unique_ptr<Token>(&t));
    Player* p = game.getPlayer(player);
    // A side is ten squares, so 9 is the last square of the first side and 10 the first of the
    // next. One step is enough to ask for the turn.
    p->m_position = 9;
    TokenFollowCamera follow;
    follow.setBoard(&board);
    follow.chooseFollowType();  // the first choice follows the new token from the middle
    follow.setFollowType(TokenFollowCamera::FollowSide);
    follow.chooseFollowType();
    EXPECT_FLOAT_EQ(follow.getSideHeading(), -4.3196898f);
    follow.update(0.01f);
    EXPECT_FALSE(follow.isTransitioning());  // same side: the camera stays
    p->m_position = 10;
    float x = 0, z = 0;
    board.getLaneCoords(player, 10, x, z);
    t.setPosition(PxVector3(x, 0.35f, z));
    follow.update(0.01f);
    // The old heading of -4.3196898 is the same direction as 1.9634954, one full turn added. From
    // there to 0.3926991 is 1.5707963, a quarter turn.
    EXPECT_FLOAT_EQ(follow.getSideHeading(), 0.3926991f);
    ASSERT_TRUE(follow.isTransitioning());
    EXPECT_FLOAT_EQ(follow.getTransitionParams().m_fDuration, 0.25f);
    // The flight takes 0.25 s and the loop allows 0.30 s, so a flight that never ends fails the
    // check below instead of hanging the test.
    for (int f = 0; f < 30 && follow.isTransitioning(); ++f) follow.update(0.01f);
    EXPECT_FALSE(follow.isTransitioning());
    EXPECT_NEAR(follow.getCamData().m_fHeading, 0.3926991f, 1e-6);
}

TEST(CinematicCamera, PathsAndWayPoints) {
    CinematicCamera c;
    for (int k = 0; k < 20; ++k) EXPECT_TRUE(c.AddWayPoint(0, 0, 0, 0, -0.5f, 18, 1)) << k;
    EXPECT_FALSE(c.AddWayPoint(0, 0, 0, 0, -0.5f, 18, 1));  // the 21st
    // The list is full at 20 points, so it is emptied before a path fills it.
    c.ClearWayPoints();
    c.setPath(1, nullptr, PxVector3(0, 0, 0), PxVector3(3, 0, 4));
    EXPECT_EQ(c.getWayPointCount(), 5);
    // A time of zero makes the first point a cut instead of a flight, which is why one update is
    // enough to reach index 1.
    EXPECT_EQ(c.getWayPoint(0).time, 0);
    EXPECT_EQ(c.getWayPoint(0).x, 3);
    c.start();
    c.update(0.05f);  // onto the first waypoint at once
    EXPECT_EQ(c.getWayPointIndex(), 1);
    EXPECT_FALSE(c.AddWayPoint(0, 0, 0, 0, 0, 1, 1));  // not while it plays
    c.update(0.05f);                                   // the flight to the second waypoint starts
    ASSERT_TRUE(c.isTransitioning());
    const float elapsed = c.getTransitionParams().m_fElapsed;
    c.update(0.6f);  // a long frame leaves the flight where it was
    EXPECT_EQ(c.getTransitionParams().m_fElapsed, elapsed);
    // Unlike AddWayPoint, setPath is accepted during play: the two points replace the former five.
    c.setPath(2, nullptr, PxVector3(1, 0, 1), PxVector3(0, 0, 0));
    EXPECT_EQ(c.getWayPointCount(), 2);
    CinematicCamera empty;
    empty.setPath(0, nullptr, PxVector3(0, 0, 0), PxVector3(0, 0, 0));
    EXPECT_EQ(empty.getWayPointCount(), 0);
    // Starting without waypoints is allowed, and the next update ends the play. A caller waiting
    // for the end is therefore not left waiting.
    empty.start();
    empty.update(0.05f);  // nothing to fly: over at the next step
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_FALSE(empty.isAnimating());
}

TEST_F(TokenFixture, ManageViewsAndTheirTiming) {
    struct Case {
        short square;
        // Zero or more is the view itself, and -1 means that the square has none. Lower values
        // mark squares that are compared with the square before them.
        int view;
    } const cases[] = {{1, 0}, {12, -2}, {28, -3}, {5, 8}, {15, 9}, {25, 10}, {35, 11}, {0, -1}, {4, -1}, {7, -1}};
    for (const Case& k : cases) {
        // -n: the view of square n's group (the utility's neighbour).
        const int expected =
            k.view >= -1 ? k.view : BoardManager::manageViewOfSquare(game, static_cast<short>(-k.view + 9));
        if (k.view < -1) {
            // Square 12 must give the view of square 11, and 28 that of 27. The check for zero or
            // more rules out that both merely have no view.
            EXPECT_EQ(BoardManager::manageViewOfSquare(game, k.square),
                      BoardManager::manageViewOfSquare(game, static_cast<short>(k.square - 1)));
            EXPECT_GE(BoardManager::manageViewOfSquare(game, k.square), 0);
        } else {
            EXPECT_EQ(BoardManager::manageViewOfSquare(game, k.square), expected) << k.square;
        }
    }
    EXPECT_FALSE(board.lookAtPropertyGroup(0, 0.5f));  // Go has no view
    struct Timing {
        int view;
        bool tabletop;
        int seat;
        // The duration expected after the call. It goes in as 0.5, so 0.5 here means that the call
        // leaves it alone, while view 0 on a tabletop at seat 8 raises it to 1.0.
        float seconds;
        BoardManager::ManageStyle style;
        bool turn;
    } const timings[] = {
        {0, true, 8, 1.0f, BoardManager::ManageStyle::SplineAngle, true},
        {0, false, 8, 0.5f, BoardManager::ManageStyle::SplineAngle, false},
        {4, false, 2, 1.0f, BoardManager::ManageStyle::SplineAngleNoSplit, false},
        {4, true, 1, 0.5f, BoardManager::ManageStyle::SplineAngleNoSplit, false},
        {10, true, 4, 0.75f, BoardManager::ManageStyle::SplineAngleNoSplit, false},
        {12, true, 8, 0.5f, BoardManager::ManageStyle::SplineAngle, false},
    };
    for (const Timing& k : timings) {
        // Both are passed in and may be changed by the call, so they are set anew for each row;
        // otherwise one row's result would become the next row's input.
        float seconds = 0.5f;
        bool turn = false;
        EXPECT_EQ(BoardManager::modifyManageAnimParams(k.view, k.tabletop, k.seat, seconds, turn), k.style) << k.view;
        EXPECT_FLOAT_EQ(seconds, k.seconds) << k.view;
        EXPECT_EQ(turn, k.turn) << k.view;
    }
}

// The manage camera over a 501-frame orbit of a model camera.
class ManageFixture : public TokenFixture {
protected:
    void SetUp() override {
        // The base comes first because it sets up the folder and the search location through which
        // the model below is found.
        TokenFixture::SetUp();
        models::ModelFile f;
        models::Camera camera;
        // The animation names its target by luid, so this 1 and the orbit's objectLuid have to
        // agree.
        camera.object.guid = camera.object.luid = 1;
        // The manage camera is given this same name when it is created below, and looks for the
        // model's camera by it.
        camera.object.name = "CameraManageVert";
        f.Add(camera);
        models::Animation orbit;
        orbit.duration = 501;
        orbit.objectLuid = 1;
        orbit.channels.push_back(models::OrbitKeys(501, {0, 0, 0}, 60, 50));
        f.Add(orbit);
        write("pack/models/manage.pxs", f.FileBytes());
        const char* names[1] = {"pack/models/manage"};
        manage = std::make_unique<ManageCamera>(1, names, "CameraManageVert", 30);
    }
    void TearDown() override {
        // Released before the base shuts down the file and resource managers that its model was
        // loaded through.
        manage.reset();
        TokenFixture::TearDown();
    }
    std::unique_ptr<ManageCamera> manage;
};

TEST_F(ManageFixture, SnapsToTheNearestViewTheShortWayRound) {
    manage->setup(3);
    // Setup goes straight to the view's frame, with no movement left to run.
    EXPECT_FLOAT_EQ(manage->getFrame(), 159);
    EXPECT_FALSE(manage->isUpdating());
    // From frame 495 the view nearest is 0, reached forward through frame 501.
    manage->setup(0);
    manage->setFrame(495);
    manage->manageEndMovement();
    // Frame 495 is counted as -6, so the snap climbs six frames to 0 instead of running back
    // through 495.
    EXPECT_FLOAT_EQ(manage->getSnapStartFrame(), 495 - 501.0f);
    EXPECT_FLOAT_EQ(manage->getSnapEndFrame(), 0);
    for (int f = 0; f < 20 && manage->isSnapping(); ++f) manage->update(1.0f / 30);
    EXPECT_FALSE(manage->isSnapping());
    EXPECT_TRUE(manage->isSnapFinished());
    EXPECT_FLOAT_EQ(manage->getFrame(), 0);
    EXPECT_EQ(manage->getManageIndex(), 0);
}

TEST_F(ManageFixture, NearestViewsSwipesAndCoasting) {
    struct Case {
        float frame;
        int view;
    } const cases[] = {{26.5f, 1}, {498, 0}, {19, 8}, {400, 11}, {430, 7}, {150, 9}};
    // Views are not numbered in the order of their frames: along the orbit 19 gives view 8, 26.5
    // gives view 1 and 150 gives view 9. Frame 498 belongs to view 0 because the wrap at 501 is
    // just three frames away.
    for (const Case& k : cases) EXPECT_EQ(ManageCamera::nearestView(k.frame), k.view) << k.frame;
    manage->setup(2);
    manage->manageStartMovement();
    manage->setManageVelocity(10);
    // Swipes are limited to 6 either way, so both the 10 and the -10 are cut. The 3 below lies
    // inside the limit and is kept.
    EXPECT_FLOAT_EQ(manage->getVelocity(), 6);
    manage->setManageVelocity(-10);
    EXPECT_FLOAT_EQ(manage->getVelocity(), -6);
    manage->setManageVelocity(3);
    int frames = 0;
    // The bound of 100 frames turns a velocity that never reaches zero into a failed count.
    while (manage->getVelocity() != 0 && frames < 100) {
        manage->update(0.05f);
        ++frames;
    }
    EXPECT_EQ(frames, 15);              // 3 / 4 per second = 0.75 s
    EXPECT_TRUE(manage->isSnapping());  // then it snaps to the nearest view
}

}  // namespace

namespace {

// The board's walk of a drawn token, with the Go payments counted.
class WalkFixture : public TokenFixture {
protected:
    void SetUp() override {
        TokenFixture::SetUp();
        build();
        // The pointer is taken before the move, which leaves tokenHolder empty. From here the
        // board owns the token.
        token = tokenHolder.get();
        board.setDrawnToken(0, std::move(tokenHolder));
    }
    // The player's move from one square to another as the rules make it, and the token on the first.
    void moveRules(int16_t from, int16_t to) {
        // The rules finish the move first and the token is then put back on the starting square,
        // so the walk has a distance to cover. Adding 40 keeps the step count from going negative:
        // 38 to 2 gives (2 - 38 + 40) % 40 = 4, and 5 to 12 gives 47 % 40 = 7.
        Player* p = game.getPlayer(0);
        p->setPosition(from);
        p->move(static_cast<int16_t>((to - from + 40) % 40));
        board.teleportToken(0, from);
    }
    // Board steps of dt until the walk is over; the seconds it took, or -1 past the limit.
    float walk(float dt = 1.0f / 30, float limit = 60) {
        // Returns 0 when no walk is under way, so a test that expects more than 0 also checks that
        // the walk began. The limit is in board time, not real time.
        float t = 0;
        while (board.isTokenMoving()) {
            if (t > limit) return -1;
            board.update(dt);
            t += dt;
        }
        return t;
    }
    // The height is left at 0; callers compare x and z only.
    PxVector3 lanePoint(int16_t square) const {
        float x = 0, z = 0;
        board.getLaneCoords(0, square, x, z);
        return PxVector3(x, 0, z);
    }
    void expectOn(int16_t square) {
        const PxVector3 lane = lanePoint(square);
        EXPECT_NEAR(token->getPosition().x, lane.x, 1e-4) << square;
        EXPECT_NEAR(token->getPosition().z, lane.z, 1e-4) << square;
    }
    // The Go reports since the last call.
    int passes() {
        // The count is taken before the list is cleared, so two calls in a row tell apart what
        // happened before and after a step. It also checks that the reports are for player 0.
        const int n = static_cast<int>(controller.passedGo.size());
        for (int16_t player : controller.passedGo) EXPECT_EQ(player, 0);
        controller.passedGo.clear();
        return n;
    }
    // Borrowed from the board. A test that hands the board another token has to point this at the
    // new one.
    Token* token = nullptr;
};

// Ending on Go pays like passing it, as 36 to 0 shows, while starting on Go does not: 0 to 6 pays
// nothing.
TEST_F(WalkFixture, AWalkPastGoPaysOnceAndEndsOnItsSquare) {
    struct Case {
        int16_t from, to;
        int payments;
    } const cases[] = {{38, 2, 1}, {5, 12, 0}, {36, 0, 1}, {0, 6, 0}};
    for (const Case& k : cases) {
        moveRules(k.from, k.to);
        // Drops the reports left from setting up the move, so the count below covers the walk
        // alone. The money is read after the setup for the same reason.
        passes();
        const int32_t money = game.getPlayer(0)->getMoney();
        board.moveToken(0);
        ASSERT_TRUE(board.isTokenMoving());
        board.moveToken(0);  // a second walk while one runs is ignored
        ASSERT_GT(walk(), 0) << k.from << " to " << k.to;
        EXPECT_EQ(passes(), k.payments) << k.from << " to " << k.to;
        EXPECT_EQ(game.getPlayer(0)->getMoney() - money, k.payments * game.getGoMoneyPaid());
        expectOn(k.to);
        EXPECT_EQ(board.getTileOfPlayer(0), k.to);
    }
}

// A clip that is missing or refused leaves its slot without an animation: the token walks by the clock to its
// square (a walk waiting for the clip's strides would never end), and a line names the file.
TEST_F(WalkFixture, AWalkWhoseClipCannotBeLoadedStillEndsOnItsSquare) {
    const struct {
        const char* clip;
        const char* damage;
    } cases[] = {
        {"walk", "removed"}, {"walk", "cut"}, {"walk", "emptied"}, {"walkstart", "removed"}, {"walkstart", "cut"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + c.damage);
        // A pack of its own each: the resource cache keeps what an earlier case loaded.
        const std::string pack = "damaged" + std::to_string(n++);
        writePack(pack);
        const std::string clip = pack + "/animations/" + c.clip + ".pxs";
        // Read before the damage is done, since the cut case writes back the first half of these
        // bytes.
        const std::string bytes = folder.Read(clip);
        if (std::string(c.damage) == "removed")
            ASSERT_EQ(std::remove((folder.path() + "/" + clip).c_str()), 0);
        else
            ASSERT_TRUE(folder.Write(clip, std::string(c.damage) == "cut" ? bytes.substr(0, bytes.size() / 2) : ""));
        // Placed before the build so that the line logged while the clip loads is caught. The
        // token is still expected to be valid: a lost clip costs it an animation, not its
        // existence.
        qv_test::LogCapture log;
        build({}, pack.c_str());
        // The board is about to replace the token it drew, so the fixture's pointer has to follow
        // before expectOn uses it.
        token = tokenHolder.get();
        board.setDrawnToken(0, std::move(tokenHolder));
        moveRules(5, 12);
        board.moveToken(0);
        EXPECT_GT(walk(), 0);
        expectOn(12);
        EXPECT_NE(log.text().find(clip), std::string::npos) << log.text();
    }
}

TEST_F(WalkFixture, TheTokenTurnsOntoTheNewSideAndRestsASecondAtTheEnd) {
    moveRules(38, 2);
    board.moveToken(0);
    bool turnedOnGo = false;
    float arrived = -1, t = 0;
    while (board.isTokenMoving() && t < 60) {
        board.update(1.0f / 30);
        t += 1.0f / 30;
        // From 38 to 2 the token goes over 39, 0, 1 and 2. A next square of 1 means it has reached
        // Go, where the side changes.
        if (board.getWalkNextSquare() == 1) turnedOnGo = true;
        const PxVector3 lane = lanePoint(2);
        // Taken once, at the first frame on the lane point, so that the rest after it can be
        // measured.
        if (arrived < 0 && std::fabs(token->getPosition().x - lane.x) < 1e-4f &&
            std::fabs(token->getPosition().z - lane.z) < 1e-4f)
            arrived = t;
        if (arrived >= 0 && board.isTokenMoving()) {
            EXPECT_TRUE(board.isAnimating());
        }
    }
    ASSERT_TRUE(turnedOnGo);
    ASSERT_GE(arrived, 0);
    // The stop pause: the board stays busy for a second on the destination.
    EXPECT_NEAR(t - arrived, 1.0f, 2.0f / 30);
    // Facing the west side's way on square 2: the rotation of m_vFaceW.
    PxMatrix44 m = PxMatrix44::IDENTITY;
    PxVector4 w = BoardManager::m_vFaceW;
    // Made a unit quaternion on a local copy before the conversion, because the matrix is a pure
    // rotation only for unit length.
    w.quaternionNormalize();
    w.quaternionToMatrix_44(m);
    PxMatrix44 r;
    token->getCurrentNode()->getLocalRotation(r);
    // Only the upper three by three part is compared, as that is where the rotation stands.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r(i, j), m(i, j), 1e-4) << i << j;
}

TEST_F(WalkFixture, ASkipEndsTheWalkAtOnceAndPaysWhenItPassesGo) {
    struct Case {
        int16_t from, to;
        int payments;
    } const cases[] = {{35, 5, 1}, {5, 12, 0}};
    for (const Case& k : cases) {
        moveRules(k.from, k.to);
        passes();
        board.moveToken(0);
        // Steps until the token is in the walk clip itself, so the skip arrives in mid-walk. The
        // limit of 300 frames is 10 s.
        for (int f = 0; f < 300 && token->getCurrentAnim() != Token::TokenAnimWalk; ++f) board.update(1.0f / 30);
        ASSERT_EQ(token->getCurrentAnim(), Token::TokenAnimWalk);
        // The stop is queued and carried out by the next update, which places the token and
        // settles the payment in one step.
        board.queueTokenStop();
        board.update(1.0f / 30);
        EXPECT_EQ(passes(), k.payments) << k.from;
        expectOn(k.to);
        // The token stands on its square, but the board is still busy for a while. Running that
        // out must not report Go a second time.
        EXPECT_GT(walk(), 0);
        EXPECT_EQ(passes(), 0) << k.from;  // never twice
    }
}

TEST_F(WalkFixture, MovesWithoutAWalkPayWhenTheyPassGo) {
    struct Case {
        int16_t from, to;
        int payments;
    } const cases[] = {{30, 0, 1}, {36, 4, 1}, {4, 10, 0}};
    for (const Case& k : cases) {
        moveRules(k.from, k.to);
        passes();
        // These two calls stand in for a walk, and the payment is counted over both of them, so Go
        // must be reported once by the pair. Ending on Go counts here too: 30 to 0 pays.
        board.skipAnimCheckPassGo(0);
        board.teleportToken(0, k.to);
        EXPECT_EQ(passes(), k.payments) << k.from << " to " << k.to;
        expectOn(k.to);
    }
}

// Frames of 0.1 s counted from the clip's start fall on 0.4 and 0.5, so the stride end at 0.45 is
// never met exactly. The walk has to notice events it has stepped over, and a long frame must not
// carry the token past its square.
TEST_F(WalkFixture, LongFramesEndOnTheDestinationsLanePoint) {
    // A frame of 5 s spans several squares; frames of 0.1 s step over the walk clip's stride ends.
    for (float dt : {5.0f, 0.1f, 0.25f}) {
        moveRules(5, 12);
        board.moveToken(0);
        EXPECT_GT(walk(dt), 0) << dt;
        expectOn(12);
    }
}

TEST_F(WalkFixture, EachRollHandsItsFacesToTheRulesOnce) {
    for (int roll = 0; roll < 3; ++roll) {
        // Cleared so that the size below counts this roll alone.
        game.rolls.clear();
        board.rollDice(0);
        EXPECT_TRUE(board.isRollStarted());
        EXPECT_TRUE(board.isAnimating());
        // Started twice on purpose: the single entry found below shows that the second call added
        // nothing.
        board.rollDice(0);  // a roll under way ignores another
        int first = 0, second = 0;
        for (int f = 0; f < 60 * 8 && game.rolls.empty(); ++f) board.update(1.0f / 60);
        // Fatal, because the lines below index the first entry, which would not exist if the dice
        // had not settled within 8 s.
        ASSERT_EQ(game.rolls.size(), 1u) << roll;
        // Asked of the dice themselves, so the faces given to the rules are compared with the ones
        // the board shows.
        board.getDice().getRollResults(first, second);
        EXPECT_EQ(game.rolls[0].die1, first);
        EXPECT_EQ(game.rolls[0].die2, second);
        EXPECT_FALSE(game.rolls[0].cheat);
        EXPECT_FALSE(board.isRollStarted());
        // Two more seconds on the board, in which dice at rest must not report their faces again.
        for (int f = 0; f < 120; ++f) board.update(1.0f / 60);
        EXPECT_EQ(game.rolls.size(), 1u);
    }
}

}  // namespace
