// XmlCallbackReader: the XML reader that pushes its nodes into a content handler instead of being pulled. Parse
// reads the whole input and calls one handler method per node between StartDocument and EndDocument; a handler
// method that returns false stops the parse. Which kinds of node arrive is decided by the reader's options.
#pragma once

#include "io/xml/XmlReader.h"

namespace Qel {
namespace XML {

// Texts passed to a handler belong to the reader and are valid during the call only. The attribute array holds
// names and values alternating, count pairs.
class IContentHandler {
public:
    virtual ~IContentHandler() {}
    // The defaults take every event and go on; a handler overrides the ones it cares for.
    virtual void StartDocument() {}
    virtual void EndDocument() {}
    virtual bool Prologue(const char* version, const char* encoding, bool standalone) {
        (void)version, (void)encoding, (void)standalone;
        return true;
    }
    virtual bool StartElement(const char* name, const char* const* attributes, int attributeCount) {
        (void)name, (void)attributes, (void)attributeCount;
        return true;
    }
    virtual bool EndElement(const char* name) {
        (void)name;
        return true;
    }
    virtual bool Characters(const char* text, int length) {
        (void)text, (void)length;
        return true;
    }
    virtual bool Comment(const char* text, int length) {
        (void)text, (void)length;
        return true;
    }
    virtual bool ProcessingInstruction(const char* target, const char* data) {
        (void)target, (void)data;
        return true;
    }
    virtual bool SkippedEntity(const char* name) {
        (void)name;
        return true;
    }
};

class XmlCallbackReader : public XmlReader {
public:
    explicit XmlCallbackReader(Allocator::ICoreAllocator* allocator = nullptr, unsigned blockSize = 0)
        : XmlReader(allocator, blockSize) {}

    // A null handler keeps the one given before (none at first: the nodes are read and dropped). True when the
    // input was read to its end, or a handler stopped the parse, without a reader error; EndDocument is then
    // called. False, without EndDocument, when the reader recorded an error.
    bool Parse(IContentHandler* handler = nullptr);
    IContentHandler* GetContentHandler() const { return mpContentHandler; }

private:
    IContentHandler* mpContentHandler = nullptr;
};

}  // namespace XML
}  // namespace Qel
