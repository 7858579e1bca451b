/*
 * Turns the reader's stream of events into a tree by keeping one cursor, the innermost open
 * element. A start tag adds an element under the cursor and moves the cursor down into it, an end
 * tag moves it back up, and the other kinds of node become children of the cursor. The loop ends
 * when Read has nothing more to give or when a node, a checked text or an attribute could not be
 * made; the second case is reported as running out of memory.
 */
#include "io/xml/XmlDomReader.h"

#include <cstring>

namespace Qel {
namespace XML {

namespace {

// The node's texts came out whole (a node is made even when copying a text fails).
bool Whole(const DomNode* node, const char* name, size_t nameLength) {
    // Construction has no way to report a failed copy, so the size is compared with the expected
    // one. A null name expects 0.
    return node && node->mName.size() == (name ? nameLength : 0);
}

}  // namespace

bool XmlDomReader::Build(DomNode& root) {
    // This comes first because the nodes below are made with the root's allocator, even when it
    // differs from the reader's.
    if (!root.GetAllocator()) root.SetAllocator(mpAllocator);
    Allocator::ICoreAllocator* const allocator = root.GetAllocator();
    DomNode* current = &root;
    int depth = 0;
    bool made = true;
    while (made && Read()) {
        DomNode* node = nullptr;
        switch (GetNodeType()) {
            case kElement: {
                // Every later walk of the tree recurses once per level.
                if (depth >= kMaxDepth) {
                    // depth counts the open elements below the root. The 1000th nested element
                    // still passes, with depth 999; the 1001st is refused, even an empty one.
                    Fatal(kErrorRecursionDepth);
                    return false;
                }
                const char* name = GetValue();
                DomElement* element =
                    Internal::New<DomElement>(allocator, "QelXml/DomElement", name, current, allocator);
                made = Whole(element, name, std::strlen(name));
                if (element) current->AppendChild(element);
                for (int i = 0; made && i < GetAttributeCount(); ++i)
                    made = element->AddAttribute(GetAttributeName(i), GetAttributeValue(i));
                // An empty element does not become the cursor: an end event is not expected for
                // it, and without one the cursor would stay inside.
                if (made && !IsEmptyElement()) {
                    current = element;
                    ++depth;
                }
                // The element is linked already, so this skips the AppendChild after the switch.
                continue;
            }
            case kEndElement:
                // An end event with no open element is ignored, which keeps the cursor from
                // climbing above the root.
                if (current != &root) {
                    current = current->mpParent;
                    --depth;
                }
                continue;
            case kComment:
                node = Internal::New<DomComment>(allocator, "QelXml/DomComment", GetValue(),
                                                 static_cast<size_t>(GetValueLength()), current, allocator);
                made = Whole(node, GetValue(), static_cast<size_t>(GetValueLength()));
                break;
            case kCharacterData:
                node =
                    Internal::New<DomCharacterData>(allocator, "QelXml/DomCharacterData", GetValue(),
                                                    static_cast<size_t>(GetValueLength()), false, current, allocator);
                made = Whole(node, GetValue(), static_cast<size_t>(GetValueLength()));
                break;
            case kProcessingInstruction: {
                DomProcessingInstruction* pi = Internal::New<DomProcessingInstruction>(
                    allocator, "QelXml/DomProcessingInstruction", GetName(), GetValue(), current, allocator);
                made = Whole(pi, GetName(), std::strlen(GetName())) && pi->mData.size() == std::strlen(GetValue());
                node = pi;
                break;
            }
            case kPrologue:
                node = Internal::New<DomPrologue>(allocator, "QelXml/DomPrologue", "1.0", "UTF-8", "yes", current,
                                                  allocator);
                made = Whole(node, "xml", 3) && node->AsDomPrologue()->mStandaloneText.size() == 3;
                break;
            case kEntityRef:
                node = Internal::New<DomEntityRef>(allocator, "QelXml/DomEntityRef", GetName(), current, allocator);
                made = Whole(node, GetName(), std::strlen(GetName()));
                break;
            case kDocTypeDecl:
            case kEntityDecl:
            case kElementDecl:
            case kAttListDecl:
            case kNotationDecl:
                node = Internal::New<DomDeclaration>(allocator, "QelXml/DomDeclaration", GetNodeType(), GetName(),
                                                     current, allocator);
                made = Whole(node, GetName(), std::strlen(GetName()));
                break;
            default:
                continue;
        }
        // A node whose text failed is still linked, so that the tree owns it and destroys it with
        // the rest.
        if (node) current->AppendChild(node);
    }
    if (!made) Fatal(kErrorOutOfMemory);
    // Read also ends the loop on an error, so the result code has to confirm a normal end.
    return made && GetResultCode() == kSuccess;
}

}  // namespace XML
}  // namespace Qel
