// Shader components, programs and uniforms on a recording GL, the shader cache, and the program-file reader
// over files made by the content writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/shaders/ShaderProgramWriter.h"
#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxShaderManager.h"
#include "tests/engine/render/FakeGl.h"

namespace {
using namespace pellix;
using namespace pellix::PxShaderDefs;
namespace Shaders = Quorvane::Content::Shaders;

// The capacity passed to the constructor is the length of the uniform list, so each addUniform
// call here fits. The result is a raw pointer; the callers hand it to a program or a smart
// pointer, which then holds it.
PxShaderComponent* Component(const char* name, ShaderTp stage, long sort,
                             std::vector<std::pair<const char*, DataTp>> uniforms = {}, const char* body = "",
                             const char* entry = "") {
    auto* c = new PxGLES20ShaderComponent(static_cast<long>(uniforms.size()), PxString(name), stage, sort);
    for (auto& [n, t] : uniforms) c->addUniform(n, t);
    c->setBodySrc(PxString(body));
    c->setEntrySrc(PxString(entry));
    return c;
}

class ShaderObjects : public ::testing::Test {
protected:
    Testing::FakeRenderer m_fake;
    // Declared after m_fake because it refers to a member of it, and members are initialised in
    // the order of declaration.
    Testing::FakeGl& gl = m_fake.gl;
};

// The components are added in the order F, V5, V1 and must come out as V1, V5, F: vertex stage
// before fragment stage, then ascending sort key within a stage.
TEST_F(ShaderObjects, SourcesFollowStageAndSortKey) {
    PxSmartPointer<PxGLES20ShaderProgram> program = new PxGLES20ShaderProgram(1);
    program->addComponent(Component("F", ShaderFragment, 0, {}, "//f\n", "f();\n"));
    program->addComponent(Component("V5", ShaderVertex, 5, {}, "//v5\n", "v5();\n"));
    program->addComponent(Component("V1", ShaderVertex, 1, {}, "//v1\n", "v1();\n"));
    EXPECT_EQ(program->getComponent(0)->getName(), PxString("V1"));
    EXPECT_EQ(program->getComponent(2)->getName(), PxString("F"));
    // The recording may already hold sources from the setup, so it is emptied to make the count of
    // two belong to this compile.
    gl.sources.clear();
    ASSERT_TRUE(program->compile());
    ASSERT_EQ(gl.sources.size(), 2u);
    // For each stage the bodies are joined first, in component order, and the entry texts follow
    // in the same order inside one generated main. Declarations in any body are therefore visible
    // to the entry code of the whole stage.
    EXPECT_EQ(gl.sources[0], "precision highp float;\n\n//v1\n//v5\nvoid main()\n{\nv1();\nv5();\n}\n");
    EXPECT_EQ(gl.sources[1], "precision highp float;\n\n//f\nvoid main()\n{\nf();\n}\n");
    EXPECT_TRUE(program->isCompiled());
}

TEST_F(ShaderObjects, AProgramWithoutVertexCodeFailsWithoutGlObjects) {
    PxSmartPointer<PxGLES20ShaderProgram> program = new PxGLES20ShaderProgram(1);
    program->addComponent(Component("F", ShaderFragment, 0));
    gl.Clear();
    EXPECT_FALSE(program->compile());
    // The name is matched as a prefix, so this covers shader and program objects alike. The
    // missing stage has to be noticed before anything is created, otherwise a failed compile would
    // have GL objects to clean up.
    EXPECT_TRUE(gl.Calls("glCreate").empty());
    EXPECT_EQ(program->getProgram(), 0u);
}

// Values are packed in declaration order: the vec4 takes bytes 0 to 15, the mat4 bytes 16 to 79,
// and the float starts at 80. A uniform that the linked program lacks gets no slot, so five
// distinct names leave four active.
TEST_F(ShaderObjects, UniformTableSlotsAndUploads) {
    PxSmartPointer<PxGLES20ShaderProgram> program = new PxGLES20ShaderProgram(1);
    program->addComponent(Component("V", ShaderVertex, 0,
                                    {{"u_colour", UniformVec4},
                                     {"u_matrix", UniformMat4},
                                     {"u_value", UniformFloat},
                                     {"u_unused", UniformFloat},
                                     {"u_texture1", UniformInt}}));
    // A second declaration of a name is bound once, with the first declaration's type.
    program->addComponent(Component("F", ShaderFragment, 0, {{"u_value", UniformVec4}}));
    // The fake then reports no location for this name, as GL does for a uniform that the linker
    // removed.
    gl.droppedUniforms = {"u_unused"};
    ASSERT_TRUE(program->compile());
    EXPECT_EQ(program->getNumActiveUniforms(), 4);
    // Uniforms are looked up by checksum and not by text. The seed 1 and the length without the
    // terminating zero must match what the program uses, or each lookup returns null.
    auto key = [](const char* name) {
        return PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
    };
    PxShaderUniform* colour = program->getUniform(key("u_colour"));
    PxShaderUniform* matrix = program->getUniform(key("u_matrix"));
    PxShaderUniform* value = program->getUniform(key("u_value"));
    ASSERT_TRUE(colour && matrix && value);
    EXPECT_EQ(program->getValueOffset(colour), 0);
    EXPECT_EQ(program->getValueOffset(matrix), 16);
    EXPECT_EQ(program->getValueOffset(value), 80);
    EXPECT_EQ(value->getType(), UniformFloat);
    EXPECT_EQ(program->getUniform(key("u_unused")), nullptr);
    // Samplers name their own unit.
    PxShaderUniform* sampler = program->getUniform(key("u_texture1"));
    ASSERT_NE(sampler, nullptr);
    // The unit comes from the digit in the name: u_texture1 holds 1 without a setData call.
    EXPECT_EQ(*static_cast<int32_t*>(sampler->getData()), 1);

    gl.Clear();
    // Writing an equal value must not mark the uniform as changed, so the flush below has nothing
    // to send. It also shows that compile left no upload pending.
    const float f = 0;  // the value already held
    value->setData(f);
    program->applyUniforms(0);
    EXPECT_TRUE(gl.Calls("glUniform").empty());
    // The argument 1 forces the upload of all four active uniforms, changed or not; with 0 the
    // changed ones alone are sent.
    program->applyUniforms(1);
    EXPECT_EQ(gl.Calls("glUniform").size(), 4u);
    gl.Clear();
    const float g = 2;
    value->setData(g);
    program->applyUniforms(0);
    EXPECT_EQ(gl.Calls("glUniform1fv").size(), 1u);
}

TEST_F(ShaderObjects, IdsAndRecompiling) {
    PxSmartPointer<PxGLES20ShaderProgram> program = new PxGLES20ShaderProgram(1);
    EXPECT_EQ(program->getId(PxShaderProgram::IdAssigned), 0u);
    program->setId(7);
    EXPECT_EQ(program->getId(PxShaderProgram::IdAssigned), 7u);
    PxSmartPointer<PxGLES20ShaderProgram> next = new PxGLES20ShaderProgram(1);
    // Serial ids rise by one with each program constructed, so neighbours are compared and not
    // fixed numbers. No other program may be constructed between the two, or the difference would
    // be larger.
    EXPECT_EQ(next->getId(PxShaderProgram::IdSerial), program->getId(PxShaderProgram::IdSerial) + 1);
    EXPECT_EQ(PxShaderComponent(0, PxString(""), ShaderVertex, 0).getId(), 0u);

    program->addComponent(Component("V", ShaderVertex, 0));
    program->addComponent(Component("F", ShaderFragment, 0));
    ASSERT_TRUE(program->compile());
    // The GL name is kept because the program object replaces it on recompiling, and the check at
    // the end needs the former one.
    const unsigned long first = program->getProgram();
    program->addComponent(Component("F2", ShaderFragment, 1));
    // Adding a component makes the linked program out of date, so the compiled flag falls at once
    // and not at the next compile.
    EXPECT_FALSE(program->isCompiled());
    gl.Clear();
    ASSERT_TRUE(program->compile());
    ASSERT_FALSE(gl.calls.empty());
    // The first deletion must be that of the former program; without it each recompile would leave
    // one GL program behind.
    EXPECT_EQ(gl.Calls("glDeleteProgram").front(), "glDeleteProgram(" + std::to_string(first) + ")");
}

TEST_F(ShaderObjects, LimitsAreRefusedWithALogLine) {
    PxSmartPointer<PxGLES20ShaderProgram> program = new PxGLES20ShaderProgram(1);
    // The smart pointers keep all 33 components alive whatever the program does with them,
    // including the last one, which it refuses.
    std::vector<PxSmartPointer<PxShaderComponent>> parts;
    for (int i = 0; i < 33; ++i) parts.push_back(Component("C", ShaderVertex, i));
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(program->addComponent(parts[i]));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->addComponent(parts[32]));
    std::string log = testing::internal::GetCapturedStdout();
    // A search from the end that may start no later than position 0 succeeds just when the text
    // begins with the prefix, so this is a starts-with test. The same form is used for the other
    // logs.
    EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u) << log;

    // 130 float uniforms: the 129th and 130th are left out. Then 40 matrices: 2560 bytes do not fit in 2048.
    std::vector<std::string> names;
    for (int i = 0; i < 130; ++i) names.push_back("u_f" + std::to_string(i));
    PxSmartPointer<PxShaderComponent> many = new PxGLES20ShaderComponent(130, PxString("Many"), ShaderVertex, 0);
    for (const std::string& n : names) many->addUniform(n.c_str(), UniformFloat);
    PxSmartPointer<PxGLES20ShaderProgram> wide = new PxGLES20ShaderProgram(1);
    wide->addComponent(many);
    wide->addComponent(Component("F", ShaderFragment, 0));
    testing::internal::CaptureStdout();
    // Going over the limit is not a compile failure: the surplus uniforms are logged and left out,
    // and the rest work. Slots 0 to 127 are filled, so u_f128 is the first name refused.
    ASSERT_TRUE(wide->compile());
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wide->getNumActiveUniforms(), 128);
    EXPECT_NE(log.find("ERROR:  A shader program has at most 128 active uniforms; 'u_f128'"), std::string::npos) << log;

    PxSmartPointer<PxShaderComponent> big = new PxGLES20ShaderComponent(40, PxString("Big"), ShaderVertex, 0);
    // Each name is a temporary string that is gone after the call, yet the log below has to print
    // it, so a component must keep its own copy.
    for (int i = 0; i < 40; ++i) big->addUniform(("u_m" + std::to_string(i)).c_str(), UniformMat4);
    PxSmartPointer<PxGLES20ShaderProgram> heavy = new PxGLES20ShaderProgram(1);
    heavy->addComponent(big);
    heavy->addComponent(Component("F", ShaderFragment, 0));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(heavy->compile());
    log = testing::internal::GetCapturedStdout();
    // A mat4 takes 64 bytes and 2048 / 64 = 32, so u_m0 to u_m31 fill the block exactly and u_m32
    // would end at byte 2112.
    EXPECT_EQ(heavy->getNumActiveUniforms(), 32);
    EXPECT_NE(log.find("fit in 2048 bytes; 'u_m32'"), std::string::npos) << log;

    // A component takes no more declarations than its capacity.
    testing::internal::CaptureStdout();
    // The capacity of 40 was given to the constructor and is used up, so declaration 41 is turned
    // down and the method reports false.
    EXPECT_FALSE(big->addUniform("u_extra", UniformFloat));
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u);
}

