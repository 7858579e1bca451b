// Helpers of the XML tests: the node stream of a document as one line of text, an allocator that counts and can
// refuse, and a capture of the library's error lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "io/xml/XmlReader.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace qvxml {

// One token per node, separated by spaces:
//   <name a=v>   <name/>   </name>   T[text]   C[cdata]   #[comment]   ?target[data]   ?xml[a=v]   &name;
//   !KEYWORD(word,word)   ^ (start of document)   $ (end of document)
// followed by " !XXXXXXXX" with the result code when reading stopped on an error.
std::string Describe(Qel::XML::XmlReader& reader);
std::string Nodes(const std::string& document, uint32_t options = 0);

// The result code, node line and column (zero-based) where reading stopped.
struct Failure {
    uint32_t mCode;
    int mLine;
    int mColumn;
};
Failure ReadToEnd(const std::string& document, uint32_t options = 0);

// Counts blocks and bytes in use, records name tags, and refuses every allocation after a budget.
class TestAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override;
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned offset) override;
    void Free(void* block, size_t size) override;

    long mAllocations = 0;  // successful ones
    long mLive = 0;         // blocks not yet freed
    long mBudget = -1;      // allocations still allowed; -1 for no limit
    std::vector<std::string> mNames;
};

// Collects the library's log lines while it lives (the previous sink comes back afterwards: none).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string mText;
};

// True when libxml2's parser (no network, no DTD loading) finds the document well-formed.
bool LibxmlAccepts(const std::string& document);

// UTF-16 or UCS-4 bytes of UTF-8 text through glibc's iconv ("UTF-16LE", "UTF-16BE", "UCS-4LE", ...).
std::string Iconv(const std::string& text, const char* from, const char* to);

}  // namespace qvxml
