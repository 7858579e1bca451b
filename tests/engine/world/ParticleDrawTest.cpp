// Particle effects drawn through the 2D graphics' render batch on the recording renderer, and particle systems
// made from a description file the content writers filled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "content/pvr/PvrWriter.h"
#include "content/sprites/EffectWriter.h"
#include "content/sprites/SpriteWriter.h"
#include "engine/core/PxCoreReset.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/engine/render/2d/Recording2D.h"
#include "tests/support/TempFolder.h"

using namespace pellix;
namespace S = Quorvane::Content::Sprites;
namespace Pvr = Quorvane::Content::Pvr;

namespace {

// Feeds files and blocks from the content writers to a PxParticleSystem, then checks what it draws
// on the recording renderer and which effects its table holds. The fixture resets the engine core
// and registers a temporary folder, so what its helpers write there can be found by name when a
// system is constructed. A test therefore writes its files first, constructs the graph and system
// next, and only then starts, updates or draws an effect. The ordering test needs no fixture: it
// calls static functions on hand-made particles.
class ParticleDrawing : public Testing::Graphics2D {
protected:
    // The core is reset before the folder is registered; the other way round, the reset would come
    // after the location the tests depend on. A failed ASSERT here makes googletest skip the test
    // body.
    void SetUp() override {
        Graphics2D::SetUp();
        dir = m_temp.path();
        ASSERT_FALSE(dir.empty());
        PxResetCoreForTests();
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, dir.c_str());
    }
    void TearDown() override {
        PxResetCoreForTests();
        Graphics2D::TearDown();
    }
    // Opening with "wb" truncates, so writing a name again replaces the file; the damaged-file
    // cases depend on this for broken.txt. A failed ASSERT leaves only this helper, and the test
    // goes on.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void writePvr(const std::string& name, int w, int h) {
        Pvr::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(size_t(w) * h * 4, 200);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Pvr::WritePvr({image}, {}, bytes, error)) << error;
        write(name + ".pvr", bytes);
    }
    void writeSprite(const std::string& name, const S::Sheet& sheet) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(S::WriteSprite(sheet, false, bytes, error)) << error;
        write(name + ".spr", bytes);
    }

    std::string dir;
    qv_test::TempFolder m_temp{"qv-particles"};
};

// One emitter bursting the given count of particles at once, written by the content tool's writer.
std::vector<uint8_t> burstEffect(int burst) {
    Quorvane::Content::Particles::Effect e;
    Quorvane::Content::Particles::Emitter m;
    // With duration 1 the emission window covers a single counter, so the burst comes out once
    // although the interval is 1.
    m.interval = 1;
    m.burst = burst;
    m.life = 50;
    m.sizeKeys = {{0, 10, 2}};
    m.alphaKeys = {{0, 255, 2}};
    m.colorKeys = {{0, 255, 255, 255, 2}};
    m.duration = 1;
    e.emitters = {m};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Quorvane::Content::Particles::WriteEffect(e, bytes, error)) << error;
    return bytes;
}

// A description file through the content tool's writer; count, when given, replaces the effect count written.
std::vector<uint8_t> description(const std::string& sheet, uint32_t w, uint32_t h,
                                 const std::vector<std::pair<uint32_t, std::string>>& effects, int64_t count = -1) {
    Quorvane::Content::Particles::Description d;
    d.sheet = sheet;
    d.width = w;
    d.height = h;
    for (const auto& [id, name] : effects) d.effects.push_back({id, name});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Quorvane::Content::Particles::WriteDescription(d, bytes, error)) << error;
    // The count follows 2 bytes, the sheet name and two 4-byte sizes: for "none" that is offset 2
    // + 4 + 8 = 14. The entries stay as written, so count and list can disagree. Since count is an
    // int64_t with -1 for "leave it", any uint32_t can be written, 0 included.
    if (count >= 0) Qel::IO::StoreU32(bytes.data() + 2 + sheet.size() + 8, uint32_t(count));
    return bytes;
}

}  // namespace

TEST_F(ParticleDrawing, ParticlesDrawOnlyWhenThereAreAny) {
    PxSceneGraph graph;
    graph.init();
    PxParticleSystem system(g, &graph, 32);
    system.initEffectTable(1);
    const std::vector<uint8_t> bytes = burstEffect(3);
    ASSERT_TRUE(system.loadEffect(0, 0, bytes.data(), bytes.size(), nullptr));
    renderer->log.clear();
    system.draw(nullptr);
    EXPECT_TRUE(renderer->log.empty());
    PxRunningParticleEffect* effect = system.startEffect(0);
    // 0.02 s is more than one fixed step and less than two, so exactly one step runs.
    system.update(0.02f);
    ASSERT_EQ(system.getParticleCount(), 3);
    system.draw(nullptr);
    EXPECT_EQ(renderer->Calls("drawElements 5 4").size(), 3u);  // no images: three plain squares
    renderer->log.clear();
    // A null argument draws the particles of every running effect, a pointer those of one. The
    // three particles are still alive here but belong to the first effect, so nothing is drawn for
    // this one.
    PxRunningParticleEffect other;
    system.draw(&other);
    EXPECT_TRUE(renderer->Calls("drawElements").empty());
    system.endEffectImmediate(effect);
}

