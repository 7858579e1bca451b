// XmlReader: a pull reader of XML 1.0 text that returns one node per Read. Input is a chain of byte streams and
// memory buffers in UTF-8, UTF-16LE or UTF-16BE (detected from the first bytes when not given), folded to line
// feeds and counted in lines and columns. Nodes are elements with their attributes, end tags, character data,
// and on request comments, processing instructions, the XML declaration, DTD declarations, undefined entity
// references and the document's start and end.
//
// The reader is lenient where that costs a well-formed document nothing. It accepts, without an error:
//  - end tags that do not match their start tags (it counts depth, it keeps no names), and elements still open
//    when the input ends (the normal end, result 0);
//  - no root element, several top-level elements, and text at the top level;
//  - an attribute name repeated in one tag (each pair is listed, in document order), attributes with no white
//    space between them (a='1'b='2'), and "<" in attribute values;
//  - an XML declaration anywhere: before any other node it is the declaration (its pseudo-attributes listed
//    whatever their names, any standalone value but "no" meaning yes, the declared encoding never changing the
//    decoder); later, a target "xml" is an ordinary processing instruction;
//  - DTD declarations (ENTITY, ELEMENT, ATTLIST, NOTATION, DOCTYPE) anywhere, inside elements too, skipped or
//    reported, never interpreted;
//  - "]]>" in character data, which is text like any other.
// What it refuses ends reading with a result code (upper 16 bits 0x2A7C); the first error stays until Reset, and the
// node position (GetLineNumber, GetColumnNumber, zero-based) then names the node that failed. Every error also
// writes one line through the XML log (XmlLog.h).
//
// Entities: the five predefined ones and those the client defines; replacement texts are inserted literally,
// never parsed. Declarations of a document's DTD are skipped: they define nothing and no SYSTEM or PUBLIC
// identifier is ever fetched, so an unknown reference ends reading with kErrorUndefinedEntity (or becomes an
// entity-reference node with kReportUndefinedEntities).
//
// Every text the reader returns lives in its token buffer and stays valid until the next Read, Skip or Reset.
// Reading allocates nothing per node in the common case. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/streams/Stream.h"
#include "io/xml/XmlAllocator.h"
#include "io/xml/XmlTokenBuffer.h"

namespace Qel {
namespace XML {

class XmlReader {
public:
    enum ResultCode : uint32_t {
        kSuccess = 0,
        kErrorInternal = 0x2A7C0001,
        kErrorRead = 0x2A7C0002,
        kErrorOutOfMemory = 0x2A7C0003,
        kErrorUnknownEncoding = 0x2A7C0004,
        kErrorInvalidEncodedChar = 0x2A7C0005,
        kErrorIncompleteEncodedChar = 0x2A7C0006,
        kErrorRecursionDepth = 0x2A7C0007,
        kErrorSyntax = 0x2A7C0008,
        kErrorInvalidToken = 0x2A7C0009,
        kErrorUnclosedToken = 0x2A7C000A,
        kErrorUndefinedEntity = 0x2A7C000B,
        kErrorBadCharRef = 0x2A7C000C,
        kErrorMissingSemicolon = 0x2A7C000D,
        kErrorEntityDefinitionTooLate = 0x2A7C000E,
        kErrorIncompleteProcessingInstruction = 0x2A7C000F,
    };

    enum ReadEncoding : int32_t {
        kReadEncodingUnknown = 0,
        kReadEncodingUTF8 = 1,
        kReadEncodingUTF16LE = 2,
        kReadEncodingUTF16BE = 3,
    };

    enum NodeType : int32_t {
        kNone = 0,
        kStartDocument = 1,
        kEndDocument = 2,
        kElement = 3,
        kEndElement = 4,
        kComment = 5,
        kCharacterData = 6,
        kProcessingInstruction = 7,
        kPrologue = 8,
        kEntityRef = 9,
        kDocTypeDecl = 10,
        kEntityDecl = 11,
        kElementDecl = 12,
        kAttListDecl = 13,
        kNotationDecl = 14,
    };

    // Option bits: a set bit makes Read return that kind of node, a clear one skips it silently.
    enum Options : uint32_t {
        kReportComments = 0x01,
        kReportProcessingInstructions = 0x02,
        kReportDocType = 0x04,
        kReportDocumentBoundaries = 0x08,
        kReportPrologue = 0x10,
        kReportDeclarations = 0x20,
        kReportUndefinedEntities = 0x80,
    };

    // Called with an entity that is neither predefined nor defined. Returning true accepts the reference: text
    // the resolver appends to the token does not survive, but an input buffer it pushes is read next, in place
    // of the reference.
    using EntityResolver = bool (*)(XmlReader* reader, const char* name, void* context);

