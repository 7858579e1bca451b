// The import front end: choosing a module by id, extension or content, the reader's states, the writer, and
// the library's stream and memory services. Fake modules stand beside the PNG module; they score 0 unless a
// test says otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "PngBuilder.h"
#include "io/AssetStream.h"
#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/image/RastleServices.h"
#include "io/streams/FileStream.h"
#include "tests/io/common/FaultStream.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::Rastle;
using Qel::IO::FileStream;

namespace {

// State behind one fake import module. The callbacks are plain functions that carry no context, so
// a test steers a module by changing these members, and the callbacks read them on each call.
struct Fake {
    Importer record;
    const char* extension;
    int score = 0;
    int frames = 1;
    int opens = 0;
};

// The template argument N of a callback is an index into this table. Slots must be filled before
// the modules are added or called, because the callbacks dereference them unchecked.
Fake* gFakes[4];

template <int N>
GABOUT* FakeAbout() {
    // The block comes from galloc and passes to the caller with the return.
    auto* about = static_cast<About*>(galloc(sizeof(About)));
    // Zeroing makes each slot that is not written below an empty string.
    std::memset(about, 0, sizeof *about);
    std::strcpy(about->extensions[3], gFakes[N]->extension);  // any slot counts
    return about;
}
template <int N>
int FakeIs(GSTREAM*) {
    return gFakes[N]->score;
}
template <int N>
int FakeOpen(GINSTANCE** instance, GSTREAM*, const char*, bool) {
    // Counted before the result is known, so a refused open counts too.
    ++gFakes[N]->opens;
    *instance = reinterpret_cast<GINSTANCE*>(gFakes[N]);
    // The frame count doubles as the success result: with frames at 0 the read does not begin.
    return gFakes[N]->frames;
}
// Nothing to free: the instance handed out by FakeOpen is the global Fake itself.
int FakeClose(GINSTANCE*) {
    return 1;
}

// N must be the slot of gFakes that will point to the returned object, or the callbacks would act
// on another fake.
template <int N>
Fake MakeFake(uint32_t id, const char* extension) {
    // The two null entries before FakeClose mean that a fake can be opened and closed but must not
    // be asked for frames. Score, frames and opens keep their defaults 0, 1 and 0.
    return Fake{{nullptr, id, FakeAbout<N>, FakeIs<N>, FakeOpen<N>, nullptr, nullptr, FakeClose}, extension};
}

// Added in this order, so the list runs D, C, B, A (then whatever was added before).
Fake gSameIdFirst = MakeFake<0>(92, "");
Fake gSameIdSecond = MakeFake<1>(92, "");
// This one and the next differ in how the extension is stored, with dot and capitals against bare
// lower case. Both forms must match the same kind of file name.
Fake gUpperDotted = MakeFake<2>(90, ".QVA");
Fake gPlain = MakeFake<3>(91, "qvb");

class FrontEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The modules stay added for the whole process, while gtest calls this again when tests
        // are repeated. The flag keeps a record from being added twice.
        static bool once = false;
        if (once) return;
        once = true;
        gFakes[0] = &gSameIdFirst;
        gFakes[1] = &gSameIdSecond;
        gFakes[2] = &gUpperDotted;
        gFakes[3] = &gPlain;
        // PNG goes in before the fakes and so stands behind them in the list, which decides the
        // tie in ContentScoresDecide.
        AddPNGImport();
        for (Fake* fake : gFakes) AddImportFormat(&fake->record);
    }
    // The fakes are shared by the whole suite, so a score or frame count left over would change
    // which module a later test gets.
    void TearDown() override {
        for (Fake* fake : gFakes) {
            fake->score = 0;
            fake->frames = 1;
            fake->opens = 0;
        }
    }

    // A file stream opened for reading on a new file of the temporary folder.
    FileStream* OpenFile(const std::string& name, const std::string& bytes) {
        qvtest::WriteFile(mDir / name, bytes);
        auto* file = new FileStream((mDir / name).c_str());
        file->Open(Qel::IO::kAccessRead, Qel::IO::kOpenExisting);
        return file;
    }

    // The id of the module a read began with, or 0.
    uint32_t Chosen(Qel::IO::IStream* stream, uint32_t mode) {
        // The id is asked while the read is still active, since it falls back to 0 once a read
        // ends. The reader's destructor then ends the read and lets the stream go, so callers pass
        // a new stream and forget it.
        Reader reader;
        reader.SetInput(stream);
        return reader.BeginRead(mode, nullptr) ? reader.GetModuleId() : 0;
    }

    qvtest::TempDir mDir;
    // One RGBA pixel with red 1, green 2, blue 3 and alpha 4.
    const std::string mPng = qvtest::MakePng({6, 8, 1, 1, {1, 2, 3, 4}, ""});
};

}  // namespace