TEST_F(ShaderObjects, ACompileFailurePrintsTheLog) {
    PxSmartPointer<PxGLES20ShaderProgram> program = new PxGLES20ShaderProgram(1);
    program->addComponent(Component("Broken", ShaderVertex, 0));
    program->addComponent(Component("F", ShaderFragment, 0));
    gl.compileStatus = GL_FALSE;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->compile());
    const std::string log = testing::internal::GetCapturedStdout();
    // A log of several lines is printed one line at a time, each with its own error prefix. There
    // is no message for the fragment shader, so the compile ends at the first stage that fails.
    EXPECT_EQ(log,
              "ERROR:  Vertex shader compile failed for Broken:\n"
              "ERROR:    0:3(7): error: syntax error\n"
              "ERROR:    0:4(1): error: second line\n");
    // Shaders compile again, which lets the second attempt get as far as the link step.
    gl.compileStatus = GL_TRUE;
    gl.linkStatus = GL_FALSE;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->compile());
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR:  Shader program link failed for Broken:", 0), 0u);
    // A failed link must leave no program name behind, so 0 is the sign that there is nothing to
    // use.
    EXPECT_EQ(program->getProgram(), 0u);
}

// The programs here are cached and searched but not compiled, so the fixture needs no renderer.
// Four slots are enough for the ordering test and few enough to fill in the other.
class ShaderCache : public ::testing::Test {
protected:
    void SetUp() override { PxShaderManager::startup(4); }
    void TearDown() override { PxShaderManager::shutdown(); }
    // Returns a raw pointer, held either by the cache after addToCache or by a smart pointer in
    // the test. The builtin flag decides whether a purge spares the program.
    PxShaderProgram* Program(std::vector<PxShaderComponent*> parts, bool builtin = true) {
        auto* p = new PxGLES20ShaderProgram(builtin);
        for (PxShaderComponent* c : parts) p->addComponent(c);
        return p;
    }
};