    static constexpr int kMaxInputStreams = 16;

    // Null takes the default allocator; a block size of 0 means 4096 bytes (token blocks and stream buffers).
    explicit XmlReader(Allocator::ICoreAllocator* allocator = nullptr, unsigned blockSize = 0);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Later allocations come from this allocator (none at all with null); what is held goes back where it came
    // from.
    void SetAllocator(Allocator::ICoreAllocator* allocator);
    Allocator::ICoreAllocator* GetAllocator() const { return mpAllocator; }

    // Back to the state after construction, keeping the options and the entity resolver.
    void Reset();

    // Input. The stream gets a reference for as long as it is read (the caller keeps its own). A memory buffer
    // is read in place unless copy is true; in place, the bytes must outlive the reading. The source name is
    // not copied. Each returns false, with the code recorded, when nothing was pushed.
    bool PushInputStream(IO::IStream* stream, ReadEncoding encoding = kReadEncodingUnknown,
                         const char* sourceName = nullptr, int bufferSize = 0);
    bool PushInputBuffer(const void* data, size_t size, ReadEncoding encoding = kReadEncodingUnknown,
                         const char* sourceName = nullptr, bool copy = false);
    // Read after everything already in the chain; does not count towards the 16 pushed streams.
    bool AppendInputBuffer(const void* data, size_t size, ReadEncoding encoding = kReadEncodingUnknown,
                           const char* sourceName = nullptr, bool copy = false);
    void PopInputStream();
    const char* GetSourcePath() const;

    // The encoding named by the first bytes, moving the pointer past a byte-order mark; 0 when none is.
    static ReadEncoding DetectEncoding(const uint8_t*& p, const uint8_t* end);

    // Records the code unless one is recorded already.
    void Fatal(ResultCode code);
    ResultCode GetResultCode() const { return mResultCode; }

    void SetOptions(uint32_t options) { mOptions = options; }
    uint32_t GetOptions() const { return mOptions; }

    // The next node: false at the end of the input (result 0) or on an error (the result says which).
    bool Read();
    // Past the whole element when the current node is a start tag that is not empty; else as Read.
    bool Skip();

    NodeType GetNodeType() const { return mNodeType; }
    // Open elements around the node: 0 for a root element, one more for its content.
    int GetDepth() const { return mDepth; }
    bool IsEmptyElement() const { return mNodeType == kElement && mIsEmptyElement; }
    // Character data that came from a CDATA section.
    bool IsCDATA() const { return mNodeType == kCharacterData && mIsCDATA; }

    // Elements: the qualified name after namespace aliasing; processing instructions: the target; entity
    // references: the entity; declarations: the keyword. Null for other nodes.
    const char* GetName() const { return mpName; }
    const char* GetLocalName() const;
    // Elements and end tags: the name as written; text, comments, processing-instruction data, declarations.
    const char* GetValue() const { return HasValue() ? mpValue : nullptr; }
    int GetValueLength() const { return HasValue() ? mValueLength : 0; }
    bool HasValue() const;

    // Attributes of an element or pseudo-attributes of the XML declaration, in document order.
    int GetAttributeCount() const { return mAttributeCount / 2; }
    const char* GetAttributeName(int index) const;
    const char* GetAttributeLocalName(int index) const;
    const char* GetAttributeValue(int index) const;
    const char* GetAttributeValue(const char* name) const;
    // Names and values alternating, GetAttributeCount pairs.
    const char* const* GetAttributeArray() const { return mpAttributes; }
    // The words of a declaration (quoted strings without their quotes), in order.
    int GetWordCount() const { return mAttributeCount; }
    const char* GetWord(int index) const {
        return index >= 0 && index < mAttributeCount ? mpAttributes[index] : nullptr;
    }

    // What the XML declaration and the DOCTYPE said; the DOCTYPE's texts are valid until the next Read.
    const char* GetXmlVersion() const { return mVersion; }
    const char* GetXmlEncoding() const { return mEncoding; }
    bool IsStandalone() const { return mStandalone; }
    const char* GetDocTypeName() const { return mpDocTypeName; }
    const char* GetSystemId() const { return mpSystemId; }
    const char* GetPublicId() const { return mpPublicId; }

    // Where the current node starts in the input that names it (zero-based line and column; byte offset of
    // the input's bytes decoded so far).
    int GetLineNumber() const { return mLine; }
    int GetColumnNumber() const { return mColumn; }
    int GetByteOffset() const { return mByteOffset; }

