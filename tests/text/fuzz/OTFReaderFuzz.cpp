// Any bytes as an OpenType file: loading ends cleanly with every read inside the input, and whatever loaded
// substitutes a run of glyphs made from the input within the work bound.
#include <cstddef>
#include <cstdint>

#include "io/streams/MemoryStream.h"
#include "text/layout/LineLayout.h"
#include "text/layout/OTF.h"

using namespace Qel::Text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* stream = new Qel::IO::FixedMemoryStream(const_cast<uint8_t*>(data), uint32_t(size));
    stream->AddRef();
    OTF otf;
    if (otf.Load(stream) && otf.HasGsub()) {
        LineLayout layout;
        for (size_t i = 0; i < 48; ++i) {
            uint8_t b = size ? data[(i * 131) % size] : 0;
            layout.mGlyphArray.push_back(GlyphId(b | (i & 3) << 8));
            GlyphInfo info;
            info.mnGlyphClass = otf.GetGdef().mGlyphClassDef.GetGlyphClass(layout.mGlyphArray.back()) & 0xFF;
            info.mnFormMask = b & 0xF;
            layout.mGlyphInfoArray.push_back(info);
        }
        FeatureLookupArray features;
        const uint32_t tags[] = {kOTFTag_isol, kOTFTag_fina, kOTFTag_medi, kOTFTag_init, kOTFTag_rlig, kOTFTag_liga};
        for (uint32_t tag : tags) {
            FeatureLookup fl;
            fl.mTag = tag;
            features.push_back(fl);
        }
        otf.GetGsub().BuildFeatureLookup(kOTFTag_arab, kOTFTag_0000, features);
        DoGlyphSubstitution(layout, 0, features, otf);
        otf.IsScriptSupported(kOTFTag_arab);
    }
    otf.Unload();
    stream->Release();
    return 0;
}