TEST_F(ShaderCache, SupersetsAndOrder) {
    // The same component objects are shared by several programs, and a search compares these
    // objects, so they are made once and held here for the whole test.
    PxSmartPointer<PxShaderComponent> a = Component("A", ShaderVertex, 0), b = Component("B", ShaderVertex, 1),
                                      c = Component("C", ShaderFragment, 0), d = Component("D", ShaderFragment, 1);
    PxShaderProgram* abc = Program({a, b, c});
    PxShaderProgram* ab = Program({a, b});
    // Added with 3, 1 and 2 components on purpose, so the order checked below cannot come from the
    // order of insertion.
    PxShaderManager::addToCache(abc);
    PxShaderManager::addToCache(Program({a}));
    PxShaderManager::addToCache(ab);
    // Ordered by component count.
    for (long i = 0; i < 3; ++i) EXPECT_EQ(PxShaderManager::getCachedProgram(i)->getNumComponents(), i + 1);
    // With {a} gone the cache holds {a, b} and then {a, b, c}.
    PxShaderManager::removeFromCache(PxShaderManager::getCachedProgram(0));
    PxShaderComponent* wantAB[] = {b, a};
    PxShaderComponent* wantB[] = {b};
    PxShaderComponent* wantAD[] = {a, d};
    EXPECT_EQ(PxShaderManager::findByComponents(2, wantAB), ab);
    // Any program that contains all wanted components will do. Both cached ones contain b, and the
    // ascending order makes the smaller {a, b} the one found first.
    EXPECT_EQ(PxShaderManager::findByComponents(1, wantB), ab);
    // Component a is present in both programs but d in neither, and a partial match does not
    // count.
    EXPECT_EQ(PxShaderManager::findByComponents(2, wantAD), nullptr);
    // A program that is not cached leaves the count alone.
    PxSmartPointer<PxShaderProgram> stray = Program({a});
    PxShaderManager::removeFromCache(stray);
    EXPECT_EQ(PxShaderManager::getItemsInCache(), 2);
}

