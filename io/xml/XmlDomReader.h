// XmlDomReader: the XML reader that builds a document tree from its node stream.
#pragma once

#include "io/xml/XmlDom.h"
#include "io/xml/XmlReader.h"

namespace Qel {
namespace XML {

// Builds a tree from the reader's node stream. Which kinds of node reach the tree is decided by the reader's
// options; elements may nest kMaxDepth deep, past that Build ends with kErrorRecursionDepth.
class XmlDomReader : public XmlReader {
public:
    static constexpr int kMaxDepth = 1000;

    explicit XmlDomReader(Allocator::ICoreAllocator* allocator = nullptr, unsigned blockSize = 0)
        : XmlReader(allocator, blockSize) {}
    ~XmlDomReader() {}

    // Reads to the end of the input into the root (which takes the reader's allocator when it has none). True
    // when the input ended normally and every node was made; the nodes made so far stay in the tree otherwise.
    bool Build(DomNode& root);
};

}  // namespace XML
}  // namespace Qel
