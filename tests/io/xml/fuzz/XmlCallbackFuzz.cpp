// The callback reader on any bytes, with a handler that reads every text it is given and sometimes stops.
#include <cstdint>
#include <cstring>

#include "io/xml/XmlCallbackReader.h"
#include "io/xml/XmlLog.h"
#include "tests/fuzz_seeds.h"
#include "tests/io/xml/fuzz/XmlFuzzTokens.h"

using namespace Qel::XML;

// Read by nobody, so the texts must really be looked at.
size_t gXmlFuzzSink;

namespace {

struct Handler : IContentHandler {
    int calls = 0;
    int stopAt = -1;
    bool Go() { return ++calls != stopAt; }
    bool StartElement(const char* name, const char* const* attributes, int count) override {
        gXmlFuzzSink += std::strlen(name);
        for (int i = 0; i < 2 * count; ++i) gXmlFuzzSink += std::strlen(attributes[i]);
        return Go();
    }
    bool EndElement(const char* name) override {
        gXmlFuzzSink += std::strlen(name);
        return Go();
    }
    bool Characters(const char* text, int length) override {
        if (length > 0) gXmlFuzzSink += static_cast<unsigned char>(text[length - 1]);
        return Go();
    }
    bool Comment(const char* text, int length) override { return Characters(text, length); }
    bool ProcessingInstruction(const char* target, const char* data) override {
        gXmlFuzzSink += std::strlen(target) + std::strlen(data);
        return Go();
    }
    bool SkippedEntity(const char* name) override {
        gXmlFuzzSink += std::strlen(name);
        return Go();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogFunction(nullptr, nullptr);
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    XmlCallbackReader reader;
    reader.SetOptions(data[0]);
    Handler handler;
    handler.stopAt = data[1] ? data[1] : -1;
    const std::string text = (data[0] & 0x40) ? qvxmlfuzz::Tokens(data + 2, size - 2)
                                              : std::string(reinterpret_cast<const char*>(data + 2), size - 2);
    reader.PushInputBuffer(text.data(), text.size(), XmlReader::kReadEncodingUnknown);
    reader.Parse(&handler);
    return 0;
}

// Documents of the kinds the program reads, after the option and stop bytes the target reads first.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const std::string& doc : qv_fuzz::xmlDocuments())
        seeds.push_back(qv_fuzz::withHead({0, 0}, qv_fuzz::bytes(doc)));
    seeds.push_back(qv_fuzz::withHead({0, 3}, qv_fuzz::bytes(qv_fuzz::xmlDocuments()[0])));
}