    // Entities. DefineEntity is refused (kErrorEntityDefinitionTooLate) once the root element's content is
    // being read.
    bool DefineEntity(const char* name, const char* replacement);
    void SetEntityResolver(EntityResolver resolver, void* context) {
        mpEntityResolver = resolver;
        mpEntityResolverContext = context;
    }
    bool ResolveEntity(const char* name);

    // XML 1.0 name characters (BaseChar, Ideographic, "_", ":" to start; also Digit, CombiningChar,
    // Extender, ".", "-"). Nothing above U+FFFF and no negative value is one.
    static bool IsNameStartChar(int32_t c);
    static bool IsNameChar(int32_t c);

    // Namespaces. An alias makes names of its namespace read as "alias:local" whatever prefix the document uses.
    bool AddNamespaceAlias(const char* uri, const char* alias, bool copy);
    const char* GetNamespaceFromAlias(const char* alias) const;
    const char* GetNamespaceFromPrefix(const char* qualifiedName) const;
    // The namespace of the current element or end tag; null when its prefix is not declared.
    const char* GetNamespaceURI() const;
    int GetElementNamespaceCount() const;
    // The prefix of the index-th declaration of the current element, the last declared first.
    const char* GetElementNamespace(int index, const char** uri) const;

    // For resolvers: build a token and finish it.
    void AppendByte(char c) { mTokenBuffer.AppendByte(c); }
    void AppendBytes(const char* bytes, size_t count) { mTokenBuffer.AppendBytes(bytes, count); }
    void AppendChar(int32_t c) { mTokenBuffer.AppendEncodedChar(c); }
    const char* TokenText(int* length);

protected:
    struct InputStream {
        IO::IStream* mpStream;
        ReadEncoding mEncoding;
        int32_t (InputStream::*mpReadChar)();
        const uint8_t* mpBufferBegin;
        const uint8_t* mpBufferEnd;
        const uint8_t* mpBufferCapacityEnd;
        const uint8_t* mpBufferPosition;
        bool mOwnsBuffer;
        InputStream* mpNext;
        const char* mpSourceName;
        int32_t mPrevChar;
        int32_t mLine, mColumn;
        int32_t mNextLine, mNextColumn;
        int32_t mByteOffset;
        uint32_t mSerial;      // tells streams apart even when a record's memory is reused
        int32_t mPendingChar;  // the reader's look-ahead when another input was pushed over this one, or -1
        int32_t mCharBytes;    // bytes the last decoded character took
        bool mFastUTF8;        // UTF-8 with nothing pending: plain ASCII bytes are read inline

        bool Ensure(size_t n);

        bool FillBuffer();
        int32_t ReadCharUTF8();
        int32_t ReadCharUTF16LE();
        int32_t ReadCharUTF16BE();
        int32_t ReadCharUTF16(bool bigEndian);
        int32_t ReadChar();
        bool SetEncoding(ReadEncoding encoding);
    };

    struct NSDeclaration {
        char* mpPrefix;
        char* mpURI;
        const char* mpAlias;
        int32_t mDepth;
        NSDeclaration* mpNext;
    };

    struct NSAlias {
        bool mOwnsTexts;
        const char* mpURI;
        const char* mpAlias;
        NSAlias* mpNext;
    };

    // Entity name to replacement text, hashed by content; predefined texts are not owned.
    class EntityMap {
    public:
        struct Slot {
            const char* mpName;
            const char* mpValue;
            size_t mHash;
            size_t mLength;
        };
        EntityMap() = default;
        ~EntityMap() { Internal::FreeTagged(mpSlots); }
        EntityMap(const EntityMap&) = delete;
        EntityMap& operator=(const EntityMap&) = delete;
        Slot* Find(const char* name, size_t length) const;
        // The name and value are kept as given; false when the table cannot grow.
        bool Insert(Allocator::ICoreAllocator* allocator, const char* name, const char* value);
        // Every entry (the callback frees what it owns); the table keeps its memory.
        template <typename F>
        void Clear(F&& release) {
            for (size_t i = 0; i < mCapacity; ++i)
                if (mpSlots[i].mpName) {
                    release(mpSlots[i]);
                    mpSlots[i] = Slot{};
                }
            mCount = 0;
        }

    private:
        static size_t Hash(const char* name, size_t length);
        bool Grow(Allocator::ICoreAllocator* allocator);
        Slot* mpSlots = nullptr;
        size_t mCapacity = 0;
        size_t mCount = 0;
    };

