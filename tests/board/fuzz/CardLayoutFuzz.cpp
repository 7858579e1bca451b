// The card layout and the card strings on arbitrary bytes: the first two bytes split the input into a string pack
// and a layout. Whatever is read, every card kept has a name and elements of the four kinds, and the card size
// and its texture size agree; every card of a modest size draws (clipped to its canvas) without a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/CardGenerator.h"
#include "board/CardImage.h"
#include "content/models/CardContent.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv_fuzz::writeSeeds();
    qv_fuzz::discardLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t split = size_t(data[0]) | size_t(data[1]) << 8;
    if (split > size - 2) split = size - 2;
    const uint8_t* strings = data + 2;
    const char* layout = reinterpret_cast<const char*>(data + 2 + split);
    CardGenerator g;
    g.initFromMemory("fuzz", strings, split, layout, size - 2 - split);
    if (g.cardWidth() < 0 || g.cardHeight() < 0) std::abort();
    if (g.cardWidth() > 0 && g.textureWidth() != int32_t(CardPixels::round2(uint32_t(g.cardWidth())))) std::abort();
    if (int64_t(g.cardWidth()) * g.cardHeight() > 512 * 512) return 0;
    for (const std::string& name : g.cardNames()) {
        std::vector<uint32_t> pixels;
        if (g.drawTexture(name, pixels) && pixels.size() != size_t(g.textureWidth()) * size_t(g.textureHeight()))
            std::abort();
    }
    return 0;
}

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace models = Quorvane::Content::Models;
    // A street, a junction, a works and a card of each deck, in a language that breaks lines at spaces and one
    // that breaks them anywhere.
    for (const char* locale : {"enUS", "jaJP"}) {
        models::CardSheet sheet;
        sheet.locale = locale;
        sheet.font = "Quorvane Sans";
        sheet.money = "$%s";
        sheet.breakAnywhere = locale[0] == 'j';
        sheet.deeds = {{1, "01_tanners_front", "Tanner's Row", 1, 60, 50, {2, 10, 30, 90, 160, 250}},
                       {5, "03_north_front", "North Junction", 9, 200, 0, {30, 60, 120, 240, 0, 0}},
                       {12, "08_power_front", "Power Works", 10, 150, 0, {5, 12, 0, 0, 0, 0}}};
        sheet.cards = {{"fortune_00", 0, "Fortune", "A tailwind carries you back to the Starting Gate."},
                       {"townhall_getoutjail", 1, "Town Hall", "Lucky key: walk out of the Lockup."}};
        const std::vector<uint8_t> strings = models::CardStringsPack(sheet);
        const std::string layout = models::CardsXml(sheet, models::EstimatedWidth);
        std::vector<uint8_t> seed = {uint8_t(strings.size() & 0xFF), uint8_t(strings.size() >> 8)};
        seed.insert(seed.end(), strings.begin(), strings.end());
        seed.insert(seed.end(), layout.begin(), layout.end());
        seeds.push_back(seed);
    }
}
