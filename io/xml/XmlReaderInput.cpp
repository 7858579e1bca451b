// The reader's input layer: the chain of input streams, their decoders, line and column counting, encoding
// detection, the reader's lifetime and its error record.
#include <cstring>

#include "io/xml/XmlEncoding.h"
#include "io/xml/XmlLog.h"
#include "io/xml/XmlReader.h"
#include "runtime/stdc/EncodingConvert.h"

namespace Qel {
namespace XML {

using Qel::StdC::utf8DecodingOffsetTable;
using Qel::StdC::utf8lengthTable;
using Qel::StdC::utf8MaximumValueTable;
using Qel::StdC::utf8MinimumValueTable;

namespace {

const uint8_t utf8ByteMark[3] = {0xEF, 0xBB, 0xBF};
const uint8_t utf8Prolog[4] = {0x3C, 0x3F, 0x78, 0x6D};
const uint8_t utf16BEByteMark[2] = {0xFE, 0xFF};
const uint8_t utf16LEByteMark[2] = {0xFF, 0xFE};
const uint8_t utf16BEProlog[4] = {0x00, 0x3C, 0x00, 0x3F};
const uint8_t utf16LEProlog[4] = {0x3C, 0x00, 0x3F, 0x00};
const uint8_t utf16BEFragment[2] = {0x00, 0x3C};
const uint8_t utf16LEFragment[2] = {0x3C, 0x00};

// Decoder results besides code points.
constexpr int32_t kEnd = -1;
// The results are negative so that one test, c >= 0, tells them from code points.
constexpr int32_t kReadFailed = -2;
constexpr int32_t kIncomplete = -3;
constexpr int32_t kInvalid = -4;

// Stream buffers hold at least one whole character.
constexpr int kMinStreamBuffer = 4;

bool StartsWith(const uint8_t* p, size_t n, const uint8_t* bytes, size_t count) {
    return n >= count && std::memcmp(p, bytes, count) == 0;
}

// One unsigned comparison does for both ends: values below 0xD800 wrap to huge numbers, and 0xDFFF
// gives 0x7FF, the last one accepted.
bool IsSurrogate(uint32_t c) {
    return c - 0xD800u < 0x800u;
}

}  // namespace

// Codes without a case of their own, kErrorInternal among them, read "unknown error".
const char* GetXmlReaderResultString(XmlReader::ResultCode code) {
    switch (code) {
        case XmlReader::kSuccess:
            return "success";
        case XmlReader::kErrorRead:
            return "read error";
        case XmlReader::kErrorOutOfMemory:
            return "out of memory";
        case XmlReader::kErrorUnknownEncoding:
            return "unknown character encoding";
        case XmlReader::kErrorInvalidEncodedChar:
            return "invalid encoded character";
        case XmlReader::kErrorIncompleteEncodedChar:
            return "incomplete encoded character";
        case XmlReader::kErrorRecursionDepth:
            return "recursion depth exceeded";
        case XmlReader::kErrorSyntax:
            return "syntax error";
        case XmlReader::kErrorInvalidToken:
            return "invalid token";
        case XmlReader::kErrorUnclosedToken:
            return "unclosed token";
        case XmlReader::kErrorUndefinedEntity:
            return "undefined entity";
        case XmlReader::kErrorBadCharRef:
            return "bad character reference";
        case XmlReader::kErrorMissingSemicolon:
            return "missing semicolon in entity reference";
        case XmlReader::kErrorEntityDefinitionTooLate:
            return "can't define entities after document parsing has begin";
        case XmlReader::kErrorIncompleteProcessingInstruction:
            return "incomplete processing instruction";
        default:
            return "unknown error";
    }
}

// ---------------------------------------------------------------------------------------------------------
// Lifetime

XmlReader::XmlReader(Allocator::ICoreAllocator* allocator, unsigned blockSize)
    : mpAllocator(allocator ? allocator : Allocator::ICoreAllocator::GetDefaultAllocator()),
      mTokenBuffer(mpAllocator, blockSize) {
    Init();
}

XmlReader::~XmlReader() {
    // The attribute array is freed only after Reset, because Reset ends in Init, which may still
    // allocate a new one.
    Reset();
    Internal::FreeTagged(mpAttributes);
}

void XmlReader::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpAllocator = allocator;
    mTokenBuffer.SetAllocator(allocator);
}

// Clearing mResultCode is what lets the reader record errors again, including one from the Init at
// the end. Entities and namespace aliases added by the caller are dropped too, so they must be
// defined anew.
void XmlReader::Reset() {
    mResultCode = kSuccess;
    mDepth = 0;
    while (mpInputStream) PopInputStream();
    mInputStreamCount = 0;
    ClearNamespaces();
    mEntities.Clear([](EntityMap::Slot& slot) {
        // Name and value are tested separately, because redefining a standard entity leaves a
        // static name next to an allocated value.
        if (!IsPredefinedText(slot.mpName)) Internal::FreeTagged(const_cast<char*>(slot.mpName));
        if (!IsPredefinedText(slot.mpValue)) Internal::FreeTagged(const_cast<char*>(slot.mpValue));
    });
    mChar = 0;
    mTokenizerState = 0;
    SetNode(kNone, nullptr, nullptr, 0);
    mIsEmptyElement = false;
    mIsCDATA = false;
    Internal::FreeTagged(mpPendingEntityName);
    mpPendingEntityName = nullptr;
    mTokenBuffer.Clear();
    ClearAttributes();
    mVersion[0] = 0;
    mEncoding[0] = 0;
    mStandalone = true;
    mDocumentStartReported = false;
    mDocumentEndReported = false;
    mNodeSeen = false;
    mpDocTypeName = mpSystemId = mpPublicId = nullptr;
    mLine = 1;
    mColumn = 0;
    mByteOffset = 0;
    Init();
}

// Only the first error is kept and logged; while it stands, later calls change nothing.
void XmlReader::Fatal(ResultCode code) {
    if (mResultCode != kSuccess || code == kSuccess) return;
    mResultCode = code;
    const char* source = GetSourcePath();
    LogLine("ERROR:  xml: %s: line %d, column %d: %s (0x%08X)\n", source ? source : "input", mLine + 1, mColumn + 1,
            GetXmlReaderResultString(code), static_cast<unsigned>(code));
}

const char* XmlReader::TokenText(int* length) {
    const size_t n = mTokenBuffer.TokenLength();
    const char* text = mTokenBuffer.FinishToken();
    if (mTokenBuffer.Failed()) Fatal(kErrorOutOfMemory);
    if (length) *length = static_cast<int>(n);
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// The input chain

XmlReader::ReadEncoding XmlReader::DetectEncoding(const uint8_t*& p, const uint8_t* end) {
    // Byte marks are stepped over so that they do not reach the decoder, while prologs and
    // fragments are real text and p stays in front of them. If no pattern matches, three ASCII
    // bytes count as UTF-8; other or shorter input stays unknown, and the caller decides what that
    // means.
    const size_t n = static_cast<size_t>(end - p);
    if (StartsWith(p, n, utf8ByteMark, 3)) {
        p += 3;
        return kReadEncodingUTF8;
    }
    if (StartsWith(p, n, utf8Prolog, 4)) return kReadEncodingUTF8;
    if (StartsWith(p, n, utf16BEByteMark, 2)) {
        p += 2;
        return kReadEncodingUTF16BE;
    }
    if (StartsWith(p, n, utf16BEProlog, 4)) return kReadEncodingUTF16BE;
    if (StartsWith(p, n, utf16LEByteMark, 2)) {
        p += 2;
        return kReadEncodingUTF16LE;
    }
    if (StartsWith(p, n, utf16LEProlog, 4)) return kReadEncodingUTF16LE;
    if (StartsWith(p, n, utf16BEFragment, 2)) return kReadEncodingUTF16BE;
    if (StartsWith(p, n, utf16LEFragment, 2)) return kReadEncodingUTF16LE;
    // Zero bytes pass this test too, so it has to come after the UTF-16 patterns: 3C 00 3F would
    // otherwise count as UTF-8.
    if (n >= 3 && p[0] < 0x80 && p[1] < 0x80 && p[2] < 0x80) return kReadEncodingUTF8;
    return kReadEncodingUnknown;
}

// Binds the decoder once, so that reading needs no switch per character. For an encoding without a
// decoder it returns false and leaves mpReadChar unset, so such a stream must not be read;
// mEncoding is stored even then, and the buffer functions test it.
bool XmlReader::InputStream::SetEncoding(ReadEncoding encoding) {
    mEncoding = encoding;
    switch (encoding) {
        case kReadEncodingUTF8:
            mpReadChar = &InputStream::ReadCharUTF8;
            break;
        case kReadEncodingUTF16LE:
            mpReadChar = &InputStream::ReadCharUTF16LE;
            break;
        case kReadEncodingUTF16BE:
            mpReadChar = &InputStream::ReadCharUTF16BE;
            break;
        default:
            return false;
    }
    mFastUTF8 = encoding == kReadEncodingUTF8;
    return true;
}

XmlReader::InputStream* XmlReader::CreateStreamFromBuffer(const void* data, size_t size, ReadEncoding encoding,
                                                          const char* sourceName, bool copy, ReadEncoding fallback) {
    if (!data) size = 0;
    InputStream* s = static_cast<InputStream*>(
        Internal::AllocateTagged(mpAllocator, sizeof(InputStream), "QelXml/XmlReader/InputStream"));
    if (!s) return nullptr;
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    uint8_t* bytes = static_cast<uint8_t*>(const_cast<void*>(data));
    // An empty input still asks for one byte, so a null result can only mean that memory ran out.
    if (copy) {
        bytes = static_cast<uint8_t*>(
            Internal::AllocateTagged(mpAllocator, size ? size : 1, "QelXml/XmlReader/InputStream/Buffer"));
        if (!bytes) {
            Internal::FreeTagged(s);
            return nullptr;
        }
        if (size) std::memcpy(bytes, data, size);
        s->mOwnsBuffer = true;
    }
    s->mpBufferBegin = s->mpBufferPosition = bytes;
    s->mpBufferEnd = s->mpBufferCapacityEnd = bytes + size;
    // The pointer is kept as given, so the name must stay valid for as long as the stream is
    // linked.
    s->mpSourceName = sourceName;
    // Starting at -1, the offset ends on the last byte of the character just read: 0 after a
    // one-byte character, 2 after a three-byte one.
    s->mByteOffset = -1;
    s->mPendingChar = -1;
    s->mSerial = ++mNextStreamSerial;
    if (encoding == kReadEncodingUnknown) {
        const uint8_t* p = s->mpBufferPosition;
        encoding = DetectEncoding(p, s->mpBufferEnd);
        s->mpBufferPosition = const_cast<uint8_t*>(p);
        // Used only when detection found nothing. The callers pass the encoding of a stream
        // already in the chain, or UTF-8 if there is none.
        if (encoding == kReadEncodingUnknown) encoding = fallback;
    }
    if (!s->SetEncoding(encoding)) s->mEncoding = encoding;
    return s;
}

void XmlReader::FreeStream(InputStream* s) {
    if (s->mOwnsBuffer) Internal::FreeTagged(const_cast<uint8_t*>(s->mpBufferBegin));
    if (s->mpStream) s->mpStream->Release();
    Internal::FreeTagged(s);
}

void XmlReader::LinkOnTop(InputStream* s) {
    // The look-ahead already read from the stream below comes back once the new stream has ended.
    if (mpInputStream && mChar >= 0) {
        mpInputStream->mPendingChar = mChar;
        mpInputStream->mFastUTF8 = false;
    }
    s->mpNext = mpInputStream;
    mpInputStream = s;
    // A stream without a name leaves the reported position in the source around it, unless there
    // is none.
    if (s->mpSourceName || !mpPositionStream) mpPositionStream = s;
    ++mInputStreamCount;
    // An empty stream is already popped by this read, which brings back the look-ahead saved
    // above, so s must not be used after it.
    ReadChar();
}

bool XmlReader::PushInputStream(IO::IStream* stream, ReadEncoding encoding, const char* sourceName, int bufferSize) {
    if (mInputStreamCount >= kMaxInputStreams) {
        Fatal(kErrorRecursionDepth);
        return false;
    }
    if (!stream) {
        Fatal(kErrorRead);
        return false;
    }
    if (bufferSize <= 0) bufferSize = static_cast<int>(mTokenBuffer.GetBlockSize());
    // FillBuffer cannot hold more than the capacity, so with a smaller buffer a four-byte
    // character would never be complete.
    if (bufferSize < kMinStreamBuffer) bufferSize = kMinStreamBuffer;
    InputStream* s = static_cast<InputStream*>(
        Internal::AllocateTagged(mpAllocator, sizeof(InputStream), "QelXml/XmlReader/InputStream"));
    uint8_t* buffer = s ? static_cast<uint8_t*>(Internal::AllocateTagged(mpAllocator, static_cast<size_t>(bufferSize),
                                                                         "QelXml/XmlReader/InputStream/Buffer"))
                        : nullptr;
    if (!buffer) {
        Internal::FreeTagged(s);
        Fatal(kErrorOutOfMemory);
        return false;
    }
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    // The reference is taken only after both allocations succeeded, so the failure path above
    // needs no Release; from here on FreeStream undoes everything.
    stream->AddRef();
    s->mpStream = stream;
    s->mpBufferBegin = s->mpBufferPosition = s->mpBufferEnd = buffer;
    s->mpBufferCapacityEnd = buffer + bufferSize;
    s->mOwnsBuffer = true;
    s->mpSourceName = sourceName;
    s->mByteOffset = -1;
    s->mPendingChar = -1;
    s->mSerial = ++mNextStreamSerial;
    // Detection needs the first four bytes, which a stream may hand out in several reads.
    while (s->mpBufferEnd - s->mpBufferBegin < 4 && s->FillBuffer()) {
    }
    // A stream has no fallback, unlike a buffer: if the start is not recognised, the push fails
    // with kErrorUnknownEncoding. With an encoding named by the caller, nothing is detected or
    // skipped.
    if (encoding == kReadEncodingUnknown) {
        const uint8_t* p = s->mpBufferPosition;
        encoding = DetectEncoding(p, s->mpBufferEnd);
        s->mpBufferPosition = const_cast<uint8_t*>(p);
    }
    if (!s->SetEncoding(encoding)) {
        FreeStream(s);
        Fatal(kErrorUnknownEncoding);
        return false;
    }
    LinkOnTop(s);
    return true;
}

bool XmlReader::PushInputBuffer(const void* data, size_t size, ReadEncoding encoding, const char* sourceName,
                                bool copy) {
    if (mInputStreamCount >= kMaxInputStreams) {
        Fatal(kErrorRecursionDepth);
        return false;
    }
    InputStream* s = CreateStreamFromBuffer(data, size, encoding, sourceName, copy,
                                            mpInputStream ? mpInputStream->mEncoding : kReadEncodingUTF8);
    if (!s) {
        Fatal(kErrorOutOfMemory);
        return false;
    }
    // CreateStreamFromBuffer returns a stream even when its encoding has no decoder, so it is
    // turned away here, before LinkOnTop reads through an unset mpReadChar.
    if (s->mEncoding < kReadEncodingUTF8 || s->mEncoding > kReadEncodingUTF16BE) {
        FreeStream(s);
        Fatal(kErrorUnknownEncoding);
        return false;
    }
    LinkOnTop(s);
    return true;
}

// The new input goes to the far end of the chain and is read once the streams before it have
// ended.
bool XmlReader::AppendInputBuffer(const void* data, size_t size, ReadEncoding encoding, const char* sourceName,
                                  bool copy) {
    InputStream* bottom = mpInputStream;
    while (bottom && bottom->mpNext) bottom = bottom->mpNext;
    InputStream* s =
        CreateStreamFromBuffer(data, size, encoding, sourceName, copy, bottom ? bottom->mEncoding : kReadEncodingUTF8);
    if (!s) {
        Fatal(kErrorOutOfMemory);
        return false;
    }
    if (s->mEncoding < kReadEncodingUTF8 || s->mEncoding > kReadEncodingUTF16BE) {
        FreeStream(s);
        Fatal(kErrorUnknownEncoding);
        return false;
    }
    if (bottom) {
        // No ReadChar on this path: mChar belongs to the stream on top, and reading on would lose
        // it.
        bottom->mpNext = s;
        if (!mpPositionStream) mpPositionStream = s;
        return true;
    }
    mpInputStream = s;
    if (!mpPositionStream) mpPositionStream = s;
    ReadChar();
    return true;
}

void XmlReader::PopInputStream() {
    InputStream* s = mpInputStream;
    if (!s) return;
    mpInputStream = s->mpNext;
    FreeStream(s);
    if (mInputStreamCount > 0) --mInputStreamCount;
    // Recomputed because mpPositionStream may have pointed to the stream just freed.
    UpdatePositionStream();
}

// Picks the named stream nearest the top or, if none has a name, the bottom one; null when the
// chain is empty.
void XmlReader::UpdatePositionStream() {
    mpPositionStream = nullptr;
    for (InputStream* s = mpInputStream; s; s = s->mpNext) {
        if (s->mpSourceName) {
            mpPositionStream = s;
            return;
        }
        if (!s->mpNext) mpPositionStream = s;
    }
}

const char* XmlReader::GetSourcePath() const {
    for (InputStream* s = mpInputStream; s; s = s->mpNext)
        if (s->mpSourceName) return s->mpSourceName;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Decoding

bool XmlReader::InputStream::FillBuffer() {
    // Memory inputs have no mpStream: their bytes are all there from the start, so their end is
    // final.
    if (!mpStream) return false;
    // Bytes of a character cut by the end of the buffer stay in front of the new data.
    const size_t left = static_cast<size_t>(mpBufferEnd - mpBufferPosition);
    uint8_t* begin = const_cast<uint8_t*>(mpBufferBegin);
    if (left && mpBufferPosition != begin) std::memmove(begin, mpBufferPosition, left);
    // The data may have moved, so pointers into the buffer taken before the call no longer hold;
    // callers start again from mpBufferPosition.
    mpBufferPosition = begin;
    mpBufferEnd = begin + left;
    const size_t room = static_cast<size_t>(mpBufferCapacityEnd - mpBufferEnd);
    if (!room) return false;
    const IO::size_type got = mpStream->Read(const_cast<uint8_t*>(mpBufferEnd), static_cast<IO::size_type>(room));
    if (got == IO::kSizeError || got == 0 || got > room) return false;
    mpBufferEnd += got;
    return true;
}

// One fill may bring fewer bytes than are missing, hence the loop. On false, the bytes that did
// arrive stay unread, so the caller can tell a plain end from a character cut short.
bool XmlReader::InputStream::Ensure(size_t n) {
    while (static_cast<size_t>(mpBufferEnd - mpBufferPosition) < n)
        if (!FillBuffer()) return static_cast<size_t>(mpBufferEnd - mpBufferPosition) >= n;
    return true;
}

int32_t XmlReader::InputStream::ReadCharUTF8() {
    if (mpBufferPosition >= mpBufferEnd && !Ensure(1)) return kEnd;
    const uint8_t lead = *mpBufferPosition;
    if (lead < 0x80) {
        ++mpBufferPosition;
        mCharBytes = 1;
        return lead;
    }
    const uint32_t length = utf8lengthTable[lead];
    if (length == 0) {
        ++mpBufferPosition;
        mCharBytes = 1;
        return kInvalid;
    }
    // The result is not needed, as the loop below checks what is there first: E2 41 at the end of
    // input is invalid, while E2 82 is incomplete.
    Ensure(length);
    const size_t available = static_cast<size_t>(mpBufferEnd - mpBufferPosition);
    uint32_t value = lead;
    for (uint32_t i = 1; i < length; ++i) {
        if (i >= available) return kIncomplete;
        const uint8_t b = mpBufferPosition[i];
        if ((b & 0xC0) != 0x80) return kInvalid;
        // The marker bits are added in and taken off later in one subtraction: C3 A9 gives 195 *
        // 64 + 169 = 12649, and less 192 * 64 + 128 = 12416 that leaves 233, U+00E9.
        value = value * 64 + b;
    }
    value -= utf8DecodingOffsetTable[length];
    mpBufferPosition += length;
    mCharBytes = static_cast<int32_t>(length);
    // Overlong forms, values above U+10FFFF and encoded surrogates are no characters.
    if (value < utf8MinimumValueTable[length] || value >= utf8MaximumValueTable[length] || IsSurrogate(value))
        return kInvalid;
    return static_cast<int32_t>(value);
}

int32_t XmlReader::InputStream::ReadCharUTF16(bool bigEndian) {
    if (!Ensure(2)) return mpBufferEnd == mpBufferPosition ? kEnd : kIncomplete;
    // Reads through mpBufferPosition on each call, so it stays right after Ensure(4) has moved the
    // data.
    auto unit = [&](size_t at) {
        const uint8_t* p = mpBufferPosition + at;
        return bigEndian ? static_cast<uint32_t>(p[0] << 8 | p[1]) : static_cast<uint32_t>(p[1] << 8 | p[0]);
    };
    const uint32_t first = unit(0);
    if (!IsSurrogate(first)) {
        mpBufferPosition += 2;
        mCharBytes = 2;
        return static_cast<int32_t>(first);
    }
    if (first >= 0xDC00) return kInvalid;
    if (!Ensure(4)) return kIncomplete;
    const uint32_t second = unit(2);
    // A high surrogate pairs only with a low one; anything else would swallow the next character.
    if (second < 0xDC00 || second > 0xDFFF) return kInvalid;
    mpBufferPosition += 4;
    mCharBytes = 4;
    // The constant is 0xD800 * 1024 + 0xDC00 - 0x10000, so one subtraction strips both surrogate
    // bases and adds the 0x10000 offset: D83D DE00 gives 0x361D200 - 0x35FDC00 = 0x1F600.
    return static_cast<int32_t>(first * 1024 + second - 0x35FDC00);
}

int32_t XmlReader::InputStream::ReadCharUTF16LE() {
    return ReadCharUTF16(false);
}

int32_t XmlReader::InputStream::ReadCharUTF16BE() {
    return ReadCharUTF16(true);
}

// Turns "\r\n" and a lone "\r" into a single "\n" and keeps the position. mLine and mColumn belong
// to the character returned, mNextLine and mNextColumn to the one after it; both pairs count from
// zero.
int32_t XmlReader::InputStream::ReadChar() {
    if (mPendingChar >= 0) {
        // Its position is still the stream's current one.
        const int32_t c = mPendingChar;
        mPendingChar = -1;
        mFastUTF8 = mEncoding == kReadEncodingUTF8;
        return c;
    }
    for (;;) {
        mCharBytes = 0;
        const int32_t c = (this->*mpReadChar)();
        mByteOffset += mCharBytes;
        if (c >= 0 && !IsXmlChar(static_cast<uint32_t>(c))) return kInvalid;
        // The second half of a "\r\n": "a\r\nb" yields a, "\n", b with one line step. mPrevChar
        // becomes "\n", so a further "\n" counts as a new line.
        if (c == '\n' && mPrevChar == '\r') {
            mPrevChar = '\n';
            continue;
        }
        mLine = mNextLine;
        mColumn = mNextColumn;
        if (c == '\n' || c == '\r') {
            ++mNextLine;
            mNextColumn = 0;
            mPrevChar = c;
            return '\n';
        }
        ++mNextColumn;
        mPrevChar = c;
        return c;
    }
}

// An ended stream gives way to the one below within the same call, so a token may run on from one
// stream into the next; callers see kEnd only once the chain is empty.
void XmlReader::ReadCharSlow() {
    while (InputStream* s = mpInputStream) {
        const int32_t c = s->ReadChar();
        if (c >= 0) {
            mChar = c;
            return;
        }
        // After a decoding error mChar stays negative and the stream stays linked, so Fatal can
        // still name its source.
        mChar = c;
        switch (c) {
            case kEnd:
                PopInputStream();
                continue;
            case kInvalid:
                Fatal(kErrorInvalidEncodedChar);
                return;
            case kIncomplete:
                Fatal(kErrorIncompleteEncodedChar);
                return;
            case kReadFailed:
                Fatal(kErrorRead);
                return;
            default:
                Fatal(kErrorInternal);
                return;
        }
    }
    mChar = kEnd;
}

// Reports whether anything was skipped, so callers can insist on white space where it is required.
bool XmlReader::SkipWS() {
    bool skipped = false;
    while (IsWS(mChar)) {
        ReadChar();
        skipped = true;
    }
    return skipped;
}

}  // namespace XML
}  // namespace Qel