// Programs with the same single component may sit in the cache side by side; addToCache does not
// merge them. Custom and builtin programs are added in turn, so the purge has to remove entries
// that are not in one block.
TEST_F(ShaderCache, FullCacheAndPurge) {
    PxSmartPointer<PxShaderComponent> a = Component("A", ShaderVertex, 0);
    PxShaderManager::addToCache(Program({a}, false));
    PxShaderManager::addToCache(Program({a}));
    PxShaderManager::addToCache(Program({a}, false));
    PxSmartPointer<PxShaderProgram> fourth = Program({a});
    fourth->setId(3);
    PxShaderManager::addToCache(fourth);
    // The cache has no room for this one, so the smart pointer is what owns it and frees it.
    PxSmartPointer<PxShaderProgram> fifth = Program({a});
    testing::internal::CaptureStdout();
    PxShaderManager::addToCache(fifth);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR:  ", 0), 0u);
    EXPECT_EQ(PxShaderManager::getItemsInCache(), 4);
    EXPECT_EQ(PxShaderManager::findInCache(3), fourth);
    // The search goes by the id set with setId, and no program here was given 9.
    EXPECT_EQ(PxShaderManager::findInCache(9), nullptr);
    PxShaderManager::purgeCustomPrograms();
    EXPECT_EQ(PxShaderManager::getItemsInCache(), 2);
    for (long i = 0; i < 2; ++i) EXPECT_TRUE(PxShaderManager::getCachedProgram(i)->isBuiltin());
}

