// The node stream on any bytes: the first bytes choose the options, the encoding, the block size and whether the
// input is a buffer or a stream read through a small buffer; every accessor of every node is touched.
#include <cstdint>
#include <cstring>

#include "io/streams/MemoryStream.h"
#include "io/xml/XmlLog.h"
#include "io/xml/XmlReader.h"
#include "tests/fuzz_seeds.h"
#include "tests/io/xml/fuzz/XmlFuzzTokens.h"

using Qel::XML::XmlReader;

// Read by nobody, so the texts must really be looked at.
size_t gXmlFuzzSink;

namespace {

void Touch(const char* text) {
    if (text) gXmlFuzzSink += std::strlen(text);
}

// Pushes a little markup for entities named "push", so nested input is fuzzed too.
bool Resolver(XmlReader* reader, const char* name, void*) {
    if (std::strcmp(name, "push") != 0) return false;
    static const char kText[] = "<p a='&amp;'>x&push;</p>";
    reader->PushInputBuffer(kText, sizeof kText - 1, XmlReader::kReadEncodingUTF8);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Qel::XML::SetLogFunction(nullptr, nullptr);
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint32_t options = data[0];
    const auto encoding = static_cast<XmlReader::ReadEncoding>(data[1] & 3);
    const bool stream = data[1] & 4;
    const bool resolver = data[1] & 8;
    const bool alias = data[1] & 16;
    const unsigned blockSize = data[2] & 0x7F;
    const bool tokens = data[2] & 0x80;
    data += 3;
    size -= 3;
    const std::string text = tokens ? qvxmlfuzz::Tokens(data, size) : std::string();
    if (tokens) {
        data = reinterpret_cast<const uint8_t*>(text.data());
        size = text.size();
    }

    XmlReader reader(nullptr, blockSize);
    reader.SetOptions(options);
    if (resolver) reader.SetEntityResolver(Resolver, nullptr);
    if (alias) reader.AddNamespaceAlias("u", "q", false);
    reader.DefineEntity("e", "<&>");
    Qel::IO::MemoryStream* memory = nullptr;
    if (stream) {
        memory =
            new Qel::IO::MemoryStream(const_cast<uint8_t*>(data), static_cast<Qel::IO::size_type>(size), true, false);
        memory->AddRef();
        reader.PushInputStream(memory, encoding, "fuzz", static_cast<int>(blockSize % 9));
    } else {
        reader.PushInputBuffer(data, size, encoding, "fuzz");
    }
    for (int nodes = 0; nodes < 100000; ++nodes) {
        const bool ok = (nodes % 7 == 3) ? reader.Skip() : reader.Read();
        if (!ok) break;
        Touch(reader.GetName());
        Touch(reader.GetLocalName());
        if (reader.GetValue()) gXmlFuzzSink += static_cast<size_t>(reader.GetValueLength());
        Touch(reader.GetNamespaceURI());
        for (int i = 0; i < reader.GetAttributeCount(); ++i) {
            Touch(reader.GetAttributeName(i));
            Touch(reader.GetAttributeLocalName(i));
            Touch(reader.GetAttributeValue(i));
        }
        for (int i = 0; i < reader.GetWordCount(); ++i) Touch(reader.GetWord(i));
        const char* uri = nullptr;
        for (int i = 0; i < reader.GetElementNamespaceCount(); ++i) Touch(reader.GetElementNamespace(i, &uri));
        Touch(reader.GetDocTypeName());
        Touch(reader.GetSystemId());
        gXmlFuzzSink += static_cast<size_t>(reader.GetLineNumber() + reader.GetColumnNumber() + reader.GetDepth());
    }
    reader.Reset();
    if (memory) memory->Release();
    return 0;
}

// Documents of the kinds the program reads, after the three bytes of options the target reads first: read whole,
// and through a stream in blocks of 7 bytes.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const std::string& doc : qv_fuzz::xmlDocuments()) {
        seeds.push_back(qv_fuzz::withHead({0, 0, 0}, qv_fuzz::bytes(doc)));
        seeds.push_back(qv_fuzz::withHead({0, 4, 7}, qv_fuzz::bytes(doc)));
    }
}
