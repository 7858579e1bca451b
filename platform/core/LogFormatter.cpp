/*
 * Builds one text line per log record in a buffer that is reused from call to call: an optional
 * group tag, the message, and from kLevelFileInfo on the source location.
 */
#include "platform/core/LogFormatter.h"

#include <cstring>

namespace Qel::Vimble {

LogFormatter::LogFormatter(const char* pName) : LogFormatterSimple(pName, Qel::Trace::GetAllocator()) {
    mBuffer.reserve(kInlineCapacity);
}

LogFormatter::~LogFormatter() {}

const char* LogFormatter::FormatRecord(const Qel::Trace::LogRecord& record) {
    const Qel::Trace::TraceHelper* pHelper = record.GetTraceHelper();
    const char* pGroup = pHelper ? pHelper->GetGroupName() : nullptr;
    const char* pText = record.GetMessageText() ? record.GetMessageText() : "";

    if (!pGroup || std::strcmp(pGroup, Qel::Trace::kGroupUnknown) == 0) {
        mBuffer.assign(pText);
    } else {
        // With group "Net", the text "up" becomes "[Net] up" and "[tcp] up" becomes "[Net][tcp]
        // up".
        mBuffer.assign("[");
        mBuffer.append(pGroup);
        mBuffer.append(pText[0] == '[' ? "]" : "] ");
        mBuffer.append(pText);
    }
    // Below the location level the message's own line ending is all there is.
    if (pHelper && pHelper->GetLevel() >= Qel::Trace::kLevelFileInfo) {
        // Ends the message line first, without doubling an existing line ending, so the location
        // starts on a new line.
        if (mBuffer.empty() || mBuffer.back() != '\n') mBuffer.push_back('\n');
        AppendLocation(mBuffer, record);
    }
    return mBuffer.c_str();
}

}  // namespace Qel::Vimble