TEST_F(ParticleDrawing, ADescriptionFileNamesTheSheetTheCapacityAndTheEffects) {
    writePvr("tiles", 32, 32);
    writeSprite("tiles", S::TileSheet(4, 2, 14, 1));
    write("dust.dat", burstEffect(3));
    write("sparks.dat", burstEffect(10));
    write("effects.txt", description("tiles", 2, 3, {{0, "dust"}, {1, "sparks"}}));
    PxSceneGraph graph;
    graph.init();
    PxParticleSystem system(g, &graph, "", "effects", "txt");
    ASSERT_EQ(system.getEffectCount(), 2);
    EXPECT_EQ(system.getEffectId(0), 0u);
    EXPECT_EQ(system.getEffectId(1), 1u);
    PxRunningParticleEffect* effect = system.startEffect(1);
    ASSERT_NE(effect, nullptr);
    system.update(0.02f);
    EXPECT_EQ(system.getParticleCount(), 6);  // a burst of 10 in a pool of 2 x 3
    system.endEffectImmediate(effect);
}

TEST_F(ParticleDrawing, DamagedDescriptionFilesLeaveWhatWasRead) {
    write("dust.dat", burstEffect(3));
    write("longer-dust-name.dat", burstEffect(3));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int effects;
    };
    // The expected number is the size of the effect table, not how many effects loaded: a missing
    // effect file or a list that ends early still gives 2. A count of 1000 that the bytes cannot
    // hold gives 0. So does the last entry, where 65536 x 65536 is 2^32, one more than the largest
    // 32-bit number.
    std::vector<Case> cases = {
        {"no effects", description("none", 2, 2, {}), 0},
        {"a count past the bytes left", description("none", 2, 2, {{0, "dust"}}, 1000), 0},
        // The one entry's long name leaves room for a second entry's count check, but the list ends there.
        {"a list cut short", description("none", 2, 2, {{0, "longer-dust-name"}}, 2), 2},
        {"a missing effect file", description("none", 2, 2, {{0, "gone"}, {1, "dust"}}), 2},
        {"a capacity no effect needs", description("none", 65536, 65536, {{0, "dust"}}), 0},
    };
    Case header{"a header cut short", description("none", 2, 2, {}), 0};
    // Eight bytes are the 2 leading ones, the 4 of "none" and 2 more, so the data stops inside the
    // first of the two sizes.
    header.bytes.resize(8);
    cases.push_back(header);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("broken.txt", c.bytes);
        PxSceneGraph graph;
        graph.init();
        PxParticleSystem system(g, &graph, "", "broken", "txt");
        EXPECT_EQ(system.getEffectCount(), c.effects);
    }
    PxSceneGraph graph;
    graph.init();
    PxParticleSystem missing(g, &graph, "", "absent", "txt");
    EXPECT_EQ(missing.getEffectCount(), 0);
}

// The drawing order groups particles by running effect (address order), then by emitter; the index forms sort an
// array of particle pointers the same way.
TEST(ParticleOrder, EffectThenEmitterInEveryForm) {
    // Sorted, the particles run 2, 1, 0. Particle 0 has the lowest emitter index and still comes
    // last, because the effect is compared first and the emitter only breaks ties.
    PxParticle particles[3] = {};
    PxRunningParticleEffect effects[2];
    PxRunningParticleEffect* first = &effects[0] < &effects[1] ? &effects[0] : &effects[1];
    PxRunningParticleEffect* second = first == &effects[0] ? &effects[1] : &effects[0];
    particles[0].effect = second;
    particles[0].emitterIndex = 0;
    particles[1].effect = first;
    particles[1].emitterIndex = 2;
    particles[2].effect = first;
    particles[2].emitterIndex = 1;
    PxParticle* entries[3] = {&particles[0], &particles[1], &particles[2]};
    EXPECT_EQ(PxParticleSystem::qsortFunc(&entries[0], &entries[1]), 1);   // a later effect
    EXPECT_EQ(PxParticleSystem::qsortFunc(&entries[2], &entries[1]), -1);  // the same effect, a lower emitter
    EXPECT_EQ(PxParticleSystem::qsortFunc(&entries[1], &entries[1]), 0);
    for (long i = 0; i < 3; ++i)
        for (long j = 0; j < 3; ++j)
            EXPECT_EQ(PxParticleSystem::qsCompareFunc(entries, i, j),
                      PxParticleSystem::qsortFunc(&entries[i], &entries[j]));
    // The swap exchanges the pointers in the array; the particles themselves stay where they are.
    PxParticleSystem::qsSwapFunc(entries, 0, 2);
    EXPECT_EQ(entries[0], &particles[2]);
    EXPECT_EQ(entries[2], &particles[0]);
}