    // The look-ahead: advance it by one character of the chain.
    void ReadChar() {
        InputStream* s = mpInputStream;
        if (s && s->mFastUTF8 && s->mpBufferPosition < s->mpBufferEnd) {
            const uint8_t b = *s->mpBufferPosition;
            // Line breaks are folded and control characters refused on the slow path.
            if (b < 0x80 && (b >= 0x20 || b == '\t')) {
                ++s->mpBufferPosition;
                ++s->mByteOffset;
                s->mLine = s->mNextLine;
                s->mColumn = s->mNextColumn++;
                s->mPrevChar = b;
                s->mCharBytes = 1;
                mChar = b;
                return;
            }
        }
        ReadCharSlow();
    }
    void ReadCharSlow();
    bool SkipChar(int32_t c) {
        if (mChar != c) return false;
        ReadChar();
        return true;
    }
    bool SkipWS();
    static bool IsWS(int32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    InputStream* CreateStreamFromBuffer(const void* data, size_t size, ReadEncoding encoding, const char* sourceName,
                                        bool copy, ReadEncoding fallback);
    void LinkOnTop(InputStream* stream);
    void FreeStream(InputStream* stream);
    void UpdatePositionStream();

    // Tokenizer pieces.
    enum ScanResult { kScanFailed, kScanNode, kScanAgain };
    enum RefResult { kRefFailed, kRefText, kRefNode, kRefPending };
    void Init();
    bool Scan();
    bool ScanText();
    bool FinishText();
    ScanResult ScanCDATA();
    ScanResult ScanMarkup();
    bool ParseTag();
    bool ParseAttribute();
    bool ParseComment();
    bool ParseProcessingInstruction();
    bool ParseXmlDeclaration();
    bool ParseDeclaration(bool nested);
    bool ParseQuotedWord(bool keep);
    bool ParseWord(bool keep);
    void RecordPosition();
    void SetNode(NodeType type, const char* name, const char* value, int valueLength);
    bool AppendAttribute(const char* text);
    void ClearAttributes() { mAttributeCount = 0; }
    // Appends the look-ahead and the plain ASCII bytes after it that the table lets through, then reads on.
    void AppendRun(const uint8_t* table);
    // Finishes the current token; null (out of memory recorded) when the token buffer failed.
    const char* FinishToken(int* length);

    // Names, references and namespaces.
    const char* ParseName(int* length);
    RefResult ParseEntityOrCharacterRef();
    bool ParseCharacterRef();
    const char* ParseEntityRef(int* length);
    bool PushNamespace(const char* prefix, const char* uri);
    void PopNamespace();
    void EndNamespaceScope();
    const NSDeclaration* LookupNamespaceFromPrefix(const char* qualifiedName) const;
    const char* NormalizeNamespace(const NSDeclaration* declaration, const char* name);
    void NormalizeNamespaces();
    void ClearNamespaces();
    static bool IsPredefinedText(const char* text);

    Allocator::ICoreAllocator* mpAllocator;
    uint32_t mOptions = 0;
    ResultCode mResultCode = kSuccess;
    int32_t mDepth = 0;
    int32_t mInputStreamCount = 0;
    InputStream* mpInputStream = nullptr;
    InputStream* mpPositionStream = nullptr;
    NSAlias* mpNamespaceAliases = nullptr;
    NSDeclaration* mpNamespaceDeclarations = nullptr;
    NSDeclaration* mpDefaultNamespace = nullptr;
    const NSDeclaration* mpElementNamespace = nullptr;
    const char* mPredefinedEntities[10];
    EntityMap mEntities;
    EntityResolver mpEntityResolver = nullptr;
    void* mpEntityResolverContext = nullptr;
    int32_t mChar = 0;
    int32_t mTokenizerState = 0;
    NodeType mNodeType = kNone;
    bool mIsEmptyElement = false;
    bool mIsCDATA = false;
    const char* mpName = nullptr;
    const char* mpValue = nullptr;
    int32_t mValueLength = 0;
    char* mpPendingEntityName = nullptr;
    XmlTokenBuffer mTokenBuffer;
    // Attribute names and values in pairs; for declarations, their words.
    const char** mpAttributes = nullptr;
    int32_t mAttributeCount = 0;
    int32_t mAttributeCapacity = 0;
    char mVersion[16] = {};
    char mEncoding[16] = {};
    bool mStandalone = true;
    bool mDocumentStartReported = false;
    bool mDocumentEndReported = false;
    bool mNodeSeen = false;  // a node (reported or not) has been scanned: no XML declaration any more
    const char* mpDocTypeName = nullptr;
    const char* mpSystemId = nullptr;
    const char* mpPublicId = nullptr;
    int32_t mLine = 0, mColumn = 0, mByteOffset = 0;
    uint32_t mNextStreamSerial = 0;
};

// The message of a result code; "unknown error" for anything else.
const char* GetXmlReaderResultString(XmlReader::ResultCode code);

}  // namespace XML
}  // namespace Qel
