// The trace reporters that write into streams and files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "io/streams/MemoryStream.h"
#include "io/trace/LogReporterStream.h"
#include "runtime/trace/LogFilterGroupLevels.h"
#include "runtime/trace/LogFormatterSimple.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::Trace;

namespace {

// Hands the reporter a filter and a formatter made with new. No pointer to them is kept here, so
// releasing them is up to the reporter.
template <typename R>
void Equip(R& reporter) {
    reporter.SetFilter(new LogFilterGroupLevels(nullptr));
    reporter.SetFormatter(new LogFormatterSimple("F"));
}

// Keeps the call site next to the record built from it, so both live equally long. The site
// supplies the second line of the formatted text, "io(7): save".
struct Record {
    TraceHelper site;
    LogRecord record;
    Record(TraceType kind, const char* text) : site(kind, "Net", 150, ReportingLocation("io", 7, "save")) {
        record.SetTraceHelper(site);
        record.SetRecordInfo(0, text, "Error");
    }
};

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(LogReporterStream, WritesTheFormattedTextAndHoldsItsStream) {
    // The counts run as follows: the test's reference makes 1, the reporter's makes 2, and Release
    // brings it back to 1. The test then takes another so that the written data can still be read
    // once the reporter is gone, and the last Release reaches 0.
    auto* stream = new Qel::IO::MemoryStream;
    stream->SetOption(Qel::IO::MemoryStream::kOptionResizeEnabled, 1);
    stream->AddRef();
    {
        AutoRefCount<LogReporterStream> reporter(new LogReporterStream("S", stream));
        EXPECT_EQ(stream->Release(), 1);  // the reporter's own reference keeps it
        stream->AddRef();
        Equip(*reporter);
        Record r(kTraceTypeTrace, "Disk full");
        EXPECT_FALSE(reporter->IsFiltered(r.record));
        EXPECT_EQ(reporter->Report(r.record), 0);
        EXPECT_NE(reporter->AsInterface(LogReporterStream::kIID), nullptr);
    }
    const std::string written(static_cast<const char*>(stream->GetData()), stream->GetSize());
    EXPECT_EQ(written, "Disk full\nio(7): save\n");
    EXPECT_EQ(stream->Release(), 0);

    // Without a stream a report is dropped and still returns 0.
    AutoRefCount<LogReporterStream> none(new LogReporterStream("S", nullptr));
    Equip(*none);
    Record r(kTraceTypeTrace, "x");
    EXPECT_EQ(none->Report(r.record), 0);
}

TEST(LogReporterFile, OpensAtTheFirstRecordWhenAskedTo) {
    qvtest::TempDir dir;
    const std::string path = dir / "trace.log";
    qvtest::WriteFile(path, "old contents that must go\n");
    // With false as last argument the constructor leaves the file alone. The first Report opens it
    // and discards the old contents.
    AutoRefCount<LogReporterFile> later(new LogReporterFile("F", path.c_str(), nullptr, false));
    Equip(*later);
    EXPECT_EQ(qvtest::ReadFile(path), "old contents that must go\n");  // not opened yet
    // The formatter ends the text with a newline only where one is missing, so both records take
    // two lines each.
    Record a(kTraceTypeTrace, "first"), b(kTraceTypeTrace, "second\n");
    later->Report(a.record);
    later->Report(b.record);
    EXPECT_EQ(qvtest::ReadFile(path), "first\nio(7): save\nsecond\nio(7): save\n");

    const std::string now = dir / "now.log";
    // With true the constructor itself creates the file; this path also goes through the 16-bit
    // overload.
    AutoRefCount<LogReporterFile> early(new LogReporterFile("F", qvtest::U16(now).c_str(), nullptr, true));
    EXPECT_TRUE(Exists(now));
    EXPECT_TRUE(early->IsOpen());

    // A file that cannot be opened is tried once; later records write nothing.
    const std::string bad = dir / "missing-folder/x.log";
    AutoRefCount<LogReporterFile> broken(new LogReporterFile("F", bad.c_str(), nullptr, false));
    Equip(*broken);
    // Report returns 0 here too, so failure to open shows in IsOpen and not in the result.
    EXPECT_EQ(broken->Report(a.record), 0);
    EXPECT_FALSE(broken->IsOpen());
    EXPECT_FALSE(Exists(bad));
}

TEST(LogReporterFile, OnlyPrintedSites) {
    qvtest::TempDir dir;
    AutoRefCount<LogReporterFile> reporter(new LogReporterFile("F", (dir / "t.log").c_str(), nullptr, false));
    Equip(*reporter);
    Record plain(kTraceTypeTrace, "x");
    EXPECT_FALSE(reporter->IsFiltered(plain.record));
    // Disabling makes the reporter filter a record it accepted before. Asking IsFiltered must not
    // open the deferred file.
    reporter->SetEnabled(false);
    EXPECT_TRUE(reporter->IsFiltered(plain.record));
    EXPECT_FALSE(Exists(dir / "t.log"));
}