// With the fakes at score 0, only PNG can win by content. A result of 90 or 91 therefore proves
// that the extension decided, and 0 that neither way found a module.
TEST_F(FrontEnd, DetectionModes) {
    struct Case {
        const char* what;
        bool file;  // a file stream of that name, else a memory stream
        const char* name;
        bool png;  // PNG content, else text
        uint32_t mode;
        uint32_t module;
    } cases[] = {
        {"memory, by extension only: memory streams have no path", false, "", true, kDetectByExtension, 0},
        {"memory, by content", false, "", true, kDetectByContent, kModulePNG},
        {"memory, extension then content", false, "", true, kDetectByExtensionThenContent, kModulePNG},
        {"upper-case extension, case ignored", true, "splash.PNG", true, kDetectByExtension, kModulePNG},
        {"other extension, PNG content", true, "image.bin", true, kDetectByExtensionThenContent, kModulePNG},
        {"other extension, extension only", true, "image.bin", true, kDetectByExtension, 0},
        {"no extension, by content", true, "image", true, kDetectByExtensionThenContent, kModulePNG},
        {"the extension comes before the content", true, "pic.qvb", true, kDetectByExtensionThenContent, 91},
        {"by content, the extension is not asked", true, "pic.qvb", true, kDetectByContent, kModulePNG},
        {"stored with a dot and in capitals", true, "pic.v1.qva", false, kDetectByExtension, 90},
        {"stored without a dot", true, "pic.qvb", false, kDetectByExtension, 91},
        {"text no module recognises", true, "notes.txt", false, kDetectByExtensionThenContent, 0},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.png ? mPng : std::string("plain text");
        // Either stream is a new object that the reader inside Chosen takes over.
        Qel::IO::IStream* stream = c.file ? OpenFile(c.name, bytes) : qvtest::MemoryStreamOf(bytes);
        EXPECT_EQ(Chosen(stream, c.mode), c.module) << c.what;
    }
}

// The fakes with ids 90 and 91 compete on the same bytes. Id 91 was added last, so at 70 to 70 it
// wins, whereas at 70 to 60 the higher score of 90 counts despite its later place in the list.
TEST_F(FrontEnd, ContentScoresDecide) {
    const std::string text = "no format at all";
    gUpperDotted.score = 70;
    gPlain.score = 60;
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(text), kDetectByContent), 90u) << "the highest score";
    gPlain.score = 70;
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(text), kDetectByContent), 91u) << "a tie: the more recently added";
    gPlain.score = gUpperDotted.score = 0;
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(text), kDetectByContent), 0u) << "a score of 0 never selects";
    gPlain.score = 100;
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(mPng), kDetectByContent), 91u) << "PNG scores 100 too, earlier in the list";
}

