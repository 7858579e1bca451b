// Build on any bytes, then Clone, GetInnerText and a walk of the tree and the clone.
#include <cstdint>

#include "io/xml/XmlDom.h"
#include "io/xml/XmlDomReader.h"
#include "io/xml/XmlLog.h"
#include "tests/fuzz_seeds.h"
#include "tests/io/xml/fuzz/XmlFuzzTokens.h"

using namespace Qel::XML;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogFunction(nullptr, nullptr);
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    XmlDomReader reader;
    reader.SetOptions(data[0]);
    // Odd first bytes make the rest markup fragments.
    const std::string input = (data[0] & 0x40) ? qvxmlfuzz::Tokens(data + 1, size - 1)
                                               : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    reader.PushInputBuffer(input.data(), input.size(), XmlReader::kReadEncodingUnknown);
    DomDocument doc;
    reader.Build(doc);
    XmlString text;
    doc.GetInnerText(text);
    DomNode* clone = doc.Clone();
    if (clone) {
        XmlString again;
        clone->GetInnerText(again);
        if (!(again == text.c_str()) && again.size() == text.size()) __builtin_trap();
        IDomContentHandler visitor;
        clone->Iterate(&visitor);
        clone->Destroy();
    }
    return 0;
}

// Documents of the kinds the program reads (declaration, comments, attributes, entities, CDATA, namespaces),
// after the option byte the target reads first, and one as markup fragments.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const std::string& doc : qv_fuzz::xmlDocuments()) seeds.push_back(qv_fuzz::withHead({0}, qv_fuzz::bytes(doc)));
    seeds.push_back({0x40, 1, 2, 3, 4, 5, 6, 7, 8});
}
