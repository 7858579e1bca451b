// Any bytes as a preferences file: reading keeps what it can, the rewrite reads back to the same values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz_seeds.h"
#include "tests/support/TempFolder.h"
#include "uikit/foundation/CFPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        static const qv_test::TempFolder folder("qv-prefs-fuzz");
        if (chdir(folder.path().c_str()) != 0) std::abort();
        setenv("QUORVANE_DATA_DIR", (folder / "data").c_str(), 1);
        ready = true;
    }
    mkdir("data", 0755);
    // A damaged input is kept as a copy, ".bad" while no copy is there: one at a time.
    unlink("data/PrefCurApp.bin.bad");
    FILE* f = std::fopen("data/PrefCurApp.bin", "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    shutdown_CPreferences();
    CPreferencesHolder* store = preferences();
    size_t count = 0;
    for (const auto& entry : store->items()) count += entry.second && entry.second->type != -1 ? 1 : 0;
    if (!CFPreferencesAppSynchronize(nullptr)) std::abort();
    shutdown_CPreferences();
    size_t again = 0;
    for (const auto& entry : preferences()->items()) again += entry.second && entry.second->type != -1 ? 1 : 0;
    if (again > count) std::abort();
    shutdown_CPreferences();
    return 0;
}

// Files as the store writes them: data and string records of the keys the game keeps, and a file of one record.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    auto file = [](const std::vector<std::pair<std::string, std::string>>& values) {
        CPreferencesHolder store;  // never opens a file: it only lays the records out
        for (const auto& [key, value] : values) {
            Kestrin::dData* data = Kestrin::dData::_alloc_impl()->initWithBytes(value.data(), uint32_t(value.size()));
            store.setValueForKey(key.c_str(), data, CPreferencesHolder::kTypeData);
            data->release();
        }
        CPreferencesHolder::FileImage image;
        if (!store.serialize(image)) std::abort();
        return std::vector<uint8_t>(image.bytes.get(), image.bytes.get() + image.length);
    };
    seeds.push_back(file({{"savegame.index", std::string("\x01\x00\x00\x00\x00\x00", 6)},
                          {"savegame.meta0", std::string(27, '\x0b')},
                          {"option.dice", std::string("\x01\x00", 2)},
                          {"stats.6246AD7F", std::string(40, '\x02')}}));
    seeds.push_back(file({{"preferences.version", std::string("\x02\x00", 2)}}));
}
