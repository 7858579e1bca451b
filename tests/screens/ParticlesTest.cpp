// The 2D particle effects: the listing and effect readers (with faulty files), the emitter's periods and
// emission, the particle's step and flipbook, the effectors, the pool, the effect view and the particle layer,
// and the default pack's effects read back with the game's reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/particles2d/Particles2dWriter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/IScreenManager.h"
#include "runtime/codec/ByteCodec.h"
#include "screens/ParticleEffect2DView.h"
#include "screens/ParticleEffectFactory.h"
#include "screens/ParticleEffectLayer.h"
#include "screens/Particles2d.h"
#include "screens/UIManager.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"

namespace {

namespace P2 = Quorvane::Content::Particles2d;

// An emitter of one picture-less particle stream at the middle: point shape, no variances.
P2::Emitter PlainEmitter(float rate, float duration, float delay, int32_t loops, float lifetime) {
    // The rate is the time in seconds between two particles, not a count per second: 0.1 over a
    // period of 1 s gives about ten particles. A duration of 0 means a period without end, and
    // loops counts the repeats after the first period. Whatever is not passed keeps the record's
    // default.
    P2::Emitter e;
    e.rate = rate, e.duration = duration, e.delay = delay, e.loops = loops, e.lifetime = lifetime;
    return e;
}

// The check is a non-fatal one because a function that returns a value cannot hold a fatal gtest
// assertion; after a failed write the test goes on with whatever bytes there are.
std::vector<uint8_t> EffectBytes(const P2::Effect& effect) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(P2::WriteEffect(effect, bytes));
    return bytes;
}

// Cuts the six characters of "Fonts/" and keeps the slash before them, so callers append a
// relative path directly. The font path must end in exactly that folder name.
std::string PackRoot() {
    std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
    return fonts.substr(0, fonts.size() - std::string("Fonts/").size());
}

// Holds what the effects share: one target view, the process-wide particle pool and file manager,
// and the effects read so far. Live emitters have particles in the target view and borrowed from
// the pool, so effects and factory must go before the view is released and the shared objects are
// reset.
class Particles2D : public Testing::Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        // A fixed seed makes the variances, shapes and spawn speeds draw the same values on each
        // run, so the range checks below do not fail by chance.
        pellix::PxUtil::seedRandom(12345);
        m_target = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 1024, 600));
        // Picture names in the effect files, such as particle_coin_000, are looked up in this
        // bundle. Without it the emitters would come out with no pictures and extra log lines, and
        // the tests that count both would fail.
        ParticleFactory::getInstance()->setImageBundle(Kestrin::dBundle::bundleWithPath(
            Testing::S((PackRoot() + "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle").c_str())));
    }
    void TearDown() override {
        m_effects.clear();  // their emitters give the particles back before the view goes
        m_emitters.clear();
        m_factory.reset();
        if (m_target) m_target->release();
        // The pool object outlives the test, so its picture marks, its bundle and its page limit
        // are put back here; otherwise the next test would start with this one's settings.
        ParticleFactory::getInstance()->markAllImagesAsUnused();
        ParticleFactory::getInstance()->setImageBundle(nullptr);
        // 0 stands for no limit on the pages, the state the other tests expect.
        ParticleFactory::getInstance()->m_maxPages = 0;
        pellix::PxFileManager::shutdown();
        std::error_code ec;
        // The folder is empty in tests that wrote no files. The overload with an error code keeps
        // a failed removal from throwing out of the teardown.
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
        Screens::TearDown();
    }
    // The effect of the bytes, owned by the fixture; null when refused.
    ParticleEffect2d* Read(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
        // The reader needs a string to write its reason to, so a local one takes it and is copied
        // out only for callers that asked.
        std::string reason;
        ParticleEffect2d* e = ParticleEffectFactory::readParticleEffect(bytes.data(), bytes.size(), reason);
        if (why) *why = reason;
        // The raw pointer handed back stays valid until the teardown clears the list, so a test
        // must not delete it.
        if (e) m_effects.emplace_back(e);
        return e;
    }
    // An emitter read from a one-emitter file, drawing into the target and enabled.
    ParticleEmitter* Emitter(const P2::Emitter& record, bool enable = true) {
        // The emitter belongs to the effect, and the effect to the fixture's list; that is what
        // keeps the returned pointer alive. The inner braces are the effect's emitter list, here
        // with one record.
        ParticleEffect2d* effect = Read(EffectBytes({{record}}));
        // Give only records the reader accepts: the check does not end the function, and the next
        // line uses the effect.
        EXPECT_NE(effect, nullptr);
        auto* e = static_cast<ParticleEmitter*>(effect->getEmitters().getFirst());
        // The target is set before enabling because an emitter without a render target makes no
        // particles.
        e->setRenderTarget(m_target);
        if (enable) e->setEmitterEnabled(1);
        return e;
    }
    // A folder of files for the file manager, searched by it from now on.
    void Files(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
        // The test's name in the path keeps the folders of two tests apart, with the run's random
        // seed added to it.
        m_folder = std::filesystem::temp_directory_path() /
                   ("qv-particles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const auto& [name, bytes] : files) {
            const std::filesystem::path path = m_folder / name;
            // A name may have folders in it, such as fx/two.bin, and an output stream does not
            // create them.
            std::filesystem::create_directories(path.parent_path());
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the file manager can look for the file.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                                                m_folder.c_str());
    }
    // Counts the particles in the emitter's own list, which is not the same as those taken from
    // the pool: a test may hold some itself.
    static int Live(ParticleEmitter* e) { return e->getParticles().getSize(); }

    UIView* m_target = nullptr;
    std::vector<std::unique_ptr<ParticleEffect2d>> m_effects;
    std::vector<std::unique_ptr<ParticleEmitter>> m_emitters;
    // Held here rather than in the test body so that the teardown can destroy it, with the effects
    // it built, before the target view is released.
    std::unique_ptr<ParticleEffectFactory> m_factory;
    std::filesystem::path m_folder;
};

// --- the files ---