// An explicit id skips detection: module 92 opens PNG data although its score is 0. For equal ids
// the earliest added wins, the reverse of the rule for equal scores.
TEST_F(FrontEnd, ModuleIds) {
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(mPng), kModulePNG), kModulePNG);
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(mPng), 77), 0u);
    EXPECT_EQ(Chosen(qvtest::MemoryStreamOf(mPng), 92), 92u);
    EXPECT_EQ(gSameIdFirst.opens, 1) << "of two modules with one id, the earliest added";
    EXPECT_EQ(gSameIdSecond.opens, 0);
    // Makes FakeOpen return 0, so the module is found but the read fails.
    gSameIdFirst.frames = 0;
    Reader reader;
    reader.SetInput(qvtest::MemoryStreamOf(mPng));
    EXPECT_FALSE(reader.BeginRead(92, nullptr)) << "a module that opens no frame";
    EXPECT_EQ(reader.GetModuleId(), 0u);
    EXPECT_TRUE(reader.BeginRead(kModulePNG, nullptr)) << "the reader stayed idle";
}

TEST_F(FrontEnd, ExtensionTexts) {
    // Far longer than a real extension, so that the conversion and comparison of the text must
    // cope with excess length.
    const std::u16string tooLong(5000, u'p');
    struct Case {
        const char16_t* extension;
        uint32_t module;
    } cases[] = {
        {u".png", kModulePNG},
        {u"png", kModulePNG},
        {u"PnG", kModulePNG},
        {u"qva", 90},
        {u".qvb", 91},
        {u"..png", 0},
        {u"", 0},
        {u".", 0},
        {u"gif", 0},
        {nullptr, 0},
        {tooLong.c_str(), 0},
    };
    for (const auto& c : cases) {
        Reader reader;
        // The content is PNG in each case, so a result of 0 also shows that an extension text does
        // not fall back to content. The empty text and the lone dot must fail even though the
        // modules with id 92 store empty extensions.
        reader.SetInput(qvtest::MemoryStreamOf(mPng));
        const bool begun = reader.BeginRead(c.extension, nullptr);
        EXPECT_EQ(begun ? reader.GetModuleId() : 0, c.module)
            << (c.extension ? qvtest::U8(c.extension).substr(0, 10) : "null");
    }
}

// Walks one reader from no stream to idle, to an active read and back to idle, checking which
// calls each state refuses.
TEST_F(FrontEnd, ReaderStates) {
    Reader reader;
    EXPECT_FALSE(reader.BeginRead(kModulePNG, nullptr)) << "no stream";
    EXPECT_EQ(reader.GetFrameInfo(0), nullptr);
    EXPECT_FALSE(reader.EndRead());
    ASSERT_TRUE(reader.SetInput(qvtest::MemoryStreamOf(mPng)));
    int frames = 0;
    ASSERT_TRUE(reader.BeginRead(kModulePNG, &frames));
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(reader.BeginRead(kModulePNG, nullptr)) << "a read is active";
    EXPECT_FALSE(reader.BeginRead(u"png", nullptr));
    EXPECT_EQ(reader.GetModuleId(), kModulePNG) << "the first read is intact";
    Info* info = reader.GetFrameInfo(0);
    ASSERT_NE(info, nullptr);
    uint8_t pixel[4] = {};
    EXPECT_TRUE(reader.GetFramePixels(info, pixel, 4));
    // Pixels come out as blue, green, red, alpha, so the stored 1, 2, 3, 4 reads as 3, 2, 1, 4.
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_FALSE(reader.EndRead()) << "false after a successful read too";
    EXPECT_EQ(reader.GetModuleId(), 0u);
    EXPECT_FALSE(reader.GetFramePixels(info, pixel, 4)) << "no read active";
    // The frame info outlives the read and is released separately. It has to stay allocated until
    // here because the refused call above still receives it.
    reader.FreeGInfo(info);
    EXPECT_TRUE(reader.BeginRead(kModulePNG, nullptr)) << "the stream outlives reads";
}

