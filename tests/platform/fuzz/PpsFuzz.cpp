// Arbitrary bytes as PPS text from a peer and as a manifest: parsing never reads or writes out of bounds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compat/pps/Pps.h"
#include "platform/core/SystemQnx.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What a read of a PPS object gives: at most 1023 bytes, terminated.
    std::vector<char> text(data, data + (size < 1023 ? size : 1023));
    text.push_back('\0');
    pps_decoder_t decoder;
    pps_decoder_initialize(&decoder, nullptr);
    pps_decoder_parse_pps_str(&decoder, text.data());
    pps_decoder_push(&decoder, nullptr);
    const char* names[] = {"msg", "dat", "id", "StateOfCharge", "ChargerInfo", "_CS_LOCALE"};
    for (const char* name : names) {
        const char* value = nullptr;
        int number = 0;
        bool flag = false;
        if (pps_decoder_get_string(&decoder, name, &value) == PPS_DECODER_OK && strlen(value) > text.size())
            __builtin_trap();
        pps_decoder_get_int(&decoder, name, &number);
        pps_decoder_get_bool(&decoder, name, &flag);
        pps_decoder_type(&decoder, name);
    }
    pps_decoder_pop(&decoder);
    pps_decoder_cleanup(&decoder);

    // The same bytes as a value to send: refused or written whole, never past the encoder's buffer.
    pps_encoder_t encoder;
    pps_encoder_initialize(&encoder, false);
    std::string value(reinterpret_cast<const char*>(data), size);
    value = value.substr(0, value.find('\0'));
    pps_encoder_add_string(&encoder, "dat", value.c_str());
    if (strlen(pps_encoder_buffer(&encoder)) != static_cast<size_t>(pps_encoder_length(&encoder))) __builtin_trap();
    pps_encoder_cleanup(&encoder);

    Qel::Vimble::SystemQnx::ParseApplicationVersion(reinterpret_cast<const char*>(data), size);
    return 0;
}

// Objects as the navigator writes them: a message with data, the battery's attributes with encodings, a locale.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const char* text : {"@navigator\nmsg::orientationCheck\nid::4\ndat::90\n",
                             "@status\nStateOfCharge:n:87\nChargerInfo::DCP\n_CS_LOCALE::fr_CA\n",
                             "@control\nmsg::invoke\ndat:json:{\"uri\":\"http://a/b\",\"n\":[1,2,{\"x\":true}]}\n",
                             "[n]@obj\n-removed\nflag:b:true\n"})
        seeds.push_back(qv_fuzz::bytes(text));
}