TEST_F(Particles2D, ListingFillsTheSlotsOfItsIdsAndTheLaterEntryWins) {
    struct Case {
        std::vector<P2::ListingEntry> entries;
        uint32_t id;
        const char* name;  // "" for an empty slot
    };
    // Names are written without an extension and come back with .bin added. Id 20 is the last
    // slot, so it tests the upper bound from inside; an unused slot gives an empty string and not
    // null.
    const Case cases[] = {
        {{}, 0, ""},
        {{}, 20, ""},
        {{{3, "/a/first"}, {3, "/a/second"}}, 3, "/a/second.bin"},
        {{{20, "/last"}}, 20, "/last.bin"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(P2::WriteListing(c.entries, bytes));
        // A null listing name builds a factory with empty slots, which the test then fills from
        // bytes in memory.
        ParticleEffectFactory factory(nullptr);
        EXPECT_TRUE(factory.loadEffectListing(bytes.data(), bytes.size(), "listing"));
        EXPECT_STREQ(factory.getEffectFileName(c.id), c.name) << c.id;
        if (c.entries.empty()) {
            for (uint32_t id = 0; id < ParticleEffectFactory::kEffectCount; ++id)
                EXPECT_STREQ(factory.getEffectFileName(id), "") << id;
        }
    }
}

TEST_F(Particles2D, EffectsAreFoundByTheNameWithoutItsFirstCharacterAndBuiltOnce) {
    // The lookup drops the first character whatever it is: "Xeffect" is stored as "Xeffect.bin"
    // and opened as "effect.bin", just as "/fx/two" leads to "fx/two.bin".
    std::vector<uint8_t> listing;
    ASSERT_TRUE(P2::WriteListing({{4, "Xeffect"}, {5, "/fx/two"}}, listing));  // 7 bytes: "effect.bin"
    Files({{"list.bin", listing},
           {"effect.bin", EffectBytes({{PlainEmitter(0.1f, 0, 0, 0, 1)}})},
           {"fx/two.bin", EffectBytes({})}});
    m_factory = std::make_unique<ParticleEffectFactory>("list.bin");
    ParticleEffect2d* effect = m_factory->getEffectById(4, m_target);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getEmitters().getSize(), 1);
    UIView* other = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(m_factory->getEffectById(4, other), effect);  // the same object, now drawing into the other view
    EXPECT_EQ(effect->getEmitterById(0)->getRenderTarget(), other);
    // The cached effect outlives the second view, so its emitter must be pointed back at the
    // fixture's view before that one is released.
    effect->getEmitterById(0)->setRenderTarget(m_target);
    other->release();
    // No emitters: an effect that plays and shows nothing.
    ParticleEffect2d* empty = m_factory->getEffectById(5, m_target);
    ASSERT_NE(empty, nullptr);
    empty->play();
    empty->update(1);
    EXPECT_EQ(empty->getEmitters().getSize(), 0);
    // Capturing starts only here, so the counts below cover just the refused ids: one line for the
    // unlisted id and one for the id past the last slot.
    qv_test::LogCapture log;
    EXPECT_EQ(m_factory->getEffectById(6, m_target), nullptr);   // not in the listing
    EXPECT_EQ(m_factory->getEffectById(21, m_target), nullptr);  // no slot
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(m_factory->getEffectById(6, m_target), nullptr);  // refused once, not read or logged again
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(Particles2D, EmitterRecordFeedsTheSettersInFileOrder) {
    // The fields get values that differ from one another, so two floats read in the wrong order
    // show up as a wrong member and not as a lucky match.
    P2::Emitter r = PlainEmitter(0.25f, 2, 0.5f, 3, 1.5f);
    r.id = 9, r.rateVariance = 0.125f, r.durationVariance = 0.75f, r.delayVariance = 0.0625f;
    r.shape = {0, {}};  // no parameters: the position follows the type at once
    r.x = 0.3f, r.y = 0.7f, r.orientation = 1.25f, r.orientationVariance = 0.5f, r.framesPerSecond = 30;
    r.images = {"particle_coin_000", "particle_coin_001", "no_such_picture"};
    // An effector record is its type, its id and its parameters. Type 6 is the drag with one
    // factor; type 2 is the attractor with strength 0.8, maximum 4 and position (0.9, 0.1), in
    // that order.
    r.effectors = {{6, 11, {0.1f}}, {2, 12, {0.8f, 4, 0.9f, 0.1f}}};
    qv_test::LogCapture log;
    // Left disabled, so the members are looked at as the reader set them, before a step can count
    // anything down.
    ParticleEmitter* e = Emitter(r, false);
    EXPECT_EQ(e->getId(), 9);
    EXPECT_FLOAT_EQ(e->m_emissionRate, 0.25f);
    EXPECT_FLOAT_EQ(e->m_emissionVariance, 0.125f);
    EXPECT_FLOAT_EQ(e->m_emissionDuration, 2);
    EXPECT_FLOAT_EQ(e->m_emissionDurationVariance, 0.75f);
    EXPECT_FLOAT_EQ(e->m_emissionDelay, 0.5f);
    EXPECT_FLOAT_EQ(e->m_emissionDelayVariance, 0.0625f);
    EXPECT_EQ(e->m_loopCount, 3);
    EXPECT_EQ(e->m_loopsRemaining, 3);
    EXPECT_NE(dynamic_cast<EmitterShapePoint*>(e->m_emitterShape), nullptr);
    EXPECT_FLOAT_EQ(e->getPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(e->getPosition().y, 0.7f);
    EXPECT_FLOAT_EQ(e->m_startingOrientation, 1.25f);
    EXPECT_FLOAT_EQ(e->m_startingOrientationVariance, 0.5f);
    EXPECT_EQ(e->m_particleLifetime, 1500u);
    // 1000 / 30 is 33.3, and the fraction is dropped.
    EXPECT_EQ(e->m_msPerFrame, 33u);
    EXPECT_EQ(e->m_imageCount, 2);  // the missing picture left out, with its log line
    EXPECT_EQ(log.errors().size(), 1u);
    ASSERT_EQ(e->getParticleEffectors().size(), 2u);
    // The reader keeps the effectors in file order, so index 0 is the drag and index 1 the
    // attractor. The kind code tells which class an effector has, and so which cast is right.
    EXPECT_EQ(e->getParticleEffectors()[0]->Find_Object(), ParticleEffector::kKindDrag);
    auto* attractor = static_cast<EffectorTypeAttractor*>(e->getParticleEffectors()[1]);
    EXPECT_EQ(attractor->Find_Object(), ParticleEffector::kKindAttractor);
    EXPECT_EQ(attractor->getId(), 12);
    EXPECT_FLOAT_EQ(attractor->m_position.x, 0.9f);  // the position after strength and maximum
    EXPECT_FLOAT_EQ(attractor->m_strength, 0.8f);
    // The maximum is stored squared: 4 in the file becomes 16 here. A change to the setter has to
    // keep the square, or the cap would act at another strength.
    EXPECT_FLOAT_EQ(attractor->m_maxAccelerationSq, 16);
}

TEST_F(Particles2D, ShapesAndEffectorsOfEveryTypeAndTheirKindCodes) {
    P2::Emitter r = PlainEmitter(1, 0, 0, 0, 1);
    // The seven types, each with an id equal to its type and as many parameters as it reads: two,
    // four, four, four, four, two and one. A wrong count would shift the records after it.
    r.effectors = {{0, 0, {1, 2}},       {1, 1, {1, 0, 0, 0}}, {2, 2, {1, 0, 0, 0}}, {3, 3, {0, 1, 0, 1}},
                   {4, 4, {0, 1, 0, 1}}, {5, 5, {0, 1}},       {6, 6, {0.5f}}};
    // The kind codes expected for file types 0 to 6. The two numberings differ, so they must not
    // be mixed: the drag is type 6 in the file and kind 3 in the code, while the attractor happens
    // to be 2 in both.
    const int32_t kinds[] = {7, 5, 2, 6, 1, 4, 3};
    for (uint32_t shape = 0; shape < 4; ++shape) {
        // Shape 0 takes no parameter, shapes 1 and 2 take one, and shape 3 takes two.
        r.shape = {shape, shape == 3 ? std::vector<float>{0.2f, 0.1f}
                          : shape    ? std::vector<float>{0.3f}
                                     : std::vector<float>{}};
        ParticleEmitter* e = Emitter(r, false);
        ASSERT_NE(e->m_emitterShape, nullptr) << shape;
        ASSERT_EQ(e->getParticleEffectors().size(), 7u);
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(e->getParticleEffectors()[i]->Find_Object(), kinds[i]) << i;
    }
}

TEST_F(Particles2D, FaultyFilesGiveNoEffectAndOneLogLineNamingFileAndReason) {
    // A good file to spoil: one emitter with two pictures and one effector.
    P2::Emitter r = PlainEmitter(0.1f, 0, 0, 0, 1);
    r.images = {"particle_coin_000", "particle_coin_001"};
    r.effectors = {{6, 0, {0.1f}}};
    const std::vector<uint8_t> good = EffectBytes({{r}});
    // The undamaged bytes must be readable first, or the refusals below would prove nothing about
    // the damage.
    ASSERT_NE(Read(good), nullptr);
    // Every cut is refused: nothing half-built.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string reason;
        // The cut at 0 is the empty file and the last cut lacks a single byte. Each of them must
        // name the early end as its reason, not some field read out of missing bytes.
        EXPECT_EQ(Read(std::vector<uint8_t>(good.begin(), good.begin() + long(n)), &reason), nullptr) << n;
        EXPECT_NE(reason.find("ends"), std::string::npos) << n << " " << reason;
    }
    // The content tool's sealed file: read whole, and refused for any byte changed (a value no field checks
    // among them), a seal cut short, or bytes after it.
    std::vector<uint8_t> sealed;
    ASSERT_TRUE(P2::WriteSealedEffect({{r}}, sealed));
    // The seal adds four bytes after the last emitter, so the offsets from good.size() on in the
    // table below fall inside it.
    ASSERT_EQ(sealed.size(), good.size() + 4);
    ASSERT_NE(Read(sealed), nullptr);
    // Offset 6 lies behind the first two terms, 2 + 4, of the offset sum further down. Cutting the
    // file to good.size() + 2 keeps two of the four seal bytes, which the reader can then only
    // take as two stray bytes, hence that other reason.
    const struct {
        const char* what;
        size_t at;  // the byte flipped, or the length kept when flip is false
        bool flip;
        const char* reason;
    } damages[] = {
        {"the rate's lowest byte", 6, true, "seal does not match"},
        {"the last picture name", good.size() - 20, true, "seal does not match"},
        {"the seal", good.size() + 1, true, "seal does not match"},
        {"the seal cut short", good.size() + 2, false, "2 bytes after the last emitter"},
    };
    for (const auto& d : damages) {
        // Each damage works on a fresh copy, so exactly one thing is wrong at a time.
        std::vector<uint8_t> bytes = sealed;
        if (d.flip)
            bytes[d.at] ^= 0x01;
        else
            bytes.resize(d.at);
        std::string reason;
        EXPECT_EQ(Read(bytes, &reason), nullptr) << d.what;
        EXPECT_NE(reason.find(d.reason), std::string::npos) << d.what << ": " << reason;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    P2::Emitter many = r;
    // The writer puts out faulty records as they are; counts and types are checked by the reader,
    // which is what makes these cases possible.
    many.images.assign(13, "particle_coin_000");
    P2::Emitter shape9 = r;
    shape9.shape = {9, {}};
    P2::Emitter effector9 = r;
    effector9.effectors = {{9, 0, {}}};
    std::vector<uint8_t> negative = good;
    // The first picture name's count (after 2 + 4 + 6*4 + 4 + 4 + 6*4 + 2 bytes) made -1.
    const size_t at = 2 + 4 + 24 + 4 + 4 + 24 + 2;
    // Two 0xff bytes are -1 as a signed 16-bit count in either byte order. The offset comes to 64
    // and holds only while the emitter's fields keep their sizes and order.
    negative[at] = 0xff, negative[at + 1] = 0xff;
    const Case cases[] = {
        {"13 images", EffectBytes({{many}}), "13 pictures"},
        {"shape 9", EffectBytes({{shape9}}), "unknown shape type 9"},
        {"effector 9", EffectBytes({{effector9}}), "unknown effector type 9"},
        {"length -1", negative, "length -1"},
    };
    std::vector<uint8_t> listing;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<P2::ListingEntry> entries;
    // Serves both as the case's index and as its effect id, so bad0 to bad3 get ids 0 to 3 and
    // cases[i] can be looked up by id later.
    uint32_t id = 0;
    for (const Case& c : cases) {
        std::string reason;
        // Each file is refused twice: here straight from memory for the bare reason, and later
        // through the factory, whose log line must also name the file.
        EXPECT_EQ(Read(c.bytes, &reason), nullptr) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        files.push_back({"bad" + std::to_string(id) + ".bin", c.bytes});
        entries.push_back({id, "/bad" + std::to_string(id)});
        ++id;
    }
    entries.push_back({25, "/good"});  // no slot: skipped, its name stepped over by its count
    entries.push_back({10, "/good"});
    files.push_back({"good.bin", good});
    ASSERT_TRUE(P2::WriteListing(entries, listing));
    files.push_back({"list.bin", listing});
    Files(files);
    qv_test::LogCapture log;
    m_factory = std::make_unique<ParticleEffectFactory>("list.bin");
    // Loading the listing logs only the entry without a slot. Its number is 4 because entries
    // count from 0 and the four bad files come first.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("list.bin: entry 4 has effect id 25"), std::string::npos) << log.errors()[0];
    for (uint32_t i = 0; i < id; ++i) {
        EXPECT_EQ(m_factory->getEffectById(i, m_target), nullptr) << i;
        // One line is there from the listing and each file adds one: 2 after id 0, 5 after id 3. A
        // second line for the same file would break the count.
        ASSERT_EQ(log.errors().size(), 2u + i);
        EXPECT_NE(log.errors().back().find("bad" + std::to_string(i) + ".bin"), std::string::npos) << i;
        EXPECT_NE(log.errors().back().find(cases[i].reason), std::string::npos) << log.errors().back();
    }
    EXPECT_NE(m_factory->getEffectById(10, m_target), nullptr);  // the entry after the skipped one
    // A listing cut inside an entry keeps the entries read whole.
    ParticleEffectFactory cut(nullptr);
    // The length is the 2-byte entry count, then entry 0 as a 4-byte id, a 2-byte name count and
    // the five characters of "/bad0", then 3 bytes of entry 1. So the load fails inside entry 1,
    // after entry 0 was stored.
    EXPECT_FALSE(cut.loadEffectListing(listing.data(), 2 + 4 + 2 + 5 + 3, "cut.bin"));
    EXPECT_STREQ(cut.getEffectFileName(0), "/bad0.bin");
    EXPECT_STREQ(cut.getEffectFileName(1), "");
}

TEST_F(Particles2D, LongNamesKeepTheirFirstBytesAndAreSteppedOverByTheirCount) {
    P2::Emitter r = PlainEmitter(0.1f, 0, 0, 0, 1);
    r.images = {std::string(300, 'q'), "particle_coin_000"};
    r.effectors = {{6, 4, {0.1f}}};
    qv_test::LogCapture log;
    ParticleEmitter* e = Emitter(r, false);
    ASSERT_EQ(log.errors().size(), 1u);
    // Together with the next check this pins the kept length: a run of 254 is in the log line and
    // a run of 255 is not, so exactly 254 of the 300 characters remain.
    EXPECT_NE(log.errors()[0].find(std::string(254, 'q') + ".png"), std::string::npos);
    EXPECT_EQ(log.errors()[0].find(std::string(255, 'q')), std::string::npos);
    EXPECT_EQ(e->m_imageCount, 1);  // the second name read in its place
    ASSERT_EQ(e->getParticleEffectors().size(), 1u);
    // The effector comes after the pictures in the record, so a right id shows that the reader
    // stepped over all 300 bytes of the long name and not just over the kept ones.
    EXPECT_EQ(e->getParticleEffectors()[0]->getId(), 4);
    std::vector<uint8_t> listing;
    ASSERT_TRUE(P2::WriteListing({{1, std::string(600, 'n')}, {2, "/next"}}, listing));
    ParticleEffectFactory factory(nullptr);
    EXPECT_TRUE(factory.loadEffectListing(listing.data(), listing.size(), "long.bin"));
    // The listing has a limit of its own, larger than that for picture names: the stored name is
    // 510 bytes long. The entry after it still reads correctly because the skip uses the written
    // count.
    EXPECT_EQ(std::string(factory.getEffectFileName(1)).size(), 510u);
    EXPECT_STREQ(factory.getEffectFileName(2), "/next.bin");
}

// --- the setters, the clock and the periods ---

TEST_F(Particles2D, FrameRatesAndLifetimesBecomeWholeMilliseconds) {
    struct Case {
        float value;
        uint32_t ms;
    };
    ParticleEmitter e;
    // Values past the counter's range (a file may give any) saturate; NaN is 0.
    const float nan = std::nanf("");
    // The time per frame is 1000 divided by the rate, cut to whole milliseconds: 12 gives 83.3 and
    // so 83. Rates of 0 and below give 0 instead of a division, and 4294967040 is the largest
    // float under 2 to the 32nd.
    for (const Case& c : {Case{0, 0}, Case{30, 33}, Case{0.5f, 2000}, Case{12, 83}, Case{1e-30f, 4294967040u},
                          Case{-30, 0}, Case{nan, 0}}) {
        e.setFramesPerSecond(c.value);
        EXPECT_EQ(e.m_msPerFrame, c.ms) << c.value;
    }
    // Lifetimes are cut as well, not rounded: 0.0339 s is 33.9 ms and becomes 33.
    for (const Case& c : {Case{1.5f, 1500}, Case{-1, 0}, Case{0, 0}, Case{0.0339f, 33}, Case{1e30f, 4294967040u}}) {
        e.setParticleLifetimeSeconds(c.value);
        EXPECT_EQ(e.m_particleLifetime, c.ms) << c.value;
    }
}

TEST_F(Particles2D, TheEffectStepsOnlyWholeThirtiethsOfASecond) {
    // With 100 s between particles only the first step emits, so the one particle's age tells how
    // many steps were run.
    ParticleEffect2d* effect = Read(EffectBytes({{PlainEmitter(100, 0, 0, 0, 10)}}));
    ASSERT_NE(effect, nullptr);
    auto* e = effect->getEmitterById(0);
    e->setRenderTarget(m_target);
    effect->play();
    effect->update(1.0f / 30);  // exactly one step's time: not yet
    EXPECT_EQ(Live(e), 0);
    // Stopping drops the time saved up. If the 1/30 s from above stayed, the 0.07 s below would
    // make 0.103 s in all and run three steps instead of two.
    effect->stop();
    effect->play();
    effect->update(0.07f);
    ASSERT_EQ(Live(e), 1);
    // A step adds 33 whole milliseconds to the age, not 33.3, so two steps make 66.
    EXPECT_EQ(static_cast<Particle*>(e->getParticles().getFirst())->lifetime(), 66u);  // two steps
    // What is left of the 0.07 s after two steps of 0.0333 s is kept for the next update.
    EXPECT_NEAR(effect->m_timeAccumulator, 0.0033333f, 1e-5f);
    effect->stop();
    EXPECT_EQ(Live(e), 0);
    EXPECT_EQ(effect->m_timeAccumulator, 0);
    EXPECT_FALSE(e->isEnabled());
}

TEST_F(Particles2D, DelayThenOnePeriodThenDisabledWhileTheParticlesLiveOn) {
    // In steps of 1/30 s this is 15 steps of delay and a period of 30, with a particle about every
    // third step. The life of 10 s is longer than the 60 steps, so the live count only grows and
    // any growth marks an emission.
    ParticleEmitter* e = Emitter(PlainEmitter(0.1f, 1, 0.5f, 0, 10));
    std::vector<int> emitting;
    for (int step = 1; step <= 60; ++step) {
        const int before = Live(e);
        e->update(kParticleStepSeconds);
        if (Live(e) > before) emitting.push_back(step);
    }
    ASSERT_FALSE(emitting.empty());
    EXPECT_GE(emitting.front(), 16);  // 15 steps of delay, and the step that ends it emits nothing
    EXPECT_LE(emitting.front(), 17);
    // The tolerance covers the spacing of the particles: the first and last emission can each fall
    // a little inside the period's ends.
    EXPECT_NEAR(emitting.back() - emitting.front(), 30, 2);  // about 1 s
    EXPECT_NEAR(Live(e), 10, 1);                             // one particle each 0.1 s
    EXPECT_FALSE(e->isEnabled());
    EXPECT_GT(Live(e), 0);  // still alive
}

TEST_F(Particles2D, LoopCountGivesItsPeriodsAndMinusOneNeverStops) {
    struct Case {
        int32_t loops;
        int periods;  // runs of emitting steps within 200 steps
        bool enabledAfter;
    };
    // The loop count is the number of repeats, so 0 gives one period and 2 gives three. For -1, a
    // delay and a period take 0.6 s or 18 steps, which fits at least ten times into 200 steps.
    for (const Case& c : {Case{0, 1, false}, Case{2, 3, false}, Case{-1, 10, true}}) {
        // 40 ms of life: after a step only the particles of that step live.
        ParticleEmitter* e = Emitter(PlainEmitter(0.02f, 0.2f, 0.4f, c.loops, 0.04f));
        int runs = 0;
        bool was = false;
        for (int step = 0; step < 200; ++step) {
            e->update(kParticleStepSeconds);
            const bool now = Live(e) > 0;
            // Counts only the change from no particles to some. That works because the delay comes
            // before each period, leaving steps without particles in between, and because an
            // interval of 0.02 s emits in each step of a period.
            if (now && !was) ++runs;
            was = now;
        }
        if (c.loops == -1)
            EXPECT_GE(runs, c.periods);
        else
            EXPECT_EQ(runs, c.periods) << c.loops;
        EXPECT_EQ(e->isEnabled(), c.enabledAfter) << c.loops;
    }
}

TEST_F(Particles2D, EndlessEmitterStartsAtOnceWhateverItsLoopCount) {
    // A duration of 0 is a period without end, so the loop count of 0 does not switch the emitter
    // off after it.
    ParticleEmitter* e = Emitter(PlainEmitter(0.01f, 0, 0, 0, 10));
    e->update(kParticleStepSeconds);
    EXPECT_GE(Live(e), 3);  // an interval of 0.01 s: three or four in a step
    EXPECT_LE(Live(e), 4);
    for (int i = 0; i < 100; ++i) e->update(kParticleStepSeconds);
    EXPECT_TRUE(e->isEnabled());
    // An interval of 0 is bounded per step.
    ParticleEmitter* flood = Emitter(PlainEmitter(0, 0, 0, 0, 10));
    flood->update(kParticleStepSeconds);
    flood->update(kParticleStepSeconds);
    // With no time between particles a step would emit without end, so each step stops at the
    // limit: two steps, twice the limit. The long lifetime keeps the first step's particles in the
    // count.
    EXPECT_EQ(Live(flood), 2 * ParticleEmitter::kMaxEmissionsPerStep);
}

// --- the particle ---

TEST_F(Particles2D, AParticleAgesThirtyThreeMillisecondsAStepAndGoesAfterItsLifetime) {
    // One particle only, since the next would be due after 100 s, with a life of 100 ms.
    ParticleEmitter* e = Emitter(PlainEmitter(100, 0, 0, 0, 0.1f));
    std::vector<uint32_t> ages;
    for (int step = 0; step < 3; ++step) {
        e->update(kParticleStepSeconds);
        // Fatal, because the next line uses the list's first particle.
        ASSERT_EQ(Live(e), 1) << step;
        ages.push_back(static_cast<Particle*>(e->getParticles().getFirst())->lifetime());
    }
    EXPECT_EQ(ages, (std::vector<uint32_t>{33, 66, 99}));  // 99 of 100 ms: still there
    e->update(kParticleStepSeconds);
    EXPECT_EQ(Live(e), 0);  // 132 ms: removed after the fourth step
    // Removing a particle also takes its image view out of the target, or dead pictures would stay
    // on the screen.
    EXPECT_EQ(m_target->subviewCount(), 0);
}

TEST_F(Particles2D, FlipbookFramesFollowTheAge) {
    struct Case {
        uint32_t msPerFrame;
        int32_t images;
        std::vector<int32_t> frames;  // after the steps to 33, 66, 99, 132 ms, then at 400 ms
    };
    // The frame is the age divided by the time per frame, wrapped at the picture count: 132 / 100
    // is frame 1, and 400 / 100 is 4, which wraps to 0 of 4. No time per frame holds the first
    // picture, and no pictures give -1.
    const Case cases[] = {{100, 4, {0, 0, 0, 1, 0}}, {0, 4, {0, 0, 0, 0, 0}}, {100, 0, {-1, -1, -1, -1, -1}}};
    // Null pictures are enough, as only the index is looked at.
    UIImage* four[4] = {};
    for (const Case& c : cases) {
        Particle p;
        p.m_msPerFrame = c.msPerFrame;
        p.setImages(four, c.images);
        std::vector<int32_t> frames;
        for (int i = 0; i < 4; ++i) {
            p.update(kParticleStepSeconds);
            frames.push_back(p.m_activeImageIndex);
        }
        // The next step adds 33 ms, which brings the age to exactly 400, the first moment of the
        // second round.
        p.m_lifetime = 367;
        p.update(kParticleStepSeconds);
        frames.push_back(p.m_activeImageIndex);
        EXPECT_EQ(frames, c.frames) << c.msPerFrame << " " << c.images;
    }
}

TEST_F(Particles2D, TheStepMovesWithTheNewVelocityAndShowsTheStateInScreenPixels) {
    Particle p;
    p.m_position = CGPointMake(0.5f, 0.5f);
    p.m_velocity = CGPointMake(0.3f, 0);
    p.m_acceleration = CGPointMake(0, 3);
    p.m_angularAcceleration = 30;
    p.m_scale = 2;
    p.m_alpha = 0.25f;
    // Over 0.1 s the acceleration of 3 makes the vertical velocity 0.3, and that new velocity
    // moves the particle by 0.03 to 0.53. With the old velocity it would have stayed at 0.5.
    p.update(0.1f);
    EXPECT_FLOAT_EQ(p.m_velocity.y, 0.3f);
    EXPECT_FLOAT_EQ(p.m_position.x, 0.53f);
    EXPECT_FLOAT_EQ(p.m_position.y, 0.53f);  // velocity before position
    // The acceleration is used up by the step, so an effector has to add its pull again on every
    // step; without the reset the pulls would pile up.
    EXPECT_EQ(p.m_acceleration.y, 0);
    // The same order holds for the turn: 30 * 0.1 gives an angular velocity of 3, and 3 * 0.1 an
    // angle of 0.3.
    EXPECT_FLOAT_EQ(p.m_orientation, 0.3f);
    EXPECT_EQ(p.m_angularAcceleration, 0);
    EXPECT_EQ(p.lifetime(), 100u);
    const CGPoint c = p.m_imageView->center;
    // Positions are fractions of the screen, 0 to 1 on each axis, and become pixels only when the
    // image view is placed.
    EXPECT_FLOAT_EQ(c.x, 0.53f * float(pellix::PxDeviceInfo::getScreenWidth()));
    EXPECT_FLOAT_EQ(c.y, 0.53f * float(pellix::PxDeviceInfo::getScreenHeight()));
    EXPECT_FLOAT_EQ(p.m_imageView->alpha, 0.25f);
    const CGAffineTransform t = p.m_imageView->transform;
    // Scale and turn share one transform, so its entries are the cosine and sine of the angle
    // times the scale of 2.
    EXPECT_NEAR(t.a, 2 * std::cos(0.3f), 1e-5f);
    EXPECT_NEAR(t.b, 2 * std::sin(0.3f), 1e-5f);
}

// --- the effectors and the shapes ---

TEST_F(Particles2D, EffectorsActPerStep) {
    struct Case {
        const char* what;
        std::shared_ptr<ParticleEffector> effector;
        CGPoint position, velocity;
        uint32_t ageMs;
        CGPoint velocityAfter, accelerationAfter;
        float alpha, scale;
    };
    const CGPoint o = kCGPointZero;
    // Drag takes a tenth of the speed per call, 0.3 to 0.27, and leaves a nearly still particle
    // alone. The attractor gives strength over squared distance, 0.5 / 0.25 = 2, capped at 1.5 if
    // a maximum is set; 0 means no cap. Alpha and scale run linearly between two ages: at 400 ms,
    // half way from 200 to 600, alpha is 0.5.
    const Case cases[] = {
        {"drag", std::make_shared<EffectorTypeDrag>(0, 0.1f), o, {0.3f, 0.4f}, 0, {0.27f, 0.36f}, o, 1, 0},
        {"drag, nearly still", std::make_shared<EffectorTypeDrag>(0, 0.1f), o, {0.005f, 0}, 0, {0.005f, 0}, o, 1, 0},
        {"attractor on the particle",
         std::make_shared<EffectorTypeAttractor>(0, CGPointMake(0.505f, 0.5f), 1, 0),
         {0.5f, 0.5f},
         o,
         0,
         o,
         o,
         1,
         0},
        {"attractor, inverse square",
         std::make_shared<EffectorTypeAttractor>(0, CGPointMake(0.5f, 1.0f), 0.5f, 0),
         {0.5f, 0.5f},
         o,
         0,
         o,
         {0, 2},
         1,
         0},
        {"attractor, capped",
         std::make_shared<EffectorTypeAttractor>(0, CGPointMake(0.5f, 1.0f), 0.5f, 1.5f),
         {0.5f, 0.5f},
         o,
         0,
         o,
         {0, 1.5f},
         1,
         0},
        {"repel",
         std::make_shared<EffectorTypeRepel>(0, CGPointMake(0.5f, 1.0f), 0.5f, 0),
         {0.5f, 0.5f},
         o,
         0,
         o,
         {0, -2},
         1,
         0},
        {"uniform acceleration",
         std::make_shared<EffectorTypeUniformAcceleration>(0, CGPointMake(0.1f, -0.2f)),
         o,
         o,
         0,
         o,
         {0.1f, -0.2f},
         1,
         0},
        {"alpha before", std::make_shared<EffectorTypeAlpha>(0, 0.2f, 0.6f, 1, 0), o, o, 100, o, o, 1, 0},
        {"alpha half way", std::make_shared<EffectorTypeAlpha>(0, 0.2f, 0.6f, 1, 0), o, o, 400, o, o, 0.5f, 0},
        {"alpha after", std::make_shared<EffectorTypeAlpha>(0, 0.2f, 0.6f, 1, 0), o, o, 700, o, o, 0, 0},
        {"alpha, equal times: a step", std::make_shared<EffectorTypeAlpha>(0, 0.3f, 0.3f, 1, 0), o, o, 300, o, o, 0, 0},
        {"alpha, equal times, before", std::make_shared<EffectorTypeAlpha>(0, 0.3f, 0.3f, 1, 0), o, o, 299, o, o, 1, 0},
        {"scale half way", std::make_shared<EffectorTypeScale>(0, 0, 1, 1, 3), o, o, 500, o, o, 1, 2},
        {"spawn velocity, not newborn", std::make_shared<EffectorTypeRandomSpawnVelocity>(0, 1, 1), o, o, 33, o, o, 1,
         0},
    };
    for (const Case& c : cases) {
        // A new particle starts with alpha 1 and scale 0, which is why those two values are
        // expected in the rows whose effector leaves them alone.
        Particle p;
        p.m_position = c.position;
        p.m_velocity = c.velocity;
        p.m_lifetime = c.ageMs;
        // Only the effector runs, not the particle's own step, so the acceleration it added is
        // still there to be read.
        c.effector->applyToParticle(p, kParticleStepSeconds);
        EXPECT_NEAR(p.m_velocity.x, c.velocityAfter.x, 1e-6f) << c.what;
        EXPECT_NEAR(p.m_velocity.y, c.velocityAfter.y, 1e-6f) << c.what;
        EXPECT_NEAR(p.m_acceleration.x, c.accelerationAfter.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.m_acceleration.y, c.accelerationAfter.y, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(p.m_alpha, c.alpha) << c.what;
        EXPECT_FLOAT_EQ(p.m_scale, c.scale) << c.what;
    }
    // Newborn: each spawn effector adds a speed between its bounds, in the particle's first step only.
    Particle p;
    EffectorTypeRandomSpawnVelocity spawn(0, 0.2f, 0.3f);
    spawn.applyToParticle(p, kParticleStepSeconds);
    const float first = CGPointLength(p.m_velocity);
    EXPECT_GE(first, 0.2f - 1e-6f);
    EXPECT_LE(first, 0.3f + 1e-6f);
    // The age is still 0 because the particle itself was not stepped, so it counts as newborn
    // again and a second random velocity is added to the first.
    spawn.applyToParticle(p, kParticleStepSeconds);
    EXPECT_NE(CGPointLength(p.m_velocity), first);
}

TEST_F(Particles2D, ShapesPlaceParticlesWithinTheirBounds) {
    EmitterShapeUniformRect rect(CGPointMake(0.2f, 0.1f));
    EmitterShapeCircle circle(0.25f);
    EmitterShapeUniformDisk disk(0.25f);
    // The extremes start outside the rectangle on the wrong side, so the first draw replaces them
    // all.
    float minX = 1, maxX = -1, minY = 1, maxY = -1;
    for (int i = 0; i < 2000; ++i) {
        const CGPoint r = rect.emitParticle();
        minX = std::min(minX, r.x), maxX = std::max(maxX, r.x), minY = std::min(minY, r.y), maxY = std::max(maxY, r.y);
        EXPECT_NEAR(CGPointLength(circle.emitParticle()), 0.25f, 1e-5f);
        EXPECT_LE(CGPointLength(disk.emitParticle()), 0.25f + 1e-6f);
    }
    // The shape takes full side lengths and is centred on the emitter: a width of 0.2 reaches from
    // -0.1 to 0.1, a height of 0.1 from -0.05 to 0.05.
    EXPECT_GE(minX, -0.1f);
    EXPECT_LE(maxX, 0.1f);
    EXPECT_GE(minY, -0.05f);
    EXPECT_LE(maxY, 0.05f);
    EXPECT_LT(minX, -0.09f);  // the draws cover the rectangle
    EXPECT_GT(maxY, 0.045f);
    EXPECT_EQ(EmitterShapePoint().emitParticle().x, 0);
}

// --- the pool ---

TEST_F(Particles2D, PoolIsLastInFirstOutAndGrowsByPages) {
    ParticleFactory* pool = ParticleFactory::getInstance();
    Particle* a = pool->getParticle();
    ASSERT_NE(a, nullptr);
    a->m_alpha = 0.3f;
    a->m_lifetime = 50;
    a->addToLayer(m_target);
    pool->freeParticle(a);
    EXPECT_EQ(m_target->subviewCount(), 0);  // out of its view, reset
    Particle* b = pool->getParticle();
    // Getting the same particle back shows the last-in, first-out order, and it makes the checks
    // below meaningful: they look at the very object whose alpha and age were changed.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->m_alpha, 1);
    EXPECT_EQ(b->m_lifetime, 0u);
    EXPECT_EQ(b->m_activeImageIndex, -1);
    pool->freeParticle(b);
    // With a page limit an exhausted pool ends the step's emission: five particles left.
    pool->m_maxPages = uint32_t(pool->pageCount());
    // The limit equals the pages already held, so the pool cannot grow while these particles are
    // taken out.
    std::vector<Particle*> taken;
    while (pool->freeCount() > 5) taken.push_back(pool->getParticle());
    ParticleEmitter* e = Emitter(PlainEmitter(0, 0, 0, 0, 10));
    // An interval of 0 asks for as many particles as a step allows; the step has to end quietly
    // when the pool returns null, with the five it got.
    e->update(kParticleStepSeconds);
    EXPECT_EQ(Live(e), 5);
    EXPECT_EQ(pool->getParticle(), nullptr);
    e->setEmitterEnabled(0);
    // These belong to no emitter, so nobody else would return them to the pool, which later tests
    // share.
    for (Particle* p : taken) pool->freeParticle(p);
    pool->m_maxPages = 0;
}

// --- the view and the layer ---

class ParticleLayer : public Particles2D {
protected:
    void SetUp() override {
        // The base comes first: it sets up the screen, the bundle and the seed that the effect is
        // loaded with.
        Particles2D::SetUp();
        std::vector<uint8_t> listing;
        ASSERT_TRUE(P2::WriteListing({{7, "/seven"}}, listing));
        // One stream, with a delay before its period, so a restart shows.
        Files({{"particles2d/particles_listing_2d.bin", listing},
               {"seven.bin", EffectBytes({{PlainEmitter(0.05f, 1, 0.1f, -1, 10)}})}});
    }
    void TearDown() override {
        // Released before the base's teardown, so the layer's view can stop its effect while the
        // pool and the emitters still exist. The pointer is null when a test ended before making a
        // layer.
        if (m_layer) m_layer->release();
        m_layer = nullptr;
        Particles2D::TearDown();
    }
    ParticleEffectLayer* Layer() {
        // The fixture keeps the only owning pointer, so a test makes at most one layer and does
        // not release it.
        m_layer = ParticleEffectLayer::_alloc_impl();
        m_layer->init();
        EXPECT_EQ(m_layer->initWithNibName(Testing::S("xibParticleEffectLayer"), Testing::S(""), 15, nullptr, nullptr,
                                           nullptr, nullptr),
                  m_layer);
        return m_layer;
    }
    ParticleEffectLayer* m_layer = nullptr;
};

TEST_F(ParticleLayer, PlaysRestartsAndStopsTheEffectOfAnId) {
    ParticleEffectLayer* layer = Layer();
    ParticleEffect2DView* view = layer->effectView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_userInteractionEnabled, 0);
    EXPECT_EQ(layer->getEmitterById(0), nullptr);  // no effect yet
    // Stopping and updating without an effect must do nothing, since a layer gets updates before
    // any effect is set.
    layer->stopEffect();
    layer->update(1);
    layer->setEffect(7);
    ParticleEmitter* e = layer->getEmitterById(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getRenderTarget(), view);
    // 0.034 s is just over one step of 0.0333 s, so each call runs a step. Ten of them reach past
    // the delay of 0.1 s, about three steps.
    for (int i = 0; i < 10; ++i) layer->update(0.034);
    const int live = Live(e);
    EXPECT_GT(live, 0);
    // Each live particle has exactly one image view, added directly to the effect view.
    EXPECT_EQ(view->subviewCount(), live);
    layer->setEffect(7);  // again: every particle gone, the delay first
    EXPECT_EQ(Live(e), 0);
    // One step is still inside the delay, so an empty list shows that the effect began anew and
    // did not just lose its particles.
    layer->update(0.034);
    EXPECT_EQ(Live(e), 0);
    qv_test::LogCapture log;
    layer->setEffect(25);  // no such slot: nothing changes
    // A refused id leaves the current effect assigned and playing; it does not clear it.
    EXPECT_EQ(layer->getEmitterById(0), e);
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(log.errors().size(), 1u);
    layer->stopEffect();
    EXPECT_FALSE(e->isEnabled());
    layer->update(1);  // the effect stays assigned, without particles
    EXPECT_EQ(Live(e), 0);
}

TEST_F(ParticleLayer, TheScreenManagersCallsReachTheEffect) {
    // The calls go through the protocol pointer as a manager would make them, while m_layer, the
    // same object, is used to look at the emitter.
    ParticleEffectLayerProtocol* layer = Layer();
    EXPECT_FALSE(layer->hasEmitter0());
    layer->setEmitter0Position(0.5f, 0.5f);  // no effect yet: nothing to move
    layer->setEffect(7);
    ASSERT_TRUE(layer->hasEmitter0());
    EXPECT_FALSE(layer->hasAttractor0());  // effect 7 has no effector
    // Without an effector 0 this has nothing to move and must leave the effect as it is.
    layer->setAttractor0Position(0.1f, 0.1f);
    layer->setEmitter0Position(0.25f, 0.75f);
    const CGPoint at = m_layer->getEmitterById(0)->getPosition();
    EXPECT_FLOAT_EQ(at.x, 0.25f);
    EXPECT_FLOAT_EQ(at.y, 0.75f);
    for (int i = 0; i < 10; ++i) layer->updateParticles(0.034);  // past the stream's delay
    EXPECT_GT(Live(m_layer->getEmitterById(0)), 0);
    qv_test::LogCapture log;
    layer->setEffect(-1);  // refused like an id past the listing
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(m_layer->getEmitterById(0)->isEnabled());
    layer->stopEffect();
    EXPECT_FALSE(m_layer->getEmitterById(0)->isEnabled());
}

TEST_F(ParticleLayer, UnloadingOrFreeingTheViewStopsTheEffectAndLeavesNoRenderTarget) {
    ParticleEffectLayer* layer = Layer();
    layer->setEffect(7);
    // The pointer is used after the views are unloaded: the effect is cached by its id outside the
    // layer, so it outlives them. That is also why its render target must be cleared, or it would
    // draw into a view that is gone.
    ParticleEmitter* e = layer->getEmitterById(0);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 10; ++i) layer->update(0.034);
    ASSERT_GT(Live(e), 0);
    layer->unloadViews();
    EXPECT_EQ(Live(e), 0);
    EXPECT_EQ(e->getRenderTarget(), nullptr);
    EXPECT_EQ(layer->getEmitterById(0), nullptr);
    layer->setEffect(7);  // not loaded: nothing
    // Enabled by hand after the unloading to show that the missing render target alone stops the
    // emission, not just the disabled state.
    e->setEmitterEnabled(1);
    for (int i = 0; i < 10; ++i) e->update(kParticleStepSeconds);
    EXPECT_EQ(Live(e), 0);  // no render target: no particle
    e->setEmitterEnabled(0);
    // A plain view freed while it plays.
    ParticleEffect2DView* view = ParticleEffect2DView::_alloc_impl();
    view->initWithFrame(CGRectMake(0, 0, 100, 100));
    view->setEffect(7);
    // The new view gets the same cached effect, so the emitter known from the layer now draws into
    // this view.
    ASSERT_EQ(e->getRenderTarget(), view);
    // One long update runs many steps at once: 0.5 s is about 15, well past the delay.
    view->update(0.5);
    ASSERT_GT(Live(e), 0);
    // This view is not the fixture's, so the test frees it itself; freeing it has to stop the
    // effect and clear the emitter's target.
    view->release();
    EXPECT_EQ(Live(e), 0);
    EXPECT_EQ(e->getRenderTarget(), nullptr);
}

TEST_F(ParticleLayer, TableTopTurnsTheLayerToFaceItsSide) {
    // The layer takes its angle from the manager's HUD type together with the orientation, so the
    // manager must exist before the first change of orientation.
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    ParticleEffectLayer* layer = Layer();
    struct Case {
        IScreenManager::HudType hud;
        int orientation;
        float angle;
    };
    // At the table top, orientations 1 to 4 give no turn, a half turn, three quarters and one
    // quarter. The half turn comes again just before the normal HUD, so the last case shows that a
    // turned layer is brought back upright.
    const Case cases[] = {{IScreenManager::HudTabletop, 2, 3.1415927f}, {IScreenManager::HudTabletop, 3, 4.712389f},
                          {IScreenManager::HudTabletop, 4, 1.5707964f}, {IScreenManager::HudTabletop, 1, 0},
                          {IScreenManager::HudTabletop, 2, 3.1415927f}, {IScreenManager::HudNormal, 2, 0}};
    // One layer goes through all the cases, so an angle added to the one before, instead of
    // replacing it, would show from the second case on.
    for (const Case& c : cases) {
        manager->setHudType(c.hud);
        layer->changeOrientation(c.orientation);
        const CGAffineTransform t = layer->m_view->transform;
        // Comparing cosine and sine instead of the angle makes turns that differ by a full circle
        // count as equal.
        EXPECT_NEAR(t.a, std::cos(c.angle), 1e-6f) << c.orientation;
        EXPECT_NEAR(t.b, std::sin(c.angle), 1e-6f) << c.orientation;
        EXPECT_EQ(layer->m_view->m_frame.size.width, float(pellix::PxDeviceInfo::getScreenWidth()));
    }
}

// --- the default pack ---

TEST_F(Particles2D, EveryEffectOfThePacksListingParses) {
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                                            (PackRoot() + "Quorvane").c_str());
    qv_test::LogCapture log;
    m_factory = std::make_unique<ParticleEffectFactory>(kParticleEffectListing);
    int named = 0;
    for (uint32_t id = 0; id < ParticleEffectFactory::kEffectCount; ++id) {
        // An empty name marks a slot the listing does not use; asking for it would log a line and
        // break the check for an empty log below.
        if (!*m_factory->getEffectFileName(id)) continue;
        ++named;
        ParticleEffect2d* effect = m_factory->getEffectById(id, m_target);
        ASSERT_NE(effect, nullptr) << id;
        for (auto* n = effect->getEmitters().getFirst(); n; n = n->getNext())
            EXPECT_GT(static_cast<ParticleEmitter*>(n)->m_imageCount, 0) << id;
    }
    // Covers pictures too: one missing from the bundle leaves its emitter usable but logs a line,
    // so a clean log means that all the names were found.
    EXPECT_TRUE(log.errors().empty()) << log.text();
    EXPECT_GE(named, 5);
    for (uint32_t id : {7u, 18u}) EXPECT_NE(m_factory->getEffectById(id, m_target), nullptr) << id;
    // The money effects: emitter 0 the payer, effector 0 an attractor at the payee.
    for (uint32_t id : {5u, 6u, 20u}) {
        ParticleEffect2d* money = m_factory->getEffectById(id, m_target);
        ASSERT_NE(money, nullptr) << id;
        ASSERT_NE(money->getEmitterById(0), nullptr) << id;
        ParticleEffector* pull = money->getEffectorById(0);
        ASSERT_NE(pull, nullptr) << id;
        EXPECT_EQ(pull->Find_Object(), ParticleEffector::kKindAttractor) << id;
    }
    // Coins flown from one corner reach the other.
    ParticleEffect2d* money = m_factory->getEffectById(20, m_target);
    money->getEmitterById(0)->setPosition(CGPointMake(0.1f, 0.2f));
    // The cast relies on the kind check in the loop above, which included effect 20.
    static_cast<EffectorTypeAttractor*>(money->getEffectorById(0))->setPosition(CGPointMake(0.8f, 0.7f));
    money->play();
    float nearest = 1;
    // 45 steps are 1.5 s of play, the time in which a coin has to cross from one corner to the
    // other.
    for (int i = 0; i < 45; ++i) {
        // An update of exactly one step's time does not step yet, so a little is added. The extra
        // comes to 0.0045 s over the loop, less than a step, so it brings no additional one.
        money->update(kParticleStepSeconds + 1e-4f);
        for (auto* n = money->getEmitterById(0)->getParticles().getFirst(); n; n = n->getNext())
            nearest = std::min(nearest, CGPointLength(static_cast<Particle*>(n)->m_position - CGPointMake(0.8f, 0.7f)));
    }
    // The smallest distance over all steps and particles counts, in fractions of the screen; coins
    // may fly past the attractor afterwards.
    EXPECT_LT(nearest, 0.05f);
    money->stop();
}

}  // namespace