// Follows the reference count of a stream on the stack. AddRef returns the new count, so an AddRef
// followed by a Release serves as a probe.
TEST_F(FrontEnd, InputStreams) {
    qvtest::FaultStream held;  // holds one reference of its own
    {
        Reader reader;
        EXPECT_TRUE(reader.SetInput(&held));
        EXPECT_TRUE(reader.SetInput(&held)) << "the same stream again";
        // One reference of the stream itself, one of the reader and one of this probe. Setting the
        // same stream twice must not leave a second reader reference.
        EXPECT_EQ(held.AddRef(), 3);
        held.Release();
        FileStream closed("never-opened.png");  // refused streams take no reference: the caller keeps them
        EXPECT_FALSE(reader.SetInput(&closed)) << "no access flags";
        EXPECT_EQ(held.AddRef(), 2) << "the previous stream was released";
        held.Release();
        // The refused stream did not take the place of the old one: the reader is now without
        // input.
        EXPECT_FALSE(reader.BeginRead(kDetectByContent, nullptr));

        qvtest::WriteFile(mDir / "out.png", mPng);
        auto* writeOnly = new FileStream((mDir / "out.png").c_str());
        ASSERT_TRUE(writeOnly->Open(Qel::IO::kAccessWrite, Qel::IO::kOpenExisting));
        EXPECT_FALSE(reader.SetInput(writeOnly)) << "a stream that cannot be read";
        // Refusal left ownership here, so the test deletes the stream.
        delete writeOnly;
        held.SetContents(mPng);
        ASSERT_TRUE(reader.SetInput(&held));
        ASSERT_TRUE(reader.BeginRead(kModulePNG, nullptr));
    }  // the reader ends the read and lets the stream go
    // The stream's own reference plus this probe: the reader gave its reference back although a
    // read was still active.
    EXPECT_EQ(held.AddRef(), 2);
}

TEST_F(FrontEnd, WrapperReportingTheFileTypeHasNoPath) {
    // An asset stream in file mode passes on its file's type without being a file stream.
    qvtest::WriteFile(mDir / "splash.png", mPng);
    auto* asset = new Qel::IO::AssetStream((mDir / "splash.png").c_str(), Qel::IO::AssetStream::kModeFile);
    ASSERT_TRUE(asset->Open());
    // Makes sure that the type alone cannot tell this wrapper from a real file stream, which is
    // the case under test.
    ASSERT_EQ(asset->GetType(), FileStream::kTypeFileStream);
    // Filled beforehand to show that a failed call empties the buffer.
    char extension[8] = "x";
    EXPECT_FALSE(GetStreamPathExtension(asset, extension, sizeof extension));
    EXPECT_STREQ(extension, "");
    Reader reader;
    reader.SetInput(asset);
    EXPECT_FALSE(reader.BeginRead(kDetectByExtension, nullptr));
    // Content detection needs no path, so the same stream is still recognised.
    EXPECT_TRUE(reader.BeginRead(kDetectByExtensionThenContent, nullptr));
}

// The capacity includes the terminating null: 8 leaves room for the seven letters of "extensi",
// and 3 for "ex". A shortened extension still counts as success, an empty one does not.
TEST_F(FrontEnd, StreamPathExtension) {
    struct Case {
        const char* name;
        size_t capacity;
        const char* extension;
    } cases[] = {
        {"a.png", 8, "png"},         {"a.tar.gz", 8, "gz"},  {"long.extension", 8, "extensi"},
        {"long.extension", 3, "ex"}, {"noextension", 8, ""}, {"dot.", 8, ""},
    };
    for (const auto& c : cases) {
        FileStream* file = OpenFile(c.name, "x");
        char extension[16];
        EXPECT_EQ(GetStreamPathExtension(file, extension, c.capacity), *c.extension != 0) << c.name;
        EXPECT_STREQ(extension, c.extension) << c.name;
        // No reader took this stream, so it is deleted here.
        delete file;
    }
}

namespace {

// Counts the writes; its address also serves as the exporter's instance, which only has to be a
// pointer.
int gWrites = 0;
int gCloseResult = 1;
// One extension is stored bare and one with a dot, to show that exporters, unlike importers, do
// not treat the two forms alike.
GABOUT* ExporterAbout() {
    auto* about = static_cast<About*>(galloc(sizeof(About)));
    std::memset(about, 0, sizeof *about);
    std::strcpy(about->extensions[0], "qvx");
    std::strcpy(about->extensions[1], ".qvy");
    return about;
}
int ExporterOpen(GINSTANCE** instance, GSTREAM*, const char*, int value) {
    *instance = reinterpret_cast<GINSTANCE*>(&gWrites);
    return value;  // the value passed to BeginWrite decides
}
int ExporterWrite(GINSTANCE*, const GINFO*, const void*, int) {
    // The count is raised first, so the result is never 0 here and the write is reported as done.
    return ++gWrites;
}
int ExporterClose(GINSTANCE*) {
    return gCloseResult;
}
Exporter gExporter = {nullptr, 40, ExporterAbout, ExporterOpen, ExporterWrite, ExporterClose};

}  // namespace

