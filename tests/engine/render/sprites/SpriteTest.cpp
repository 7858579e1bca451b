// Sprite files written by the content writer in both byte orders and read back; the animation step rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/pvr/PvrWriter.h"
#include "content/sprites/ParticlePack.h"
#include "content/sprites/SpriteWriter.h"
#include "engine/render/PxSprite.h"
#include "engine/render/PxSpriteData.h"

using namespace pellix;
namespace S = Quorvane::Content::Sprites;
namespace Pvr = Quorvane::Content::Pvr;

namespace {

// Checks the sprite format by writing sheets and loading the bytes back, then checks how a
// PxSprite moves through its steps. This sheet feeds the format tests, and its values are picked
// to expose mistakes: numbers above 255 for byte order, negative references and offsets for sign
// handling, and two animations of different length for the step arrays. The file size and the cut
// positions in the tests below follow from its 2 frames, 2 animations and 4 + 2 steps, so adding
// to it means recomputing them. The SpriteSteps fixture builds a simpler sheet of its own.
S::Sheet sampleSheet() {
    S::Sheet sheet;
    S::Frame a;
    a.sourceX = 300;
    a.sourceY = 2;
    a.sourceWidth = 8;
    a.sourceHeight = 6;
    a.trimX = 1;
    a.trimY = 2;
    a.width = 10;
    a.height = 12;
    a.refX = 2;
    a.refY = -3;
    S::Frame b = a;
    b.sourceX = 20;
    // 256 is 0x0100, so reading it with swapped bytes would give 1.
    b.width = 256;
    sheet.frames = {a, b};
    S::Animation walk;
    walk.boxWidth = 40;
    walk.boxHeight = 30;
    walk.boxRefX = 5;
    walk.boxRefY = -6;
    walk.rate = 10;
    walk.loops = true;
    // A step holds the frame, the flags and then a signed x and y offset.
    walk.steps = {{0, 0, 1, -1}, {1, 2, 2, -2}, {0, 4, 3, -3}, {1, 1, -4, 4}};
    S::Animation still;
    still.rate = 0;
    still.steps = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    sheet.animations = {walk, still};
    return sheet;
}

// The data takes its buffer over.
bool load(PxSpriteData& data, const std::vector<uint8_t>& bytes, unsigned long size) {
    // The size given to init may be smaller than the buffer, which is how the tests cut a file
    // short. Nothing is freed here, even when init fails, because the data owns the buffer from
    // that call on.
    auto* buffer = new unsigned char[bytes.size() ? bytes.size() : 1];
    std::memcpy(buffer, bytes.data(), bytes.size());
    return data.init(buffer, size);
}

TEST(SpriteFile, EitherByteOrderReadsBackAsWritten) {
    const S::Sheet sheet = sampleSheet();
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(S::WriteSprite(sheet, big, bytes, error)) << error;
        // A header of 6, 20 for each frame, 10 for each animation and 4 for each step: 6 + 40 + 20
        // + 24 = 90 bytes.
        EXPECT_EQ(bytes.size(), 6u + 20 * 2 + 10 * 2 + 4 * (4 + 2));
        // frame width of frame 1 is 256: the bytes 0x01 0x00 in a big-endian file.
        const size_t at = 6 + 2 * 2 * PxSpriteData::FrameWidth + 2;
        // The frame table is stored field by field, not frame by frame. A field takes 2 bytes for
        // each of the 2 frames, so the offset skips the header, the fields before the width and
        // then frame 0's own width.
        EXPECT_EQ(bytes[at], big ? 0x01 : 0x00);
        PxSpriteData data;
        ASSERT_TRUE(load(data, bytes, bytes.size()));
        ASSERT_EQ(data.getFrameCount(), 2);
        ASSERT_EQ(data.getAnimationCount(), 2);
        for (unsigned f = 0; f < 2; ++f) {
            const S::Frame& w = sheet.frames[f];
            EXPECT_EQ(data.frameValue(PxSpriteData::FrameSourceX, f), w.sourceX);
            EXPECT_EQ(data.frameValue(PxSpriteData::FrameWidth, f), w.width);
            // Negative references need the signed read; as an unsigned 16-bit value -3 would come
            // back as 65533.
            EXPECT_EQ(data.frameSigned(PxSpriteData::FrameRefY, f), w.refY);
            EXPECT_EQ(data.frameValue(PxSpriteData::FrameTrimY, f), w.trimY);
        }
        EXPECT_EQ(data.animSigned(PxSpriteData::AnimBoxRefY, 0), -6);
        EXPECT_EQ(data.animValue(PxSpriteData::AnimBoxWidth, 0), 40);
        EXPECT_EQ(data.animLength(0), 4);
        EXPECT_EQ(data.animRate(0), 10);
        EXPECT_TRUE(data.animLoops(0));
        EXPECT_EQ(data.stepValue(PxSpriteData::StepFlags, 0, 2), 4);
        // stepValue returns the raw byte, 252 for -4, and the cast brings the sign back.
        EXPECT_EQ(static_cast<int8_t>(data.stepValue(PxSpriteData::StepX, 0, 3)), -4);
        EXPECT_EQ(data.stepValue(PxSpriteData::StepFrame, 1, 0), 1);
    }
}

