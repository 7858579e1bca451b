// The document tree: a document node, elements with their attribute lists, character data, comments, processing
// instructions, XML declarations, entity references and DTD declarations. Every node owns its children; every
// node, string and list of a tree comes from one ICoreAllocator, the tree's allocator, and goes back to the
// allocator that made it. Iterate walks a tree depth first through a visitor (IDomContentHandler).
//
// Nodes made by XmlDomReader::Build and Clone are destroyed with their parent or by Destroy; a DomDocument is
// usually a value owned by the caller. Operations that need memory report failure (null or false) instead of
// throwing. One thread per tree.
#pragma once

#include <cstddef>

#include "io/xml/XmlAllocator.h"
#include "io/xml/XmlReader.h"
#include "io/xml/XmlString.h"

namespace Qel {
namespace XML {

class DomNode;
class DomDocument;
class DomElement;
class DomComment;
class DomCharacterData;
class DomProcessingInstruction;
class DomPrologue;
class DomEntityRef;
class DomDeclaration;

// The children of a node in document order, linked through the nodes themselves, so adding one needs no memory.
class DomNodeList {
public:
    class iterator {
    public:
        iterator(DomNode* node = nullptr) : mpNode(node) {}
        DomNode* operator*() const { return mpNode; }
        DomNode* operator->() const { return mpNode; }
        iterator& operator++();
        bool operator==(const iterator& other) const { return mpNode == other.mpNode; }
        bool operator!=(const iterator& other) const { return mpNode != other.mpNode; }

    private:
        DomNode* mpNode;
    };

    DomNodeList() = default;
    DomNodeList(const DomNodeList&) = delete;
    DomNodeList& operator=(const DomNodeList&) = delete;

    iterator begin() const { return iterator(mpFirst); }
    iterator end() const { return iterator(nullptr); }
    bool empty() const { return !mpFirst; }
    size_t size() const { return mCount; }
    DomNode* front() const { return mpFirst; }
    DomNode* back() const { return mpLast; }
    void push_back(DomNode* node);
    DomNode* pop_front();

private:
    DomNode* mpFirst = nullptr;
    DomNode* mpLast = nullptr;
    size_t mCount = 0;
};

// The visitor of Iterate. Every default returns true; false from a start call skips the node's children, false
// from any call skips the node's remaining siblings.
class IDomContentHandler {
public:
    virtual ~IDomContentHandler() {}
    // The defaults visit every node and go on; a visitor overrides the ones it needs.
    virtual bool StartDocument(DomDocument&) { return true; }
    virtual bool EndDocument(DomDocument&) { return true; }
    virtual bool StartElement(DomElement&) { return true; }
    virtual bool EndElement(DomElement&) { return true; }
    virtual bool Characters(DomCharacterData&) { return true; }
    virtual bool Comment(DomComment&) { return true; }
    virtual bool ProcessingInstruction(DomProcessingInstruction&) { return true; }
    virtual bool SkippedEntity(DomEntityRef&) { return true; }
    virtual bool Prologue(DomPrologue&) { return true; }
    virtual bool Declaration(DomDeclaration&) { return true; }
};

class DomNode {
public:
    using NodeList = DomNodeList;
    using NodeIterator = DomNodeList::iterator;

    // A length of kLengthUnknown measures the text (0 for null). The node is not added to the parent's list.
    static constexpr size_t kLengthUnknown = SIZE_MAX;
    DomNode(XmlReader::NodeType type, const char* text, size_t length, DomNode* parent,
            Allocator::ICoreAllocator* allocator);
    virtual ~DomNode();
    DomNode(const DomNode&) = delete;
    DomNode& operator=(const DomNode&) = delete;

    // A deep copy from this node's allocator with the same parent; null when any part of it cannot be made.
    virtual DomNode* Clone() const = 0;
    // Destroys every child.
    virtual void Clear();
    virtual const XmlString& GetName() const { return mName; }
    // The text of comments, character data, processing-instruction targets, prologues ("xml") and ELEMENT and
    // ATTLIST declarations; empty for every other node.
    virtual const XmlString& GetValue() const;
    // The values of the subtree in document order; false when the text could not be built whole.
    virtual bool GetInnerText(XmlString& out);
    virtual bool Iterate(IDomContentHandler* handler) = 0;

    Allocator::ICoreAllocator* GetAllocator() const { return mName.get_allocator(); }
    // Later allocations of this node use the allocator; its name moves there.
    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // Runs the destructor and returns the node to the allocator it came from (nodes of Build and Clone only).
    void Destroy();

    DomNode* GetTop();
    NodeIterator GetNodeIterator(size_t index) const;
    // The first child whose name equals the text ignoring ASCII case.
    NodeIterator GetNodeIterator(const char* name) const;
    // Adds a child at the end and makes this node its parent.
    void AppendChild(DomNode* child);
    // Appends clones of the source's children; false at the first that cannot be made.
    bool CopyChildList(const DomNode& source);

    DomDocument* AsDomDocument() { return reinterpret_cast<DomDocument*>(this); }
    DomElement* AsDomElement() { return reinterpret_cast<DomElement*>(this); }
    DomComment* AsDomComment() { return reinterpret_cast<DomComment*>(this); }
    DomCharacterData* AsDomCharacterData() { return reinterpret_cast<DomCharacterData*>(this); }
    DomPrologue* AsDomPrologue() { return reinterpret_cast<DomPrologue*>(this); }
    DomProcessingInstruction* AsDomProcessingInstruction() { return reinterpret_cast<DomProcessingInstruction*>(this); }
    DomEntityRef* AsDomEntityRef() { return reinterpret_cast<DomEntityRef*>(this); }
    DomDeclaration* AsDomDeclaration() { return reinterpret_cast<DomDeclaration*>(this); }

