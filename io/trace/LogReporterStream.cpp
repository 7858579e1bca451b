#include "io/trace/LogReporterStream.h"

#include <cstring>

namespace Qel::Trace {

LogReporterStream::LogReporterStream(const char* pName, Qel::IO::IStream* pStream)
    : LogReporter(pName), mpStream(pStream) {
    if (mpStream) mpStream->AddRef();
}

LogReporterStream::~LogReporterStream() {
    if (mpStream) mpStream->Release();
}

void* LogReporterStream::AsInterface(InterfaceId iid) {
    return iid == kIID ? this : LogReporter::AsInterface(iid);
}

bool LogReporterStream::IsFiltered(const TraceHelper& helper) {
    return !HasOutput(&helper, kOutputPrint) || LogReporter::IsFiltered(helper);
}

bool LogReporterStream::IsFiltered(const LogRecord& record) {
    return !HasOutput(record.GetTraceHelper(), kOutputPrint) || LogReporter::IsFiltered(record);
}

int LogReporterStream::Report(const LogRecord& record) {
    const char* pText = Format(record);
    if (!pText || !mpStream) return 0;
    mpStream->Write(pText, static_cast<Qel::IO::size_type>(std::strlen(pText)));
    if (mbFlushOnWrite) mpStream->Flush();
    return 0;
}

LogReporterFile::LogReporterFile(const char* pName, const char* pPath, ICoreAllocator*, bool bOpenNow)
    : LogReporter(pName), mFileStream(pPath) {
    if (bOpenNow) Open();
}

LogReporterFile::LogReporterFile(const char* pName, const char16_t* pPath, ICoreAllocator*, bool bOpenNow)
    : LogReporter(pName), mFileStream(pPath) {
    if (bOpenNow) Open();
}

void* LogReporterFile::AsInterface(InterfaceId iid) {
    return iid == kIID ? this : LogReporter::AsInterface(iid);
}

bool LogReporterFile::IsFiltered(const TraceHelper& helper) {
    return !HasOutput(&helper, kOutputPrint) || LogReporter::IsFiltered(helper);
}

bool LogReporterFile::IsFiltered(const LogRecord& record) {
    return !HasOutput(record.GetTraceHelper(), kOutputPrint) || LogReporter::IsFiltered(record);
}

bool LogReporterFile::Open(int access, int creationDisposition, int sharing) {
    mbOpenAttempted = true;
    if (IsOpen()) return true;
    return mFileStream.Open(access, creationDisposition, sharing, 0);
}

int LogReporterFile::Report(const LogRecord& record) {
    const char* pText = Format(record);
    if (!pText) return 0;
    if (!mbOpenAttempted) Open();
    if (!IsOpen()) return 0;
    mFileStream.Write(pText, static_cast<Qel::IO::size_type>(std::strlen(pText)));
    if (mbFlushOnWrite) mFileStream.Flush();
    return 0;
}

}  // namespace Qel::Trace