// Program files on disk, found through a folder search location.
class ProgramFiles : public ::testing::Test {
protected:
    // The shader texts and the program files share one folder, because a program file stores the
    // paths of its texts and the loader resolves them through the same search location.
    void SetUp() override {
        const char* data = std::getenv("QUORVANE_DATA_DIR");
        m_dir = std::filesystem::path(data ? data : "/tmp") / "shader-files";
        std::filesystem::create_directories(m_dir / "shaders");
        Write("shaders/v_body.txt", "attribute vec4 a_position;\n");
        Write("shaders/v_entry.txt", "    gl_Position = a_position;\n");
        Write("shaders/f_body.txt", "uniform vec4 u_tint;\n");
        Write("shaders/f_entry.txt", "    gl_FragColor = u_tint;\n");
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, m_dir.c_str());
    }
    // The file manager is a singleton, so shutting it down keeps this search location from leaking
    // into the next test.
    void TearDown() override { PxFileManager::shutdown(); }
    // Binary mode keeps line ends as they are, since loaded texts are compared exactly. The stream
    // is a temporary that closes at the end of the statement, so the file is complete before
    // anything reads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The fragment component comes first in the file on purpose: after loading, the vertex
    // component must be the one at index 0.
    static std::vector<Shaders::ComponentRecord> TwoComponents() {
        return {
            {"Tint", Shaders::StageFragment, 0, "shaders/f_body.txt", "shaders/f_entry.txt", {{"u_tint", UniformVec4}}},
            {"Pass", Shaders::StageVertex, 0, "shaders/v_body.txt", "shaders/v_entry.txt", {}}};
    }

    Testing::FakeRenderer m_fake;
    std::filesystem::path m_dir;
};

TEST_F(ProgramFiles, AWrittenProgramLoadsAndCompiles) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Shaders::writeProgramFile(TwoComponents(), bytes));
    WriteBytes("shaders/shader_test.bin", bytes);
    // The three arguments are joined to shaders/shader_test.bin, with the dot added before the
    // extension. The loader returns a raw pointer that the caller has to hold.
    PxSmartPointer<PxShaderProgram> program = PxShaderManager::loadProgram("", "shaders/shader_test", "bin");
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->getNumComponents(), 2);
    PxShaderComponent* vertex = program->getComponent(0);
    EXPECT_EQ(vertex->getName(), PxString("Pass"));
    EXPECT_EQ(vertex->getEntrySrc(), PxString("    gl_Position = a_position;\n"));
    PxShaderComponent* fragment = program->getComponentByName(PxString("Tint"));
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(fragment->getNumUniforms(), 1);
    EXPECT_EQ(fragment->getUniform(0)->getType(), UniformVec4);
    // Loading fills in the texts and uniforms and makes no attempt to compile; that is a separate
    // step for the caller.
    EXPECT_FALSE(program->isCompiled());
    EXPECT_TRUE(program->compile());

    std::vector<uint8_t> component;
    ASSERT_TRUE(Shaders::writeComponentFile(TwoComponents()[1], component));
    WriteBytes("shaders/pass.bin", component);
    // Here the folder is in the first argument and brings its own slash, and the result is
    // shaders/pass.bin.
    PxSmartPointer<PxShaderComponent> loaded = PxShaderManager::loadComponent("shaders/", "pass", "bin");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getBodySrc(), PxString("attribute vec4 a_position;\n"));
}