    XmlReader::NodeType mNodeType;
    XmlString mName;
    DomNode* mpParent;
    NodeList mChildren;

protected:
    // The name and the children of the source, for Clone; false when not all of it was copied.
    bool CopyNodePart(const DomNode& source);
    bool IterateChildren(IDomContentHandler* handler);

private:
    friend class DomNodeList;
    DomNode* mpNextSibling = nullptr;
};

class DomDocument : public DomNode {
public:
    explicit DomDocument(const char* name = nullptr, Allocator::ICoreAllocator* allocator = nullptr);
    ~DomDocument() override {}
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;
};

class DomAttribute {
public:
    explicit DomAttribute(Allocator::ICoreAllocator* allocator = nullptr);
    // The texts are copied; when that fails they stay empty, which Complete() tells.
    DomAttribute(const char* name, const char* value, Allocator::ICoreAllocator* allocator);
    DomAttribute(DomAttribute&&) noexcept = default;
    DomAttribute& operator=(DomAttribute&&) noexcept = default;
    // False when the texts could not be copied (the attribute then keeps its old texts).
    bool Assign(const DomAttribute& other);
    bool SetAllocator(Allocator::ICoreAllocator* allocator);

    XmlString mName;
    XmlString mValue;
};

// An element's attributes in document order, in one array of the element's allocator.
class DomAttributeList {
public:
    using iterator = DomAttribute*;
    explicit DomAttributeList(Allocator::ICoreAllocator* allocator) : mpAllocator(allocator) {}
    ~DomAttributeList();
    DomAttributeList(const DomAttributeList&) = delete;
    DomAttributeList& operator=(const DomAttributeList&) = delete;

    iterator begin() const { return mpItems; }
    iterator end() const { return mpItems + mCount; }
    size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    void clear();
    // False (nothing added) when memory runs out.
    bool push_back(const char* name, const char* value);
    bool CopyFrom(const DomAttributeList& source);

private:
    bool Grow();
    Allocator::ICoreAllocator* mpAllocator;
    DomAttribute* mpItems = nullptr;
    size_t mCount = 0;
    size_t mCapacity = 0;
};

class DomElement : public DomNode {
public:
    DomElement(const char* name, DomNode* parent, Allocator::ICoreAllocator* allocator);
    ~DomElement() override;
    DomNode* Clone() const override;
    void Clear() override;
    bool Iterate(IDomContentHandler* handler) override;

    // A new list from the element's allocator, a copy of the source when one is given; null on failure.
    DomAttributeList* CreateAttributeList(const DomAttributeList* source);
    void DestroyAttributeList(DomAttributeList* list);
    DomAttributeList* GetAttributeList() const { return mpAttributes; }
    bool AttributesExist() const { return mpAttributes && !mpAttributes->empty(); }
    bool AddAttribute(const char* name, const char* value);

    // These create the list when there is none; the end of the list (null without one) when nothing matches.
    DomAttributeList::iterator GetAttributeIterator(size_t index);
    DomAttributeList::iterator GetAttributeIterator(const char* name);  // ignoring ASCII case
    DomAttribute* GetAttribute(size_t index);
    DomAttribute* GetAttribute(const char* name);
    const char* GetAttributeValue(size_t index);
    const char* GetAttributeValue(const char* name);

private:
    DomAttributeList* mpAttributes = nullptr;
};

class DomComment : public DomNode {
public:
    DomComment(const char* text, size_t length, DomNode* parent, Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;
};

class DomCharacterData : public DomNode {
public:
    DomCharacterData(const char* text, size_t length, bool isCDATA, DomNode* parent,
                     Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;

    bool mIsCDATA;
};

class DomProcessingInstruction : public DomNode {
public:
    DomProcessingInstruction(const char* target, const char* data, DomNode* parent,
                             Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;

    XmlString mData;
};

class DomPrologue : public DomNode {
public:
    DomPrologue(const char* version, const char* encoding, const char* standalone, DomNode* parent,
                Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;

    XmlString mVersion;
    XmlString mEncodingText;
    XmlString mStandaloneText;
};

class DomEntityRef : public DomNode {
public:
    DomEntityRef(const char* name, DomNode* parent, Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;
};

class DomDeclaration : public DomNode {
public:
    DomDeclaration(XmlReader::NodeType type, const char* keyword, DomNode* parent,
                   Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    bool Iterate(IDomContentHandler* handler) override;
};

// Appends GetValue of every node it visits to the output.
class InnerTextGenerator : public IDomContentHandler {
public:
    explicit InnerTextGenerator(XmlString& out) : mOut(out) {}
    bool StartDocument(DomDocument& node) override { return Add(node); }
    bool StartElement(DomElement& node) override { return Add(node); }
    bool Characters(DomCharacterData& node) override { return Add(node); }
    bool Comment(DomComment& node) override { return Add(node); }
    bool ProcessingInstruction(DomProcessingInstruction& node) override { return Add(node); }
    bool SkippedEntity(DomEntityRef& node) override { return Add(node); }
    bool Prologue(DomPrologue& node) override { return Add(node); }
    bool Declaration(DomDeclaration& node) override { return Add(node); }

    // False once a value could not be appended.
    bool Complete() const { return mComplete; }

private:
    bool Add(DomNode& node);
    XmlString& mOut;
    bool mComplete = true;
};

}  // namespace XML
}  // namespace Qel
