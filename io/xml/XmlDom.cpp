#include "io/xml/XmlDom.h"

#include <cstring>

namespace Qel {
namespace XML {

namespace ReaderLocal {
// GetValue of nodes without a value; it never holds memory.
const XmlString sValueEmpty(nullptr, nullptr);
}  // namespace ReaderLocal

namespace {

size_t Measure(const char* text, size_t length) {
    if (length != DomNode::kLengthUnknown) return text ? length : 0;
    return text ? std::strlen(text) : 0;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    return *a == *b;
}

// A clone made in place of the source's type, with its node part copied; null when any part failed.
template <typename T, typename... Args>
T* MakeClone(const DomNode& source, const char* tag, Args&&... args) {
    Allocator::ICoreAllocator* allocator = source.GetAllocator();
    T* clone = Internal::New<T>(allocator, tag, static_cast<Args&&>(args)...);
    if (clone && (clone->mName.size() != source.mName.size() || !clone->CopyChildList(source))) {
        clone->Destroy();
        return nullptr;
    }
    return clone;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Child lists

DomNodeList::iterator& DomNodeList::iterator::operator++() {
    mpNode = mpNode->mpNextSibling;
    return *this;
}

void DomNodeList::push_back(DomNode* node) {
    node->mpNextSibling = nullptr;
    if (mpLast)
        mpLast->mpNextSibling = node;
    else
        mpFirst = node;
    mpLast = node;
    ++mCount;
}

DomNode* DomNodeList::pop_front() {
    DomNode* node = mpFirst;
    if (!node) return nullptr;
    mpFirst = node->mpNextSibling;
    if (!mpFirst) mpLast = nullptr;
    node->mpNextSibling = nullptr;
    --mCount;
    return node;
}

// ---------------------------------------------------------------------------------------------------------
// DomNode

DomNode::DomNode(XmlReader::NodeType type, const char* text, size_t length, DomNode* parent,
                 Allocator::ICoreAllocator* allocator)
    : mNodeType(type), mName("QelXml/DomNode", allocator), mpParent(parent) {
    mName.assign(text, Measure(text, length));
}

DomNode::~DomNode() {
    DomNode::Clear();
}

void DomNode::Clear() {
    while (DomNode* child = mChildren.pop_front()) child->Destroy();
}

const XmlString& DomNode::GetValue() const {
    switch (mNodeType) {
        case XmlReader::kComment:
        case XmlReader::kCharacterData:
        case XmlReader::kProcessingInstruction:
        case XmlReader::kPrologue:
        case XmlReader::kElementDecl:
        case XmlReader::kAttListDecl:
            return mName;
        default:
            return ReaderLocal::sValueEmpty;
    }
}

bool DomNode::GetInnerText(XmlString& out) {
    out.clear();
    InnerTextGenerator generator(out);
    Iterate(&generator);
    return generator.Complete();
}

void DomNode::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mName.set_allocator(allocator);
}

void DomNode::Destroy() {
    this->~DomNode();
    Internal::FreeTagged(this);
}

DomNode* DomNode::GetTop() {
    DomNode* node = this;
    while (node->mpParent) node = node->mpParent;
    return node;
}

DomNode::NodeIterator DomNode::GetNodeIterator(size_t index) const {
    NodeIterator it = mChildren.begin();
    for (; it != mChildren.end() && index > 0; --index) ++it;
    return it;
}

DomNode::NodeIterator DomNode::GetNodeIterator(const char* name) const {
    NodeIterator it = mChildren.begin();
    while (it != mChildren.end() && !EqualsIgnoreCase(it->mName.c_str(), name)) ++it;
    return it;
}

void DomNode::AppendChild(DomNode* child) {
    child->mpParent = this;
    mChildren.push_back(child);
}

bool DomNode::CopyChildList(const DomNode& source) {
    for (DomNode* child : source.mChildren) {
        DomNode* clone = child->Clone();
        if (!clone) return false;
        AppendChild(clone);
    }
    return true;
}

bool DomNode::IterateChildren(IDomContentHandler* handler) {
    for (DomNode* child : mChildren)
        if (!child->Iterate(handler)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Documents and elements

DomDocument::DomDocument(const char* name, Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kStartDocument, name, kLengthUnknown, nullptr, allocator) {}

DomNode* DomDocument::Clone() const {
    return MakeClone<DomDocument>(*this, "QelXml/DomDocument", mName.c_str(), GetAllocator());
}

bool DomDocument::Iterate(IDomContentHandler* handler) {
    if (handler->StartDocument(*this)) IterateChildren(handler);
    return handler->EndDocument(*this);
}

DomElement::DomElement(const char* name, DomNode* parent, Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kElement, name, kLengthUnknown, parent, allocator) {}

DomElement::~DomElement() {
    DestroyAttributeList(mpAttributes);
    mpAttributes = nullptr;
}

void DomElement::Clear() {
    DomNode::Clear();
    DestroyAttributeList(mpAttributes);
    mpAttributes = nullptr;
}

DomNode* DomElement::Clone() const {
    DomElement* clone = MakeClone<DomElement>(*this, "QelXml/DomElement", mName.c_str(), mpParent, GetAllocator());
    if (clone && mpAttributes && !(clone->mpAttributes = clone->CreateAttributeList(mpAttributes))) {
        clone->Destroy();
        return nullptr;
    }
    return clone;
}

bool DomElement::Iterate(IDomContentHandler* handler) {
    if (handler->StartElement(*this)) IterateChildren(handler);
    return handler->EndElement(*this);
}

DomAttributeList* DomElement::CreateAttributeList(const DomAttributeList* source) {
    Allocator::ICoreAllocator* allocator = GetAllocator();
    DomAttributeList* list = Internal::New<DomAttributeList>(allocator, "QelXml/DomAttributeList", allocator);
    if (list && source && !list->CopyFrom(*source)) {
        Internal::Delete(list);
        return nullptr;
    }
    return list;
}

void DomElement::DestroyAttributeList(DomAttributeList* list) {
    Internal::Delete(list);
}

bool DomElement::AddAttribute(const char* name, const char* value) {
    if (!mpAttributes) mpAttributes = CreateAttributeList(nullptr);
    return mpAttributes && mpAttributes->push_back(name, value);
}

DomAttributeList::iterator DomElement::GetAttributeIterator(size_t index) {
    if (!mpAttributes) mpAttributes = CreateAttributeList(nullptr);
    if (!mpAttributes) return nullptr;
    return index < mpAttributes->size() ? mpAttributes->begin() + index : mpAttributes->end();
}

DomAttributeList::iterator DomElement::GetAttributeIterator(const char* name) {
    if (!mpAttributes) mpAttributes = CreateAttributeList(nullptr);
    if (!mpAttributes) return nullptr;
    DomAttributeList::iterator it = mpAttributes->begin();
    while (it != mpAttributes->end() && !EqualsIgnoreCase(it->mName.c_str(), name)) ++it;
    return it;
}

DomAttribute* DomElement::GetAttribute(size_t index) {
    DomAttributeList::iterator it = GetAttributeIterator(index);
    return it && it != mpAttributes->end() ? it : nullptr;
}

DomAttribute* DomElement::GetAttribute(const char* name) {
    DomAttributeList::iterator it = GetAttributeIterator(name);
    return it && it != mpAttributes->end() ? it : nullptr;
}

const char* DomElement::GetAttributeValue(size_t index) {
    DomAttribute* a = GetAttribute(index);
    return a ? a->mValue.c_str() : nullptr;
}

const char* DomElement::GetAttributeValue(const char* name) {
    DomAttribute* a = GetAttribute(name);
    return a ? a->mValue.c_str() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Attributes

DomAttribute::DomAttribute(Allocator::ICoreAllocator* allocator)
    : mName("QelXml/DomAttribute", allocator), mValue("QelXml/DomAttribute", allocator) {}

DomAttribute::DomAttribute(const char* name, const char* value, Allocator::ICoreAllocator* allocator)
    : DomAttribute(allocator) {
    mName.assign(name);
    mValue.assign(value);
}

bool DomAttribute::Assign(const DomAttribute& other) {
    XmlString name("QelXml/DomAttribute", mName.get_allocator());
    XmlString value("QelXml/DomAttribute", mName.get_allocator());
    if (!name.assign(other.mName.c_str(), other.mName.size()) ||
        !value.assign(other.mValue.c_str(), other.mValue.size()))
        return false;
    mName = static_cast<XmlString&&>(name);
    mValue = static_cast<XmlString&&>(value);
    return true;
}

bool DomAttribute::SetAllocator(Allocator::ICoreAllocator* allocator) {
    return mName.set_allocator(allocator) && mValue.set_allocator(allocator);
}

DomAttributeList::~DomAttributeList() {
    clear();
    Internal::FreeTagged(mpItems);
}

void DomAttributeList::clear() {
    for (size_t i = 0; i < mCount; ++i) mpItems[i].~DomAttribute();
    mCount = 0;
}

bool DomAttributeList::Grow() {
    const size_t capacity = mCapacity ? mCapacity * 2 : 4;
    DomAttribute* items = static_cast<DomAttribute*>(
        Internal::AllocateTagged(mpAllocator, sizeof(DomAttribute) * capacity, "QelXml/DomAttributeList"));
    if (!items) return false;
    for (size_t i = 0; i < mCount; ++i) {
        new (&items[i]) DomAttribute(static_cast<DomAttribute&&>(mpItems[i]));
        mpItems[i].~DomAttribute();
    }
    Internal::FreeTagged(mpItems);
    mpItems = items;
    mCapacity = capacity;
    return true;
}

bool DomAttributeList::push_back(const char* name, const char* value) {
    if (mCount == mCapacity && !Grow()) return false;
    DomAttribute* a = new (&mpItems[mCount]) DomAttribute(name, value, mpAllocator);
    if (a->mName.size() != (name ? std::strlen(name) : 0) || a->mValue.size() != (value ? std::strlen(value) : 0)) {
        a->~DomAttribute();
        return false;
    }
    ++mCount;
    return true;
}

bool DomAttributeList::CopyFrom(const DomAttributeList& source) {
    clear();
    for (const DomAttribute& a : source)
        if (!push_back(a.mName.c_str(), a.mValue.c_str())) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The other nodes

DomComment::DomComment(const char* text, size_t length, DomNode* parent, Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kComment, text, length, parent, allocator) {}

DomNode* DomComment::Clone() const {
    return MakeClone<DomComment>(*this, "QelXml/DomComment", mName.c_str(), mName.size(), mpParent, GetAllocator());
}

bool DomComment::Iterate(IDomContentHandler* handler) {
    return handler->Comment(*this);
}

DomCharacterData::DomCharacterData(const char* text, size_t length, bool isCDATA, DomNode* parent,
                                   Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kCharacterData, text, length, parent, allocator), mIsCDATA(isCDATA) {}

DomNode* DomCharacterData::Clone() const {
    return MakeClone<DomCharacterData>(*this, "QelXml/DomCharacterData", mName.c_str(), mName.size(), mIsCDATA,
                                       mpParent, GetAllocator());
}

bool DomCharacterData::Iterate(IDomContentHandler* handler) {
    return handler->Characters(*this);
}

DomProcessingInstruction::DomProcessingInstruction(const char* target, const char* data, DomNode* parent,
                                                   Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kProcessingInstruction, target, kLengthUnknown, parent, allocator),
      mData("QelXml/DomNode", allocator) {
    mData.assign(data);
}

DomNode* DomProcessingInstruction::Clone() const {
    DomProcessingInstruction* clone = MakeClone<DomProcessingInstruction>(
        *this, "QelXml/DomProcessingInstruction", mName.c_str(), mData.c_str(), mpParent, GetAllocator());
    if (clone && clone->mData.size() != mData.size()) {
        clone->Destroy();
        return nullptr;
    }
    return clone;
}

bool DomProcessingInstruction::Iterate(IDomContentHandler* handler) {
    return handler->ProcessingInstruction(*this);
}

DomPrologue::DomPrologue(const char* version, const char* encoding, const char* standalone, DomNode* parent,
                         Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kPrologue, "xml", 3, parent, allocator),
      mVersion("QelXml/DomNode", allocator),
      mEncodingText("QelXml/DomNode", allocator),
      mStandaloneText("QelXml/DomNode", allocator) {
    mVersion.assign(version);
    mEncodingText.assign(encoding);
    mStandaloneText.assign(standalone);
}

DomNode* DomPrologue::Clone() const {
    DomPrologue* clone = MakeClone<DomPrologue>(*this, "QelXml/DomPrologue", mVersion.c_str(), mEncodingText.c_str(),
                                                mStandaloneText.c_str(), mpParent, GetAllocator());
    if (clone && (clone->mVersion.size() != mVersion.size() || clone->mEncodingText.size() != mEncodingText.size() ||
                  clone->mStandaloneText.size() != mStandaloneText.size())) {
        clone->Destroy();
        return nullptr;
    }
    return clone;
}

bool DomPrologue::Iterate(IDomContentHandler* handler) {
    return handler->Prologue(*this);
}

DomEntityRef::DomEntityRef(const char* name, DomNode* parent, Allocator::ICoreAllocator* allocator)
    : DomNode(XmlReader::kEntityRef, name, kLengthUnknown, parent, allocator) {}

DomNode* DomEntityRef::Clone() const {
    return MakeClone<DomEntityRef>(*this, "QelXml/DomEntityRef", mName.c_str(), mpParent, GetAllocator());
}

bool DomEntityRef::Iterate(IDomContentHandler* handler) {
    return handler->SkippedEntity(*this);
}

DomDeclaration::DomDeclaration(XmlReader::NodeType type, const char* keyword, DomNode* parent,
                               Allocator::ICoreAllocator* allocator)
    : DomNode(type, keyword, kLengthUnknown, parent, allocator) {}

DomNode* DomDeclaration::Clone() const {
    return MakeClone<DomDeclaration>(*this, "QelXml/DomDeclaration", mNodeType, mName.c_str(), mpParent,
                                     GetAllocator());
}

bool DomDeclaration::Iterate(IDomContentHandler* handler) {
    return handler->Declaration(*this);
}

bool InnerTextGenerator::Add(DomNode& node) {
    const XmlString& value = node.GetValue();
    if (!mOut.append(value.c_str(), value.size())) mComplete = false;
    return mComplete;
}

}  // namespace XML
}  // namespace Qel