TEST(SpriteFile, SingleFrameWithoutAnimationsIs26Bytes) {
    S::Sheet sheet;
    sheet.frames.resize(1);
    sheet.frames[0].width = 7;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(S::WriteSprite(sheet, false, bytes, error));
    // Only the header and one frame remain: 6 + 20.
    ASSERT_EQ(bytes.size(), 26u);
    // Allocated on its own and not deleted here, because the sprite holds it from initData on.
    auto* data = new PxSpriteData();
    ASSERT_TRUE(load(*data, bytes, bytes.size()));
    PxSprite sprite;
    sprite.initData(data);
    EXPECT_EQ(sprite.getFrameCount(), 1);
    EXPECT_EQ(sprite.getNumAnimations(), 0);
    // Without animations there are no steps to choose a frame, and the sprite falls back to frame
    // 0.
    EXPECT_EQ(sprite.getPaintFrame(), 0);
    EXPECT_EQ(sprite.getWidth(), 7);
}

TEST(SpriteFile, CountsPastTheLoadedSizeAreRefused) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(S::WriteSprite(sampleSheet(), false, bytes, error));
    // Cuts inside the header, the frame table, the animation table and the last step array.
    for (unsigned long size : {0ul, 5ul, 6ul + 39, 6ul + 40 + 19, static_cast<unsigned long>(bytes.size() - 1)}) {
        // The sizes 45, 65 and 89 are each one byte short of a boundary: the frame table ends at
        // 46, the animation table at 66 and the file at 90. An off-by-one in a bounds check would
        // let one of them through.
        PxSpriteData data;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load(data, bytes, size)) << size;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR:  "), std::string::npos);
        // A refused load must leave the counts at zero, so that no later read trusts the numbers
        // from the cut header.
        EXPECT_EQ(data.getFrameCount(), 0);
    }
}

TEST(SpriteFile, WriterRefusesStepsNamingMissingFrames) {
    S::Sheet sheet = sampleSheet();
    // The sheet has only frames 0 and 1. The writer has to refuse and name the bad index in its
    // message.
    sheet.animations[0].steps[0].frame = 9;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(S::WriteSprite(sheet, false, bytes, error));
    EXPECT_NE(error.find("frame 9"), std::string::npos);
}

// The 2D image draw shows the row above a frame along its top edge: the pack's particle sheet keeps that row
// clear for every frame; a sheet without padding, or one whose bottom row (above a frame at the top) is drawn on,
// is refused with the frame named.
TEST(SpriteFile, SheetsForTheImageDrawKeepAClearRowAboveEveryFrame) {
    const Pvr::Image particles = Quorvane::Content::Particles::SheetImage();
    std::string error;
    EXPECT_TRUE(S::FramesHaveClearRowAbove(Quorvane::Content::Particles::SheetSprite(), particles.width,
                                           particles.height, particles.rgba, error))
        << error;

    const int w = 16, h = 16;
    std::vector<uint8_t> opaque(size_t(w) * h * 4, 255);
    EXPECT_FALSE(S::FramesHaveClearRowAbove(S::TileSheet(4, 2, 8, 0), w, h, opaque, error));
    EXPECT_NE(error.find("frame 0"), std::string::npos) << error;
    // A frame at the top takes its row from the image's last row.
    std::vector<uint8_t> clearBottom = opaque;
    // Only the alpha byte of the last row is cleared and the colours stay at 255, so a row counts
    // as clear by its alpha.
    for (int x = 0; x < w; ++x) clearBottom[(size_t(h - 1) * w + x) * 4 + 3] = 0;
    S::Sheet top;
    S::Frame f;
    f.sourceWidth = f.sourceHeight = f.width = f.height = 8;
    top.frames = {f};
    EXPECT_TRUE(S::FramesHaveClearRowAbove(top, w, h, clearBottom, error)) << error;
    // The frame now begins at row 4, so the row above it is 3, which is still opaque.
    top.frames[0].sourceY = 4;
    EXPECT_FALSE(S::FramesHaveClearRowAbove(top, w, h, clearBottom, error));
    EXPECT_NE(error.find("row 3"), std::string::npos) << error;
}