// Takes one writer through refusal, writing, closing and a change of stream, with the exporter's
// answers set from the test.
TEST_F(FrontEnd, Writer) {
    // The exporter stays added for the process, so the check for a missing exporter can hold only
    // on the first run.
    static bool added = false;
    Writer writer;
    qvtest::FaultStream sink;
    EXPECT_FALSE(writer.BeginWrite(40, 1)) << "no stream";
    ASSERT_TRUE(writer.SetOutput(&sink));
    if (!added) {
        EXPECT_FALSE(writer.BeginWrite(40, 1)) << "no exporter yet";
        AddExportFormat(&gExporter);
        added = true;
    }
    EXPECT_FALSE(writer.BeginWrite(41, 1)) << "unknown id";
    // ExporterOpen returns this 0, which leaves the writer idle, as the refused pixels below
    // confirm.
    EXPECT_FALSE(writer.BeginWrite(40, 0)) << "the exporter refused";
    EXPECT_FALSE(writer.PutFramePixels(nullptr, nullptr, 0));
    ASSERT_TRUE(writer.BeginWrite(40, 1));
    EXPECT_FALSE(writer.BeginWrite(40, 1)) << "a write is active";
    EXPECT_TRUE(writer.PutFramePixels(nullptr, nullptr, 0));
    gCloseResult = 0;
    EXPECT_FALSE(writer.EndWrite()) << "the exporter's close result";
    // Restored before the next call, so that its false can only come from the idle state and not
    // from the exporter.
    gCloseResult = 1;
    EXPECT_FALSE(writer.EndWrite()) << "idle";
    EXPECT_FALSE(writer.BeginWrite(kDetectByExtension, 1)) << "memory streams have no extension";
    EXPECT_FALSE(writer.BeginWrite(kDetectByContent, 1)) << "no content detection for writing";
    EXPECT_TRUE(writer.BeginWrite(u"qvx", 1));
    EXPECT_TRUE(writer.EndWrite());
    EXPECT_FALSE(writer.BeginWrite(u"qvy", 1)) << "exporter extensions are compared whole, dot included";

    auto* file = new FileStream((mDir / "picture.qvx").c_str());
    ASSERT_TRUE(file->Open(Qel::IO::kAccessReadWrite, Qel::IO::kCreateAlways));
    ASSERT_TRUE(writer.SetOutput(file));
    // The extension is tried first and "qvx" matches, so this mode works for a file although
    // content detection does not exist for writing.
    EXPECT_TRUE(writer.BeginWrite(kDetectByExtensionThenContent, 1));
    EXPECT_EQ(writer.GetModuleId(), 40u);
    auto* readOnly = new FileStream((mDir / "picture.qvx").c_str());
    ASSERT_TRUE(readOnly->Open(Qel::IO::kAccessRead, Qel::IO::kOpenExisting));
    EXPECT_FALSE(writer.SetOutput(readOnly)) << "a stream that cannot be written";
    EXPECT_EQ(writer.GetModuleId(), 0u) << "the active write was ended first";
    // Refused, so it still belongs to the test.
    delete readOnly;
}

