// The node stream: Read and Skip, and the scanners of text, CDATA sections, tags, comments, processing
// instructions, the XML declaration and DTD declarations.
#include <array>
#include <cstring>

#include "io/xml/XmlReader.h"

namespace Qel {
namespace XML {

namespace {

// Tokenizer states.
constexpr int32_t kStateBetweenNodes = 0;
constexpr int32_t kStateText = 1;
// The state outlasts a Read. ScanText consumes the "<" that ends a text and leaves this state
// behind, so the next Read starts at the character after it.
constexpr int32_t kStateMarkup = 2;
constexpr int32_t kStateCDATA = 3;
// ScanText returned the text in front of an entity reference. The next Read reports the reference
// from mpPendingEntityName and consumes no input for it.
constexpr int32_t kStateEntityPending = 4;

// Bytes that a run of plain ASCII may copy straight from a UTF-8 buffer in each context: everything below 0x80
// except line breaks (they are folded and counted), the other control characters but tab (they are refused) and
// what ends or interrupts the run.
constexpr std::array<uint8_t, 256> RunTable(const char* stops, bool nameChars = false) {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 0x80; ++c) {
        if (nameChars) {
            // These are the ASCII characters allowed inside a name. Digits, "." and "-" may not
            // begin one, which is why ParseName tests the first character with IsNameStartChar
            // instead of this table.
            t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
                   c == '.' || c == '-';
            continue;
        }
        t[c] = c >= 0x20 || c == '\t';
        for (const char* s = stops; *s; ++s)
            if (c == static_cast<unsigned char>(*s)) t[c] = 0;
    }
    return t;
}

constexpr auto kTextRun = RunTable("<&");
constexpr auto kAttributeRunDouble = RunTable("\"&");
constexpr auto kAttributeRunSingle = RunTable("'&");
constexpr auto kCommentRun = RunTable("-");
constexpr auto kCDATARun = RunTable("]");
constexpr auto kNameRun = RunTable("", true);
// Zero bytes end processing-instruction data with an error, so they are not copied either.
constexpr std::array<uint8_t, 256> PIRunTable() {
    auto t = RunTable("?");
    t[0] = 0;
    return t;
}
constexpr auto kPIRun = PIRunTable();

const char kEmpty[] = "";

struct Keyword {
    const char* mText;
    XmlReader::NodeType mType;
};
constexpr Keyword kDeclarations[] = {
    {"DOCTYPE", XmlReader::kDocTypeDecl}, {"ENTITY", XmlReader::kEntityDecl},     {"ELEMENT", XmlReader::kElementDecl},
    {"ATTLIST", XmlReader::kAttListDecl}, {"NOTATION", XmlReader::kNotationDecl},
};

// Copies at most 15 bytes, never cutting a UTF-8 sequence.
void CopyField(char (&field)[16], const char* value) {
    size_t n = std::strlen(value);
    if (n > 15) {
        // value[n] is the first byte left out. If it is a continuation byte, the cut falls inside
        // a sequence and moves back to its lead byte. With a two-byte character at bytes 14 and
        // 15, n goes from 15 to 14 and the whole character is dropped.
        n = 15;
        while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(field, value, n);
    field[n] = 0;
}

}  // namespace

// For tags the value is the name itself, because ParseTag hands the same string to SetNode twice.
// A processing instruction without data still has a value, of length 0.
bool XmlReader::HasValue() const {
    switch (mNodeType) {
        case kElement:
        case kEndElement:
        case kComment:
        case kCharacterData:
        case kProcessingInstruction:
        case kDocTypeDecl:
        case kEntityDecl:
        case kElementDecl:
        case kAttListDecl:
        case kNotationDecl:
            return true;
        default:
            return false;
    }
}

// For "a:b" the result points at "b" inside the same string, so it lives no longer than mpName. A
// name without a colon is returned whole, and node types other than tags give null.
const char* XmlReader::GetLocalName() const {
    if ((mNodeType != kElement && mNodeType != kEndElement) || !mpName) return nullptr;
    const char* colon = std::strchr(mpName, ':');
    return colon ? colon + 1 : mpName;
}

// Names and values alternate in mpAttributes, so attribute 1 has its name in entry 2 and its value
// in entry 3. An index out of range gives null.
const char* XmlReader::GetAttributeName(int index) const {
    return index >= 0 && index < GetAttributeCount() ? mpAttributes[2 * index] : nullptr;
}

const char* XmlReader::GetAttributeLocalName(int index) const {
    const char* name = GetAttributeName(index);
    if (!name) return nullptr;
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

const char* XmlReader::GetAttributeValue(int index) const {
    return index >= 0 && index < GetAttributeCount() ? mpAttributes[2 * index + 1] : nullptr;
}

// Compares the full name, prefix included, and returns the first match. Namespace declarations are
// not found here, since ParseAttribute passes them to PushNamespace instead of the list.
const char* XmlReader::GetAttributeValue(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < GetAttributeCount(); ++i)
        if (std::strcmp(mpAttributes[2 * i], name) == 0) return mpAttributes[2 * i + 1];
    return nullptr;
}

// Stores the pointers without copying the text, so the strings must outlive the node.
// mIsEmptyElement and mIsCDATA are left alone; the scanners set them themselves.
void XmlReader::SetNode(NodeType type, const char* name, const char* value, int valueLength) {
    mNodeType = type;
    mpName = name;
    mpValue = value;
    mValueLength = valueLength;
}

// Adds one string, not a pair: tags and the XML declaration call it twice per attribute, DTD
// declarations once per word. The capacity goes 16, 32, 64 and so on. The old array is released
// only after the new one is filled, so a failed allocation leaves the list intact.
bool XmlReader::AppendAttribute(const char* text) {
    if (mAttributeCount == mAttributeCapacity) {
        const int32_t capacity = mAttributeCapacity ? mAttributeCapacity * 2 : 16;
        const char** grown = static_cast<const char**>(Internal::AllocateTagged(
            mpAllocator, sizeof(const char*) * static_cast<size_t>(capacity), "QelXml/XmlReader/Attributes"));
        if (!grown) {
            Fatal(kErrorOutOfMemory);
            return false;
        }
        if (mAttributeCount) std::memcpy(grown, mpAttributes, sizeof(const char*) * mAttributeCount);
        Internal::FreeTagged(mpAttributes);
        mpAttributes = grown;
        mAttributeCapacity = capacity;
    }
    mpAttributes[mAttributeCount++] = text;
    return true;
}

// Closes the token that the append calls have built up. Their outcome is not checked where they
// are made, so a lack of memory surfaces here: Fatal is called and the result is null. The length
// has to be taken before the token is closed.
const char* XmlReader::FinishToken(int* length) {
    const size_t n = mTokenBuffer.TokenLength();
    const char* text = mTokenBuffer.FinishToken();
    if (mTokenBuffer.Failed()) {
        Fatal(kErrorOutOfMemory);
        return nullptr;
    }
    if (length) *length = static_cast<int>(n);
    return text;
}

// Appends mChar, then as many following bytes as the table admits, and leaves the first character
// behind them in mChar. The caller must already have accepted mChar and ruled out the end of
// input, where it is negative and would pass the test for ASCII. With kTextRun, mChar "a" and
// "bc<" in the buffer, the token gains "abc" and mChar becomes "<".
void XmlReader::AppendRun(const uint8_t* table) {
    if (mChar < 0x80)
        mTokenBuffer.AppendByte(static_cast<char>(mChar));
    else
        mTokenBuffer.AppendEncodedChar(mChar);
    InputStream* s = mpInputStream;
    // The bytes can be copied undecoded only when the stream permits it. Otherwise a call handles
    // a single character, and the loops of the callers do the rest.
    if (s && s->mFastUTF8) {
        const uint8_t* p = s->mpBufferPosition;
        const uint8_t* q = p;
        const uint8_t* end = s->mpBufferEnd;
        while (q < end && table[*q]) ++q;
        if (q != p) {
            const int32_t n = static_cast<int32_t>(q - p);
            mTokenBuffer.AppendBytes(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
            s->mpBufferPosition = q;
            s->mByteOffset += n;
            // Brings the stream to where it would be had the bytes been read singly. A run holds
            // no line break, so it lies wholly on mNextLine, even if mChar before it was one. With
            // mNextColumn 5 and n 3 the bytes fill columns 5 to 7: mColumn becomes 7 and
            // mNextColumn 8.
            s->mLine = s->mNextLine;
            s->mColumn = s->mNextColumn + n - 1;
            s->mNextColumn += n;
            s->mPrevChar = q[-1];
            s->mCharBytes = 1;
        }
    }
    ReadChar();
}

// Notes where the coming node starts, for which mChar has already been read. The byte offset
// therefore goes back to the first byte of that character: with mByteOffset 10 and mCharBytes 3 it
// is 8.
void XmlReader::RecordPosition() {
    const InputStream* s = mpPositionStream;
    if (!s) return;
    mLine = s->mLine;
    mColumn = s->mColumn;
    mByteOffset = s->mByteOffset + 1 - s->mCharBytes;
    // The scan starts behind "<" after text, and behind "<![CDATA[" inside a section.
    const int32_t back = mTokenizerState == kStateMarkup ? 1 : mTokenizerState == kStateCDATA ? 9 : 0;
    mColumn -= back;
    // The characters stepped back over are ASCII, one byte each in UTF-8 and two in the other
    // encodings. Behind "<![CDATA[" that makes 9 or 18 bytes.
    mByteOffset -= back * (s->mEncoding == kReadEncodingUTF8 ? 1 : 2);
}

// ---------------------------------------------------------------------------------------------------------
// Read

bool XmlReader::Read() {
    if (mResultCode != kSuccess) return false;
    // The depth rises only when the reader leaves the start tag, while ParseTag lowers it before
    // the end tag is reported. Both tags of an element thus show the same depth: for a root
    // element 0, with its content at 1.
    if (mNodeType == kElement && !mIsEmptyElement) ++mDepth;
    if (mNodeType == kEndElement || (mNodeType == kElement && mIsEmptyElement)) {
        // The scope ends one Read late, so the declarations of an element still hold while its end
        // tag, or its empty tag, is the current node.
        EndNamespaceScope();
    } else if (mpPendingEntityName) {
        if (mTokenizerState == kStateEntityPending) {
            mTokenizerState = kStateBetweenNodes;
            mIsEmptyElement = false;
            ClearAttributes();
            SetNode(kEntityRef, mpPendingEntityName, nullptr, 0);
            return true;
        }
        // The name was the current node's until now, so it can be released only on the Read after
        // the one that reported it.
        Internal::FreeTagged(mpPendingEntityName);
        mpPendingEntityName = nullptr;
    }
    mpDocTypeName = mpSystemId = mpPublicId = nullptr;
    return Scan();
}

// Runs the state machine until a node is complete, the input ends or an error occurs. False stands
// for both of the latter, and mResultCode tells them apart. newRecord is set again when markup was
// passed over unreported, so the next node gets its own position and an empty token.
bool XmlReader::Scan() {
    bool newRecord = true;
    for (;;) {
        if (newRecord) {
            RecordPosition();
            mTokenBuffer.RestoreBookmark();
            ClearAttributes();
            mIsEmptyElement = false;
            newRecord = false;
        }
        switch (mTokenizerState) {
            case kStateBetweenNodes: {
                if ((mOptions & kReportDocumentBoundaries) && !mDocumentStartReported) {
                    mDocumentStartReported = true;
                    SetNode(kStartDocument, nullptr, nullptr, 0);
                    return true;
                }
                if (mChar == '<') {
                    ReadChar();
                    // newRecord stays false here, so the recorded position remains that of the
                    // "<".
                    mTokenizerState = kStateMarkup;
                    continue;
                }
                if (mChar == '&') {
                    const RefResult r = ParseEntityOrCharacterRef();
                    if (r == kRefFailed) return false;
                    mNodeSeen = true;
                    if (r == kRefNode) return true;
                    // A reference that yields no node of its own opens a text. The token is not
                    // reset on the way to ScanText, which keeps whatever the reference has put
                    // there.
                    mTokenizerState = kStateText;
                    continue;
                }
                // A negative mChar means either the end of the input or a failed read. The error
                // code has to be looked at first, or a broken document would be reported as
                // complete.
                if (mChar < 0) {
                    if (mResultCode != kSuccess) return false;
                    if ((mOptions & kReportDocumentBoundaries) && !mDocumentEndReported) {
                        mDocumentEndReported = true;
                        SetNode(kEndDocument, nullptr, nullptr, 0);
                        return true;
                    }
                    SetNode(kNone, nullptr, nullptr, 0);
                    return false;
                }
                mTokenizerState = kStateText;
                continue;
            }
            case kStateText:
                return ScanText();
            case kStateMarkup: {
                const ScanResult r = ScanMarkup();
                // Set only after the scan, because ParseProcessingInstruction needs to know
                // whether anything came before the markup it is reading.
                mNodeSeen = true;
                if (r == kScanAgain) {
                    newRecord = true;
                    continue;
                }
                return r == kScanNode;
            }
            case kStateCDATA: {
                const ScanResult r = ScanCDATA();
                if (r == kScanAgain) continue;
                return r == kScanNode;
            }
            // Read turns kStateEntityPending into kStateBetweenNodes before it scans, so that
            // state is not expected here.
            default:
                Fatal(kErrorInternal);
                return false;
        }
    }
}

bool XmlReader::FinishText() {
    int length = 0;
    const char* text = FinishToken(&length);
    if (!text) return false;
    SetNode(kCharacterData, nullptr, text, length);
    mIsCDATA = false;
    mNodeSeen = true;
    return true;
}

// Collects character data up to markup, an entity that has to be reported, or the end of input.
// Resolved references simply continue the same text. The state for the next Read is set before
// FinishText, as the delimiter has already been consumed.
bool XmlReader::ScanText() {
    for (;;) {
        const int32_t c = mChar;
        if (c == '<') {
            ReadChar();
            mTokenizerState = kStateMarkup;
            return FinishText();
        }
        if (c == '&') {
            const RefResult r = ParseEntityOrCharacterRef();
            if (r == kRefFailed) return false;
            if (r == kRefPending) {
                mTokenizerState = kStateEntityPending;
                return FinishText();
            }
            continue;
        }
        if (c < 0) {
            // A text cut short by a read error is not reported. At a regular end the text is
            // returned first, and the next Read finds the end between nodes.
            mTokenizerState = kStateBetweenNodes;
            if (mResultCode != kSuccess) return false;
            return FinishText();
        }
        AppendRun(kTextRun.data());
    }
}

XmlReader::ScanResult XmlReader::ScanCDATA() {
    for (;;) {
        if (mChar == ']') {
            int brackets = 0;
            // Brackets are counted before any is appended, because only the last two before ">"
            // belong to the terminator. For "]]]>" the count is 3 and one "]" goes into the text;
            // for "]]x" both do.
            while (mChar == ']') {
                ++brackets;
                ReadChar();
            }
            if (brackets >= 2 && mChar == '>') {
                for (int i = 2; i < brackets; ++i) mTokenBuffer.AppendByte(']');
                ReadChar();
                if (mTokenBuffer.TokenLength() == 0) {
                    mTokenizerState = kStateBetweenNodes;
                    return kScanAgain;
                }
                int length = 0;
                const char* text = FinishToken(&length);
                if (!text) return kScanFailed;
                SetNode(kCharacterData, nullptr, text, length);
                mIsCDATA = true;
                mNodeSeen = true;
                mTokenizerState = kStateText;
                // Reading past the ">" has already fetched the following character, and that read
                // can fail as well.
                return mResultCode == kSuccess ? kScanNode : kScanFailed;
            }
            for (int i = 0; i < brackets; ++i) mTokenBuffer.AppendByte(']');
            continue;
        }
        if (mChar < 0) {
            Fatal(kErrorUnclosedToken);
            return kScanFailed;
        }
        AppendRun(kCDATARun.data());
    }
}

// Decides by the characters behind "<" which parser takes over. Markup that the options leave out
// is still parsed in full, so its errors count; kScanAgain then sends Scan on to the next node.
XmlReader::ScanResult XmlReader::ScanMarkup() {
    if (mChar == '!') {
        ReadChar();
        if (mChar == '-') {
            ReadChar();
            if (mChar == '-') {
                ReadChar();
                if (!ParseComment()) return kScanFailed;
                return (mOptions & kReportComments) ? kScanNode : kScanAgain;
            }
            // Not a comment: what follows the single "-" is read as a declaration.
        } else if (mChar == '[') {
            ReadChar();
            const char* name = ParseName(nullptr);
            if (!name || std::strcmp(name, "CDATA") != 0 || !SkipChar('[')) {
                Fatal(kErrorInvalidToken);
                return kScanFailed;
            }
            // ParseName has left "CDATA" in the token buffer. It is dropped so that the section's
            // text starts with an empty token.
            mTokenBuffer.RestoreBookmark();
            mTokenizerState = kStateCDATA;
            return kScanAgain;
        }
        if (!ParseDeclaration(false)) return kScanFailed;
        const uint32_t option = mNodeType == kDocTypeDecl ? kReportDocType : kReportDeclarations;
        return (mOptions & option) ? kScanNode : kScanAgain;
    }
    if (mChar == '?') {
        ReadChar();
        if (!ParseProcessingInstruction()) return kScanFailed;
        const uint32_t option = mNodeType == kPrologue ? kReportPrologue : kReportProcessingInstructions;
        return (mOptions & option) ? kScanNode : kScanAgain;
    }
    return ParseTag() ? kScanNode : kScanFailed;
}

// ---------------------------------------------------------------------------------------------------------
// Tags

bool XmlReader::ParseTag() {
    const bool endTag = SkipChar('/');
    // At depth 0 no element is open, so the end tag has nothing to close, and mDepth would become
    // negative below.
    if (endTag && mDepth == 0) {
        Fatal(kErrorInvalidToken);
        return false;
    }
    ClearAttributes();
    mIsEmptyElement = false;
    if (mChar < 0) {
        Fatal(kErrorUnclosedToken);
        return false;
    }
    int length = 0;
    // The name is used again after the attributes are parsed, so a finished token must keep its
    // address while further ones are built.
    const char* name = ParseName(&length);
    if (!name) {
        Fatal(kErrorInvalidToken);
        return false;
    }
    SkipWS();
    if (endTag) {
        if (!SkipChar('>')) {
            Fatal(mChar < 0 ? kErrorUnclosedToken : kErrorSyntax);
            return false;
        }
        SetNode(kEndElement, name, name, length);
        NormalizeNamespaces();
        mTokenizerState = kStateBetweenNodes;
        --mDepth;
        return mResultCode == kSuccess;
    }
    for (;;) {
        if (mChar < 0) {
            Fatal(kErrorUnclosedToken);
            return false;
        }
        if (mChar == '/') {
            ReadChar();
            if (!SkipChar('>')) {
                Fatal(mChar < 0 ? kErrorUnclosedToken : kErrorSyntax);
                return false;
            }
            mIsEmptyElement = true;
            break;
        }
        if (mChar == '>') {
            ReadChar();
            break;
        }
        if (!ParseAttribute()) return false;
        SkipWS();
    }
    const bool empty = mIsEmptyElement;
    SetNode(kElement, name, name, length);
    mIsEmptyElement = empty;
    // Runs after the last attribute, when the namespace declarations of the tag have all been
    // pushed. A prefix may thus be used to the left of its declaration.
    NormalizeNamespaces();
    mTokenizerState = kStateBetweenNodes;
    return mResultCode == kSuccess;
}

bool XmlReader::ParseAttribute() {
    if (!IsNameStartChar(mChar)) {
        Fatal(kErrorInvalidToken);
        return false;
    }
    const char* name = ParseName(nullptr);
    // The first character has been checked, so null can only mean that FinishToken ran out of
    // memory and has already called Fatal.
    if (!name) return false;
    SkipWS();
    if (!SkipChar('=')) {
        Fatal(mChar < 0 ? kErrorUnclosedToken : kErrorSyntax);
        return false;
    }
    SkipWS();
    const int32_t quote = mChar;
    if (quote != '"' && quote != '\'') {
        Fatal(mChar < 0 ? kErrorUnclosedToken : kErrorSyntax);
        return false;
    }
    // Only a quote of the input that opened the value closes it; one from a resolver's text does not.
    const uint32_t serial = mpInputStream ? mpInputStream->mSerial : 0;
    const uint8_t* run = quote == '"' ? kAttributeRunDouble.data() : kAttributeRunSingle.data();
    ReadChar();
    for (;;) {
        if (mChar == quote && mpInputStream && mpInputStream->mSerial == serial) {
            ReadChar();
            break;
        }
        if (mChar == '&') {
            // The reference adds to the value, so results other than failure just continue the
            // loop. A quote that comes from a character reference does not end the value here, as
            // mChar is compared only after the reference is consumed.
            if (ParseEntityOrCharacterRef() == kRefFailed) return false;
            continue;
        }
        if (mChar < 0) {
            Fatal(kErrorUnclosedToken);
            return false;
        }
        AppendRun(run);
    }
    const char* value = FinishToken(nullptr);
    if (!value) return false;
    if (std::strncmp(name, "xmlns", 5) == 0) {
        // "xmlns" declares the default namespace under the prefix "", and "xmlns:a" declares "a",
        // which starts at name + 6.
        if (name[5] == 0) return PushNamespace("", value);
        if (name[5] == ':' && name[6]) return PushNamespace(name + 6, value);
        return true;
    }
    return AppendAttribute(name) && AppendAttribute(value);
}

// ---------------------------------------------------------------------------------------------------------
// Comments and processing instructions

bool XmlReader::ParseComment() {
    for (;;) {
        if (mChar < 0) {
            Fatal(kErrorUnclosedToken);
            return false;
        }
        if (mChar == '-') {
            ReadChar();
            // A single "-" is text, and the character behind it is examined afresh by the loop.
            // Two in a row must be followed by ">", so "a-b" is accepted and "a--b" is a syntax
            // error.
            if (mChar != '-') {
                mTokenBuffer.AppendByte('-');
                continue;
            }
            ReadChar();
            if (mChar != '>') {
                Fatal(kErrorSyntax);
                return false;
            }
            ReadChar();
            break;
        }
        AppendRun(kCommentRun.data());
    }
    int length = 0;
    const char* text = FinishToken(&length);
    if (!text) return false;
    SetNode(kComment, nullptr, text, length);
    mTokenizerState = kStateBetweenNodes;
    return true;
}

bool XmlReader::ParseProcessingInstruction() {
    const char* target = ParseName(nullptr);
    if (!target) {
        Fatal(mChar < 0 ? kErrorIncompleteProcessingInstruction : kErrorSyntax);
        return false;
    }
    // "xml" is a declaration only as the very first thing in the document. After a text, even one
    // of white space, or after other markup, it is an ordinary processing instruction.
    const bool declaration = !mNodeSeen && std::strcmp(target, "xml") == 0;
    if (declaration) mStandalone = true;
    if (mChar == '?') {
        ReadChar();
        if (!SkipChar('>')) {
            Fatal(kErrorSyntax);
            return false;
        }
        if (declaration)
            SetNode(kPrologue, nullptr, nullptr, 0);
        else
            SetNode(kProcessingInstruction, target, kEmpty, 0);
        mTokenizerState = kStateBetweenNodes;
        return true;
    }
    if (!SkipWS()) {
        Fatal(kErrorSyntax);
        return false;
    }
    if (declaration) return ParseXmlDeclaration();
    for (;;) {
        if (mChar <= 0) {
            Fatal(kErrorIncompleteProcessingInstruction);
            return false;
        }
        if (mChar == '?') {
            ReadChar();
            if (mChar == '>') {
                ReadChar();
                break;
            }
            mTokenBuffer.AppendByte('?');
            continue;
        }
        AppendRun(kPIRun.data());
    }
    int length = 0;
    const char* data = FinishToken(&length);
    if (!data) return false;
    SetNode(kProcessingInstruction, target, data, length);
    mTokenizerState = kStateBetweenNodes;
    return true;
}

// Keeps the pairs as attributes of the kPrologue node and copies three of them into members, which
// outlast the node. Values are taken literally, without resolving references. Standalone becomes
// false only for "no".
bool XmlReader::ParseXmlDeclaration() {
    ClearAttributes();
    for (;;) {
        SkipWS();
        if (mChar == '?') {
            ReadChar();
            if (!SkipChar('>')) {
                Fatal(mChar < 0 ? kErrorIncompleteProcessingInstruction : kErrorSyntax);
                return false;
            }
            break;
        }
        if (mChar < 0) {
            Fatal(kErrorIncompleteProcessingInstruction);
            return false;
        }
        if (!IsNameStartChar(mChar)) {
            Fatal(kErrorSyntax);
            return false;
        }
        const char* name = ParseName(nullptr);
        if (!name) {
            Fatal(kErrorInvalidToken);
            return false;
        }
        SkipWS();
        if (!SkipChar('=')) {
            Fatal(mChar < 0 ? kErrorIncompleteProcessingInstruction : kErrorSyntax);
            return false;
        }
        SkipWS();
        const int32_t quote = mChar;
        if (quote != '"' && quote != '\'') {
            Fatal(mChar < 0 ? kErrorIncompleteProcessingInstruction : kErrorSyntax);
            return false;
        }
        ReadChar();
        while (mChar != quote) {
            if (mChar < 0) {
                Fatal(kErrorIncompleteProcessingInstruction);
                return false;
            }
            mTokenBuffer.AppendEncodedChar(mChar);
            ReadChar();
        }
        ReadChar();
        const char* value = FinishToken(nullptr);
        if (!value || !AppendAttribute(name) || !AppendAttribute(value)) return false;
        if (std::strcmp(name, "standalone") == 0)
            mStandalone = std::strcmp(value, "no") != 0;
        else if (std::strcmp(name, "version") == 0)
            CopyField(mVersion, value);
        else if (std::strcmp(name, "encoding") == 0)
            CopyField(mEncoding, value);
    }
    SetNode(kPrologue, nullptr, nullptr, 0);
    mTokenizerState = kStateBetweenNodes;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// DTD declarations: recognised and passed over; they define nothing.

bool XmlReader::ParseQuotedWord(bool keep) {
    // The opening quote is the current character on entry, and only the same kind closes the word,
    // so the other kind may appear inside. Without keep the word is checked for its end but stored
    // nowhere.
    const int32_t quote = mChar;
    ReadChar();
    while (mChar != quote) {
        if (mChar <= 0) {
            Fatal(kErrorUnclosedToken);
            return false;
        }
        if (keep) mTokenBuffer.AppendEncodedChar(mChar);
        ReadChar();
    }
    ReadChar();
    if (!keep) return true;
    const char* word = FinishToken(nullptr);
    return word && AppendAttribute(word);
}

// Leaves the character that ends the word in mChar, so ParseDeclaration still sees a closing ">".
bool XmlReader::ParseWord(bool keep) {
    while (!IsWS(mChar) && mChar != '>') {
        if (mChar <= 0) {
            Fatal(kErrorUnclosedToken);
            return false;
        }
        if (keep) mTokenBuffer.AppendEncodedChar(mChar);
        ReadChar();
    }
    if (!keep) return true;
    const char* word = FinishToken(nullptr);
    return word && AppendAttribute(word);
}

// Reads the keyword and then words and quoted strings up to ">". The outer call stores them as
// single list entries, not as pairs. A nested call, made for the internal subset of a DOCTYPE,
// stores none and leaves the node alone, so the outer declaration's entries survive.
bool XmlReader::ParseDeclaration(bool nested) {
    int length = 0;
    const char* keyword = ParseName(&length);
    NodeType type = kNone;
    for (const Keyword& k : kDeclarations)
        if (keyword && std::strcmp(keyword, k.mText) == 0) type = k.mType;
    if (type == kNone) {
        Fatal(kErrorSyntax);
        return false;
    }
    if (!nested) {
        SetNode(type, keyword, keyword, length);
        ClearAttributes();
    }
    for (;;) {
        SkipWS();
        if (mResultCode != kSuccess) return false;
        if (mChar < 0) {
            Fatal(kErrorUnclosedToken);
            return false;
        }
        if (mChar == '>') {
            ReadChar();
            break;
        }
        if (mChar == '"' || mChar == '\'') {
            if (!ParseQuotedWord(!nested)) return false;
            continue;
        }
        if (type == kDocTypeDecl && mChar == '[') {
            // Only the document's own DOCTYPE has an internal subset, so declarations cannot nest deeper.
            if (nested) {
                Fatal(kErrorSyntax);
                return false;
            }
            ReadChar();
            for (;;) {
                SkipWS();
                if (mChar <= 0) {
                    Fatal(kErrorUnclosedToken);
                    return false;
                }
                if (mChar == ']') {
                    ReadChar();
                    break;
                }
                if (mChar == '<') {
                    ReadChar();
                    if (SkipChar('!') && ParseDeclaration(true)) continue;
                    Fatal(kErrorSyntax);
                    return false;
                }
                Fatal(kErrorSyntax);
                return false;
            }
            continue;
        }
        if (!ParseWord(!nested)) return false;
    }
    if (!nested && type == kDocTypeDecl) {
        if (mAttributeCount < 1) {
            Fatal(kErrorSyntax);
            return false;
        }
        mpDocTypeName = mpAttributes[0];
        // With SYSTEM "b" after the name a, the entries are a, SYSTEM and b, so the system
        // identifier is entry 2. PUBLIC needs four entries: the public identifier is entry 2 and
        // the system identifier entry 3.
        if (mAttributeCount >= 2 && std::strcmp(mpAttributes[1], "SYSTEM") == 0) {
            if (mAttributeCount < 3) {
                Fatal(kErrorSyntax);
                return false;
            }
            mpSystemId = mpAttributes[2];
        } else if (mAttributeCount >= 2 && std::strcmp(mpAttributes[1], "PUBLIC") == 0) {
            if (mAttributeCount < 4) {
                Fatal(kErrorSyntax);
                return false;
            }
            mpPublicId = mpAttributes[2];
            mpSystemId = mpAttributes[3];
        }
    }
    mTokenizerState = kStateBetweenNodes;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Skip

bool XmlReader::Skip() {
    // On anything but the start tag of an element with content there is nothing to pass over, so
    // this is a plain Read.
    if (mNodeType != kElement || mIsEmptyElement) return Read();
    const int32_t depth = mDepth;
    for (;;) {
        if (!Read()) return false;
        // The first Read raises mDepth above the saved value, and only the matching end tag brings
        // it back. From a start tag at depth 2 the content is seen at 3 or more and the end tag at
        // 2. One more Read then moves to the node behind the element.
        if (mDepth != depth) continue;
        if (mNodeType == kEndElement) return Read();
        // The loop is not left here; the next Read returns false once mResultCode is no longer
        // kSuccess.
        Fatal(kErrorInternal);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Names

const char* XmlReader::ParseName(int* length) {
    // Null without an error code means that no name starts here, and nothing has been consumed;
    // the caller chooses the error.
    if (!IsNameStartChar(mChar)) return nullptr;
    AppendRun(kNameRun.data());
    // A run stops at a non-ASCII character, which is tested on its own before the copying resumes.
    // A negative mChar is mapped to entry 0, which is not a name character, so the end of input
    // ends the name.
    while (mChar >= 0x80 ? IsNameChar(mChar) : kNameRun[static_cast<size_t>(mChar < 0 ? 0 : mChar)] != 0)
        AppendRun(kNameRun.data());
    return FinishToken(length);
}

}  // namespace XML
}  // namespace Qel
