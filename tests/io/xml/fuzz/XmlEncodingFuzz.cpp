// Text conversion between every pair of encodings on any bytes: nothing is read or written out of bounds, and
// what converts into the UTF-8 and back comes out unchanged.
#include <cstdint>
#include <cstring>
#include <vector>

#include "io/streams/MemoryStream.h"
#include "io/xml/XmlEncoding.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::XML;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto from = static_cast<WriteEncoding>(1 + data[0] % 5);
    const auto to = static_cast<WriteEncoding>(1 + data[1] % 5);
    const size_t capacity = data[0] >> 3;
    data += 2;
    size -= 2;
    const size_t unit = UnitSize(from);
    std::vector<unsigned int> source(size / 4 + 1);
    std::memcpy(source.data(), data, size);
    const size_t units = size / unit;

    std::vector<unsigned int> out(capacity + 1);
    size_t produced = capacity;
    const size_t consumed = ConvertEncoding(source.data(), units, from, out.data(), produced, to);
    if (consumed > units || produced > capacity) __builtin_trap();

    // A whole round trip through UTF-8 keeps the text.
    std::vector<uint8_t> utf8(units * 4 + 4);
    size_t length = utf8.size();
    const size_t taken = ConvertEncoding(source.data(), units, from, utf8.data(), length, kWriteEncodingUTF8);
    std::vector<unsigned int> back(units + 1);
    size_t backLength = units;
    const size_t used = ConvertEncoding(utf8.data(), length, kWriteEncodingUTF8, back.data(), backLength, from);
    if (used != length || backLength != taken || std::memcmp(back.data(), source.data(), taken * unit) != 0)
        __builtin_trap();

    Qel::IO::StreamNull sink;
    sink.AddRef();
    WriteEncoded(&sink, reinterpret_cast<const char*>(data), size, kWriteEncodingUTF8, to);

    std::vector<char16_t> u16(capacity + 1);
    Strlcpy(u16.data(), reinterpret_cast<const char*>(data), capacity + 1, size);
    std::vector<char> u8(capacity + 1);
    std::vector<char16_t> terminated(size / 2 + 1, 0);
    std::memcpy(terminated.data(), data, size / 2 * 2);
    Strlcpy(u8.data(), terminated.data(), capacity + 1);
    return 0;
}

// Text with characters of one, two, three and four UTF-8 bytes, to convert between the encodings the first two
// bytes pick (UTF-8 to UTF-16 and back, UTF-8 to UTF-32).
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    const std::string text = "<a b=\"\xc3\xa9\">\xe2\x82\xac \xf0\x9f\x8e\xb2</a>";
    for (auto [from, to] : {std::pair<uint8_t, uint8_t>{0, 1}, {1, 0}, {0, 2}, {0x40, 1}})
        seeds.push_back(qv_fuzz::withHead({from, to}, qv_fuzz::bytes(text)));
}
