// References, entities and namespaces of the reader.
#include <cstring>

#include "io/xml/XmlEncoding.h"
#include "io/xml/XmlReader.h"

namespace Qel {
namespace XML {

namespace {

// Each text is a named array with one fixed address, because IsPredefinedText tells these texts
// from heap copies by address alone.
const char kAmp[] = "amp";
const char kAmpText[] = "&";
const char kApos[] = "apos";
const char kAposText[] = "'";
const char kQuot[] = "quot";
const char kQuotText[] = "\"";
const char kLt[] = "lt";
const char kLtText[] = "<";
const char kGt[] = "gt";
const char kGtText[] = ">";
const char* const kPredefined[10] = {kAmp, kAmpText, kApos, kAposText, kQuot, kQuotText, kLt, kLtText, kGt, kGtText};

// The largest code point and the most digits a character reference may have.
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr int kMaxReferenceDigits = 64;

// Gives -1 for anything that is no digit in the base, including the negative mChar at the end of
// input, which ends the loop in ParseCharacterRef.
int DigitValue(int32_t c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Compares addresses, not contents: a heap copy that reads "&" is not predefined and has to be
// freed, while the static arrays must not be.
bool XmlReader::IsPredefinedText(const char* text) {
    for (const char* p : kPredefined)
        if (p == text) return true;
    return false;
}

// Runs in the constructor and again at the end of Reset, once the entity table has been emptied;
// an attribute array that is already large enough is kept.
void XmlReader::Init() {
    if (mAttributeCapacity < 16) {
        const char** array = static_cast<const char**>(
            Internal::AllocateTagged(mpAllocator, sizeof(const char*) * 16, "QelXml/XmlReader/Attributes"));
        if (array) {
            if (mAttributeCount) std::memcpy(array, mpAttributes, sizeof(const char*) * mAttributeCount);
            Internal::FreeTagged(mpAttributes);
            mpAttributes = array;
            mAttributeCapacity = 16;
        }
    }
    for (int i = 0; i < 10; ++i) mPredefinedEntities[i] = kPredefined[i];
    for (int i = 0; i < 10; i += 2)
        if (!mEntities.Insert(mpAllocator, mPredefinedEntities[i], mPredefinedEntities[i + 1]))
            Fatal(kErrorOutOfMemory);
}

// ---------------------------------------------------------------------------------------------------------
// The entity table

size_t XmlReader::EntityMap::Hash(const char* name, size_t length) {
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // change the hash.
    size_t h = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
    return h;
}

// Probes linearly from the slot the hash picks. The mask works only for a capacity that is a power
// of two, which Grow keeps by doubling from 16. The loop ends only at a match or an empty slot, so
// the table must not fill up; Insert sees to that.
XmlReader::EntityMap::Slot* XmlReader::EntityMap::Find(const char* name, size_t length) const {
    if (!mCapacity) return nullptr;
    const size_t h = Hash(name, length);
    for (size_t i = h & (mCapacity - 1);; i = (i + 1) & (mCapacity - 1)) {
        Slot& s = mpSlots[i];
        if (!s.mpName) return nullptr;
        if (s.mHash == h && s.mLength == length && std::memcmp(s.mpName, name, length) == 0) return &s;
    }
}

// On failure the old table stays intact. On success the slots have moved, so Slot pointers
// obtained earlier are stale, though the name and value texts stay in place.
bool XmlReader::EntityMap::Grow(Allocator::ICoreAllocator* allocator) {
    const size_t capacity = mCapacity ? mCapacity * 2 : 16;
    Slot* slots = static_cast<Slot*>(
        Internal::AllocateTagged(allocator, sizeof(Slot) * capacity, "QelXml/XmlReader/EntityDecls"));
    if (!slots) return false;
    std::memset(static_cast<void*>(slots), 0, sizeof(Slot) * capacity);
    for (size_t i = 0; i < mCapacity; ++i) {
        const Slot& s = mpSlots[i];
        if (!s.mpName) continue;
        // The position depends on the capacity, so entries are placed anew from their stored hash:
        // 21 starts at slot 5 of 16 but at slot 21 of 32.
        size_t j = s.mHash & (capacity - 1);
        while (slots[j].mpName) j = (j + 1) & (capacity - 1);
        slots[j] = s;
    }
    Internal::FreeTagged(mpSlots);
    mpSlots = slots;
    mCapacity = capacity;
    return true;
}

// Stores both pointers without copying. For a known name it swaps only the value, neither freeing
// the old one nor keeping the new name pointer, so DefineEntity handles redefinition itself.
bool XmlReader::EntityMap::Insert(Allocator::ICoreAllocator* allocator, const char* name, const char* value) {
    const size_t length = std::strlen(name);
    if (Slot* s = Find(name, length)) {
        s->mpValue = value;
        return true;
    }
    // At most half the slots are used: the eighth name still fits in 16 slots (8 * 2 = 16), the
    // ninth (18 > 16) doubles them first.
    if ((mCount + 1) * 2 > mCapacity && !Grow(allocator)) return false;
    const size_t h = Hash(name, length);
    size_t i = h & (mCapacity - 1);
    while (mpSlots[i].mpName) i = (i + 1) & (mCapacity - 1);
    mpSlots[i] = Slot{name, value, h, length};
    ++mCount;
    return true;
}

// Works only outside all elements. Null arguments are refused without an error being recorded; the
// other failures go through Fatal.
bool XmlReader::DefineEntity(const char* name, const char* replacement) {
    if (mDepth > 0) {
        Fatal(kErrorEntityDefinitionTooLate);
        return false;
    }
    if (!name || !replacement) return false;
    // Copied before the old value is freed, so a failed copy leaves the old definition in force
    // and the argument may even be the entity's current text.
    char* value = Internal::StrDup(mpAllocator, replacement);
    if (!value) {
        Fatal(kErrorOutOfMemory);
        return false;
    }
    if (EntityMap::Slot* slot = mEntities.Find(name, std::strlen(name))) {
        // A standard entity redefined for the first time still holds its static text, which must
        // not be freed.
        if (!IsPredefinedText(slot->mpValue)) Internal::FreeTagged(const_cast<char*>(slot->mpValue));
        slot->mpValue = value;
        return true;
    }
    char* key = Internal::StrDup(mpAllocator, name);
    if (!key || !mEntities.Insert(mpAllocator, key, value)) {
        Internal::FreeTagged(key);
        Internal::FreeTagged(value);
        Fatal(kErrorOutOfMemory);
        return false;
    }
    return true;
}

bool XmlReader::ResolveEntity(const char* name) {
    return mpEntityResolver && mpEntityResolver(this, name, mpEntityResolverContext);
}

// ---------------------------------------------------------------------------------------------------------
// References

XmlReader::RefResult XmlReader::ParseEntityOrCharacterRef() {
    ReadChar();  // the "&"
    if (mChar == '#') {
        ReadChar();
        // ParseCharacterRef reads one character past the semicolon, and an error met there shows
        // only in mResultCode.
        return ParseCharacterRef() && mResultCode == kSuccess ? kRefText : kRefFailed;
    }
    // The name is built apart from the text read so far, which goes on after the reference.
    mTokenBuffer.PushBookmark();
    int length = 0;
    // From here on each path closes the bookmark once: PopBookmark drops the name, DiscardBookmark
    // keeps it.
    const char* name = ParseEntityRef(&length);
    if (!name) {
        mTokenBuffer.PopBookmark();
        return kRefFailed;
    }
    if (const EntityMap::Slot* entity = mEntities.Find(name, static_cast<size_t>(length))) {
        const char* text = entity->mpValue;
        mTokenBuffer.PopBookmark();
        // Inserted as it is: markup and references in a replacement text are never expanded.
        mTokenBuffer.AppendBytes(text, std::strlen(text));
        return kRefText;
    }
    if (ResolveEntity(name)) {
        mTokenBuffer.PopBookmark();
        return mResultCode == kSuccess ? kRefText : kRefFailed;
    }
    // State 0 returns the reference as a node at once, state 1 leaves the name pending; in other
    // states, or without the option, an unknown entity is fatal.
    if ((mOptions & kReportUndefinedEntities) && (mTokenizerState == 0 || mTokenizerState == 1)) {
        if (mTokenizerState == 0) {
            // The name stays in the token buffer as the node's name until the next Read.
            mTokenBuffer.DiscardBookmark();
            mIsEmptyElement = false;
            SetNode(kEntityRef, name, nullptr, 0);
            return kRefNode;
        }
        mpPendingEntityName = Internal::StrDup(mpAllocator, name);
        mTokenBuffer.PopBookmark();
        if (!mpPendingEntityName) {
            Fatal(kErrorOutOfMemory);
            return kRefFailed;
        }
        return kRefPending;
    }
    mTokenBuffer.PopBookmark();
    Fatal(kErrorUndefinedEntity);
    return kRefFailed;
}

const char* XmlReader::ParseEntityRef(int* length) {
    if (!IsNameStartChar(mChar)) {
        Fatal(kErrorSyntax);
        return nullptr;
    }
    const char* name = ParseName(length);
    if (!name) return nullptr;
    if (mChar != ';') {
        Fatal(kErrorMissingSemicolon);
        return nullptr;
    }
    ReadChar();
    return name;
}

// Starts with mChar just after the "#". For "&#x41;" the value goes 4, then 4 * 16 + 1 = 65, and
// "A" joins the token.
bool XmlReader::ParseCharacterRef() {
    const bool hex = mChar == 'x' || mChar == 'X';
    if (hex) ReadChar();
    uint32_t value = 0;
    int digits = 0;
    for (int d; (d = DigitValue(mChar, hex)) >= 0; ReadChar()) {
        // Tested as the digits come, so no value wraps around into a character.
        if (++digits > kMaxReferenceDigits) {
            Fatal(kErrorBadCharRef);
            return false;
        }
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        if (value > kMaxCodePoint) {
            Fatal(kErrorBadCharRef);
            return false;
        }
    }
    if (digits == 0) {
        Fatal(kErrorBadCharRef);
        return false;
    }
    if (mChar != ';') {
        Fatal(kErrorMissingSemicolon);
        return false;
    }
    ReadChar();
    // Only characters a document may hold: a zero would cut the text short, a surrogate is no character, and
    // other control characters, U+FFFE and U+FFFF are not allowed written out either.
    if (!IsXmlChar(value)) {
        Fatal(kErrorBadCharRef);
        return false;
    }
    mTokenBuffer.AppendEncodedChar(static_cast<int32_t>(value));
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Namespaces

bool XmlReader::PushNamespace(const char* prefix, const char* uri) {
    NSDeclaration* d = static_cast<NSDeclaration*>(
        Internal::AllocateTagged(mpAllocator, sizeof(NSDeclaration), "QelXml/XmlReader/NSDeclaration"));
    char* prefixCopy = d ? Internal::StrDup(mpAllocator, prefix) : nullptr;
    char* uriCopy = prefixCopy ? Internal::StrDup(mpAllocator, uri) : nullptr;
    if (!uriCopy) {
        Internal::FreeTagged(prefixCopy);
        Internal::FreeTagged(d);
        Fatal(kErrorOutOfMemory);
        return false;
    }
    d->mpPrefix = prefixCopy;
    d->mpURI = uriCopy;
    d->mpAlias = nullptr;
    // The alias is chosen once, at declaration; aliases added later do not reach declarations
    // already made. The text stays the alias record's property.
    for (const NSAlias* a = mpNamespaceAliases; a; a = a->mpNext)
        if (std::strcmp(a->mpURI, uri) == 0) {
            d->mpAlias = a->mpAlias;
            break;
        }
    d->mDepth = mDepth;
    // New declarations go in front, so lookups meet the innermost one first and an inner prefix
    // hides an outer one.
    d->mpNext = mpNamespaceDeclarations;
    mpNamespaceDeclarations = d;
    if (!*prefix) mpDefaultNamespace = d;
    return true;
}

// Clears the cached pointers to the record it frees but does not look for an outer default
// namespace; EndNamespaceScope does.
void XmlReader::PopNamespace() {
    NSDeclaration* d = mpNamespaceDeclarations;
    if (!d) return;
    mpNamespaceDeclarations = d->mpNext;
    if (mpDefaultNamespace == d) mpDefaultNamespace = nullptr;
    if (mpElementNamespace == d) mpElementNamespace = nullptr;
    Internal::FreeTagged(d->mpPrefix);
    Internal::FreeTagged(d->mpURI);
    Internal::FreeTagged(d);
}

// Must run while mDepth is still that of the ending element: at depth 2, a chain with depths 2, 2,
// 1 loses its first two.
void XmlReader::EndNamespaceScope() {
    bool popped = false;
    while (mpNamespaceDeclarations && mpNamespaceDeclarations->mDepth >= mDepth) {
        PopNamespace();
        popped = true;
    }
    if (!popped) return;
    // An outer default namespace hidden by a popped one takes effect again; the first empty prefix
    // in the chain is the innermost.
    mpDefaultNamespace = nullptr;
    for (NSDeclaration* d = mpNamespaceDeclarations; d; d = d->mpNext)
        if (!*d->mpPrefix) {
            mpDefaultNamespace = d;
            break;
        }
}

void XmlReader::ClearNamespaces() {
    while (mpNamespaceDeclarations) PopNamespace();
    // Aliases go after the declarations, whose mpAlias points into these records' texts.
    while (NSAlias* a = mpNamespaceAliases) {
        mpNamespaceAliases = a->mpNext;
        if (a->mOwnsTexts) {
            Internal::FreeTagged(const_cast<char*>(a->mpURI));
            Internal::FreeTagged(const_cast<char*>(a->mpAlias));
        }
        Internal::FreeTagged(a);
    }
    mpDefaultNamespace = nullptr;
    mpElementNamespace = nullptr;
}

// Without copy only the pointers are kept, so both strings must outlive the record; mOwnsTexts
// tells ClearNamespaces what to free. Reset clears the aliases, so they must be added again after
// it.
bool XmlReader::AddNamespaceAlias(const char* uri, const char* alias, bool copy) {
    if (!uri || !alias) return false;
    NSAlias* a =
        static_cast<NSAlias*>(Internal::AllocateTagged(mpAllocator, sizeof(NSAlias), "QelXml/XmlReader/NSAlias"));
    const char* uriText = uri;
    const char* aliasText = alias;
    if (a && copy) {
        uriText = Internal::StrDup(mpAllocator, uri);
        aliasText = uriText ? Internal::StrDup(mpAllocator, alias) : nullptr;
        if (!aliasText) {
            Internal::FreeTagged(const_cast<char*>(uriText));
            Internal::FreeTagged(a);
            a = nullptr;
        }
    }
    if (!a) {
        Fatal(kErrorOutOfMemory);
        return false;
    }
    a->mOwnsTexts = copy;
    a->mpURI = uriText;
    a->mpAlias = aliasText;
    a->mpNext = mpNamespaceAliases;
    mpNamespaceAliases = a;
    return true;
}

const char* XmlReader::GetNamespaceFromAlias(const char* alias) const {
    if (!alias) return nullptr;
    for (const NSAlias* a = mpNamespaceAliases; a; a = a->mpNext)
        if (std::strcmp(a->mpAlias, alias) == 0) return a->mpURI;
    return nullptr;
}

// Only the part before the first colon counts. Without a colon the default namespace is returned,
// and an undeclared prefix gives null.
const XmlReader::NSDeclaration* XmlReader::LookupNamespaceFromPrefix(const char* qualifiedName) const {
    if (!qualifiedName) return nullptr;
    const char* colon = std::strchr(qualifiedName, ':');
    if (!colon) return mpDefaultNamespace;
    const size_t n = static_cast<size_t>(colon - qualifiedName);
    for (const NSDeclaration* d = mpNamespaceDeclarations; d; d = d->mpNext)
        if (std::strlen(d->mpPrefix) == n && std::memcmp(d->mpPrefix, qualifiedName, n) == 0) return d;
    return nullptr;
}

// The colon matters here: "svg:" looks up the prefix svg, while "svg" yields the default
// namespace.
const char* XmlReader::GetNamespaceFromPrefix(const char* qualifiedName) const {
    const NSDeclaration* d = LookupNamespaceFromPrefix(qualifiedName);
    return d ? d->mpURI : nullptr;
}

const char* XmlReader::GetNamespaceURI() const {
    if (mNodeType != kElement && mNodeType != kEndElement) return nullptr;
    return mpElementNamespace ? mpElementNamespace->mpURI : nullptr;
}

// Relies on the newest-first chain: counting stops at the first declaration of another depth.
int XmlReader::GetElementNamespaceCount() const {
    int n = 0;
    for (const NSDeclaration* d = mpNamespaceDeclarations; d && d->mDepth == mDepth; d = d->mpNext) ++n;
    return n;
}

// Index 0 is the declaration pushed last. Past the end the result is null and *uri stays
// unwritten.
const char* XmlReader::GetElementNamespace(int index, const char** uri) const {
    int i = 0;
    for (const NSDeclaration* d = mpNamespaceDeclarations; d && d->mDepth == mDepth; d = d->mpNext, ++i)
        if (i == index) {
            if (uri) *uri = d->mpURI;
            return d->mpPrefix;
        }
    return nullptr;
}

// With alias "x", "a:item" becomes "x:item", and so does a plain "item". A missing or empty alias
// leaves the name alone, as does a null from FinishToken.
const char* XmlReader::NormalizeNamespace(const NSDeclaration* declaration, const char* name) {
    if (!declaration || !declaration->mpAlias || !*declaration->mpAlias) return name;
    const char* colon = std::strchr(name, ':');
    const char* local = colon ? colon + 1 : name;
    mTokenBuffer.AppendBytes(declaration->mpAlias, std::strlen(declaration->mpAlias));
    mTokenBuffer.AppendByte(':');
    mTokenBuffer.AppendBytes(local, std::strlen(local));
    const char* text = FinishToken(nullptr);
    return text ? text : name;
}

void XmlReader::NormalizeNamespaces() {
    // Done before the early return, since GetNamespaceURI needs the declaration with or without
    // aliases.
    mpElementNamespace = LookupNamespaceFromPrefix(mpValue);
    if (!mpNamespaceAliases) return;
    if (mpElementNamespace) mpName = NormalizeNamespace(mpElementNamespace, mpValue);
    for (int i = 0; i < GetAttributeCount(); ++i) {
        const NSDeclaration* d = LookupNamespaceFromPrefix(mpAttributes[2 * i]);
        if (d) mpAttributes[2 * i] = NormalizeNamespace(d, mpAttributes[2 * i]);
    }
}

}  // namespace XML
}  // namespace Qel
