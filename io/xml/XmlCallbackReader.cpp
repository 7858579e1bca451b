#include "io/xml/XmlCallbackReader.h"

namespace Qel {
namespace XML {

bool XmlCallbackReader::Parse(IContentHandler* handler) {
    if (handler) mpContentHandler = handler;
    IContentHandler* const h = mpContentHandler;
    if (h) h->StartDocument();
    bool go = true;
    while (go && Read()) {
        if (!h) continue;
        switch (GetNodeType()) {
            case kStartDocument:
                h->StartDocument();
                break;
            case kEndDocument:
                h->EndDocument();
                break;
            case kElement:
                go = h->StartElement(GetName(), GetAttributeArray(), GetAttributeCount());
                if (go && IsEmptyElement()) go = h->EndElement(GetName());
                break;
            case kEndElement:
                go = h->EndElement(GetName());
                break;
            case kCharacterData:
                go = h->Characters(GetValue(), GetValueLength());
                break;
            case kComment:
                go = h->Comment(GetValue(), GetValueLength());
                break;
            case kProcessingInstruction:
                go = h->ProcessingInstruction(GetName(), GetValue());
                break;
            case kEntityRef:
                go = h->SkippedEntity(GetName());
                break;
            default:
                break;
        }
    }
    if (GetResultCode() != kSuccess) return false;
    if (h) h->EndDocument();
    return true;
}

}  // namespace XML
}  // namespace Qel