// Three animations run over the same four frames: 0 loops, 1 plays once, and 2 has rate 0. A rate
// of 10 steps a second makes a step last 100 ms and a full run 400 ms. Step n shows frame n, so
// step and frame numbers can be compared directly.
class SpriteSteps : public testing::Test {
protected:
    void SetUp() override {
        S::Sheet sheet;
        sheet.frames.resize(4);
        for (int i = 0; i < 4; ++i) {
            sheet.frames[i].width = 10;
            sheet.frames[i].height = 10;
            sheet.frames[i].refX = 2;
        }
        S::Animation loop, once, still;
        loop.rate = once.rate = 10;
        loop.loops = true;
        loop.boxWidth = once.boxWidth = still.boxWidth = 10;
        for (uint8_t i = 0; i < 4; ++i) loop.steps.push_back({i, 0, 0, 0});
        once.steps = loop.steps;
        still.steps = loop.steps;  // rate 0
        sheet.animations = {loop, once, still};
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(S::WriteSprite(sheet, false, bytes, error));
        auto* data = new PxSpriteData();
        ASSERT_TRUE(load(*data, bytes, bytes.size()));
        sprite.initData(data);
    }
    PxSprite sprite;
};

TEST_F(SpriteSteps, StepsFollowTheTimeForwardBackwardAndLooping) {
    struct Case {
        uint8_t animation;
        bool reverse;
        long time;
        int step;
        bool finished;
    };
    // All start at 1000. The loop at 1450 is 450 ms in, 50 ms into its second run, so step 0; at
    // 850 it is one whole step before the start, which wraps to 3. Played once, it holds step 0
    // before the start and step 3 after the end, finished once the 400 ms are over. In reverse the
    // count runs down from 3 and wraps back to 3 at 1400. Rate 0 is finished at step 0.
    const Case cases[] = {
        {0, false, 1000, 0, false}, {0, false, 1350, 3, false}, {0, false, 1450, 0, false}, {0, false, 850, 3, false},
        {1, false, 1300, 3, false}, {1, false, 1399, 3, false}, {1, false, 1401, 3, true},  {1, false, 900, 0, false},
        {0, true, 1000, 3, false},  {0, true, 1100, 2, false},  {0, true, 1400, 3, false},  {2, false, 5000, 0, true},
    };
    for (const Case& c : cases) {
        // One sprite serves all the cases, so direction, animation and time are all set again for
        // each.
        sprite.setReverseAnimation(c.reverse);
        sprite.setAnimation(c.animation, 1000);
        sprite.setTime(c.time);
        EXPECT_EQ(sprite.getStep(), c.step) << int(c.animation) << " at " << c.time;
        EXPECT_EQ(sprite.isFinished(), c.finished) << int(c.animation) << " at " << c.time;
    }
}

TEST_F(SpriteSteps, SetTimeReportsAStepChangeAndRateZeroLastsNothing) {
    sprite.setAnimation(0, 1000);
    EXPECT_TRUE(sprite.setTime(1350));
    EXPECT_TRUE(sprite.setTime(1450));  // 3 -> 0
    // 1450 and 1460 both fall in step 0 of the second run. The result reports a changed step, not
    // that time has passed.
    EXPECT_FALSE(sprite.setTime(1460));
    EXPECT_EQ(sprite.getAnimationDuration(0), 400);
    EXPECT_EQ(sprite.getAnimationDuration(2), 0);
    sprite.setAnimation(2, 1000);
    // Without an argument the duration is that of the current animation, now the one with rate 0.
    EXPECT_EQ(sprite.getAnimationDuration(), 0);
    EXPECT_EQ(sprite.getStep(), 0);
}

TEST_F(SpriteSteps, NoAnimationKeepsTheFrameAndIsFinished) {
    sprite.setAnimation(0, 0);
    sprite.setTime(250);  // step 2
    // Dropping the animation freezes the sprite on the step it had reached instead of returning to
    // frame 0, and later times no longer move it.
    sprite.setAnimation(PxSprite::kNoAnimation, 300);
    EXPECT_EQ(sprite.getStep(), 2);
    EXPECT_EQ(sprite.getPaintFrame(), 2);
    EXPECT_TRUE(sprite.isFinished());
    EXPECT_FALSE(sprite.setTime(900));
}

TEST_F(SpriteSteps, MirroringMovesTheReferenceAndOptionsClearOnlyTheirBit) {
    sprite.setAnimation(PxSprite::kNoAnimation, 0);
    sprite.setPosition(100, 50);
    EXPECT_EQ(sprite.getFrameRect().x, 100 - 2);
    sprite.setMirrored(true);
    // Mirroring flips the reference inside the 10 wide frame: column 2 becomes 10 - 1 - 2 = 7, so
    // the left edge moves from 98 to 93.
    EXPECT_EQ(sprite.getFrameRect().x, 100 - 7);
    EXPECT_EQ(sprite.getRenderFlags() & PxSprite::RenderMirror, PxSprite::RenderMirror);
    sprite.setOffset(true);
    sprite.setIgnoreRef(true);
    // Switching this option off again must leave the mirrored and ignore-reference bits set, which
    // the exact comparison below checks.
    sprite.setOffset(false);
    EXPECT_EQ(sprite.getFlags(), PxSprite::OptionMirrored | PxSprite::OptionIgnoreRef);
}

}  // namespace