TEST(RastleServices, Streams) {
    qvtest::FaultStream stream;
    char buffer[8] = {};
    EXPECT_EQ(gwrite(&stream, "abcdef", 6), 6);
    EXPECT_EQ(gwrite(&stream, "abc", -1), 0);
    EXPECT_EQ(glen(&stream), 6u);
    EXPECT_EQ(gtell(&stream), 6);
    // 2 to the power 32, plus 2, keeps only the 2 when cut to 32 bits.
    EXPECT_EQ(gseek(&stream, (int64_t{1} << 32) + 2), 1) << "the low 32 bits of the position";
    EXPECT_EQ(gtell(&stream), 2);
    EXPECT_EQ(gread(&stream, buffer, -5), 0);
    // From position 2 of 6 bytes only 4 are left, and the count actually read is returned. The
    // zeroed buffer ends the string for the comparison below.
    EXPECT_EQ(gread(&stream, buffer, 8), 4);
    EXPECT_STREQ(buffer, "cdef");
    stream.mFailReads = true;
    // A failing stream gives -1, distinct from the 0 for a negative length.
    EXPECT_EQ(gread(&stream, buffer, 1), -1);
    // The stream now accepts one byte of the two; gwrite reports 0 rather than the partial count.
    stream.mWriteBudget = 1;
    EXPECT_EQ(gwrite(&stream, "xy", 2), 0) << "a write the stream cut short";
    EXPECT_EQ(gclose(&stream), 1);
    EXPECT_EQ(gopen("any"), nullptr);
    EXPECT_EQ(gwopen("any"), nullptr);
}

// Both allocators must return blocks aligned to 16 bytes, also for a size such as 33 that is no
// multiple of 16, and both must accept null when freeing.
TEST(RastleServices, Memory) {
    void* block = galloc(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    std::memset(block, 1, 100);
    EXPECT_EQ(gfree(block), 1);
    EXPECT_EQ(gfree(nullptr), 1);
    void* jpeg = PngJpegMalloc(33);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(jpeg) % 16, 0u);
    PngJpegFree(jpeg);
    PngJpegFree(nullptr);
}

TEST(RastleServices, JpegHooks) {
    // Must come before the getters below, which report whatever functions are installed at that
    // moment.
    Reader reader;  // installs the library's functions
    JpegMallocFunction allocate = nullptr;
    JpegFreeFunction release = nullptr;
    JpegIoFunction read = nullptr;
    JpegIoFunction write = nullptr;
    jpeg_get_malloc_functions(&allocate, &release);
    jpeg_get_io_functions(&read, &write);
    EXPECT_EQ(allocate, &PngJpegMalloc);
    EXPECT_EQ(release, &PngJpegFree);
    EXPECT_EQ(read, &JpegRead);
    EXPECT_EQ(write, &JpegWrite);
    void* small = jpeg_get_small(nullptr, 24);
    ASSERT_NE(small, nullptr);
    jpeg_free_small(nullptr, small, 24);
    // The answer is the maximum asked for, 5000, whatever the minimum and the amount already
    // allocated.
    EXPECT_EQ(jpeg_mem_available(nullptr, 10, 5000, 7), 5000);
    EXPECT_EQ(jpeg_mem_init(nullptr), 0);

    JpegBackingStore store{};
    jpeg_open_backing_store(nullptr, &store, 1000);
    char data[6] = "abcde";
    store.write(nullptr, &store, data, 0, 5);
    // The backing store keeps nothing: reading 3 bytes at offset 0 yields zeros instead of "abc",
    // and "de" remains because it lies beyond the count.
    store.read(nullptr, &store, data, 0, 3);
    EXPECT_EQ(std::string(data, 5), std::string("\0\0\0de", 5));
    store.close(nullptr, &store);

    qvtest::FaultStream stream;
    char text[] = "hello";
    EXPECT_EQ(JpegWrite(&stream, text, 5), 5);
    // Reading and writing share one position, which the write left at 5.
    stream.SetPosition(0);
    char back[6] = {};
    EXPECT_EQ(JpegRead(&stream, back, 5), 5);
    EXPECT_STREQ(back, "hello");

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fwrite_qel(file, text, 5), 5);
    std::rewind(file);
    // Asks for one byte more than the file holds; the result is the 5 bytes read. The rewind
    // before it is also what C requires between writing and reading the same file.
    EXPECT_EQ(fread_qel(file, back, 6), 5);
    std::fclose(file);
}