TEST_F(ProgramFiles, EmptyAndBadFiles) {
    std::vector<uint8_t> empty;
    // An empty list is a valid file: it loads as a program with no components, and the refusal
    // comes later, from compile.
    ASSERT_TRUE(Shaders::writeProgramFile({}, empty));
    WriteBytes("shaders/empty.bin", empty);
    PxSmartPointer<PxShaderProgram> program = PxShaderManager::loadProgram("", "shaders/empty", "bin");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getNumComponents(), 0);
    EXPECT_FALSE(program->compile());

    std::vector<uint8_t> good;
    ASSERT_TRUE(Shaders::writeProgramFile(TwoComponents(), good));
    auto missing = TwoComponents();
    // The writer stores paths without looking for the files, so it accepts this one and the error
    // appears on loading.
    missing[1].entryFile = "shaders/nowhere.txt";
    std::vector<uint8_t> missingBytes;
    ASSERT_TRUE(Shaders::writeProgramFile(missing, missingBytes));
    std::vector<uint8_t> hugeCount = good;
    // Bytes 8 to 11 hold the component count, low byte first, so this makes it 0x7FFFFFFF. The
    // reader must compare such a count with its limit before it loops or allocates by it.
    hugeCount[8] = 0xFF, hugeCount[9] = 0xFF, hugeCount[10] = 0xFF, hugeCount[11] = 0x7F;
    std::vector<uint8_t> hugeUniforms = good;
    // Bytes 12 to 15 are the uniform count of the first component, which becomes 0x0FFFFFFF.
    hugeUniforms[12] = 0xFF, hugeUniforms[13] = 0xFF, hugeUniforms[14] = 0xFF, hugeUniforms[15] = 0x0F;
    std::vector<uint8_t> longName = good;
    longName[16] = 40;  // a name length above 31
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"missing", missingBytes, "ERROR:  shaders/bad.bin: Shader text file 'shaders/nowhere.txt' cannot be loaded"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3),
         "ERROR:  shaders/bad.bin: Shader file refused"},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 6),
         "ERROR:  shaders/bad.bin: Shader file refused"},
        {"huge count", hugeCount, "component count exceeds"},
        {"huge uniform count", hugeUniforms, "uniform count exceeds"},
        {"long name", longName, "a component name of 40 bytes"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, which is why the expected messages can share one
        // path.
        WriteBytes("shaders/bad.bin", c.bytes);
        testing::internal::CaptureStdout();
        PxShaderProgram* bad = PxShaderManager::loadProgram("", "shaders/bad", "bin");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bad, nullptr) << c.name;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << ": " << log;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(PxShaderManager::loadProgram("", "shaders/absent", "bin"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("'shaders/absent.bin' cannot be opened"), std::string::npos);
}

TEST(ShaderProgramWriter, RefusesWhatTheReaderWouldRefuse) {
    // A name of 32 characters is one more than the 31 the reader takes.
    Shaders::ComponentRecord c{std::string(32, 'n'), Shaders::StageVertex, 0, "b", "e", {}};
    std::vector<uint8_t> out;
    EXPECT_FALSE(Shaders::writeComponentRecord(c, out));
    // The name is made valid first, so the second refusal can come from the path alone.
    c.name = "ok";
    c.bodyFile = std::string(256, 'p');
    EXPECT_FALSE(Shaders::writeProgramFile({c}, out));
    // The buffer is still empty after both refusals: a rejected record leaves no half-written
    // bytes.
    EXPECT_TRUE(out.empty());
}

}  // namespace
