// Any bytes as a resource package: the table is refused or read, and every entry it lists loads or fails
// cleanly, whole and into the growing buffer. Half the inputs are first made into a well-formed package whose
// bytes are then damaged, so the entry paths are reached as well as the table checks.
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/packages/PackageWriter.h"
#include "engine/core/PxSatchelPackageManager.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/fuzz_seeds.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<uint8_t> wellFormedThenDamaged(const uint8_t* data, size_t size) {
    Qel::IO::ByteReader in(data, size);
    const uint8_t shape = in.u8();
    std::vector<Quorvane::Content::Packages::PackageEntry> entries;
    while (in.remaining() > 2 && entries.size() < 8) {
        const size_t length = in.u8() % 64;
        const size_t take = length < in.remaining() ? length : in.remaining();
        std::vector<uint8_t> body(in.current(), in.current() + take);
        in.skip(take);
        // Repeated bytes compress, so some entries are zlib streams.
        if (in.u8() & 1) body.insert(body.end(), 100, body.empty() ? uint8_t('x') : body[0]);
        entries.push_back({"e" + std::to_string(entries.size()) + (shape & 1 ? "" : "/Sub.TXT"), body, true});
    }
    Quorvane::Content::Packages::PackageOptions options;
    options.version = shape & 2 ? 1 : 2;
    options.crc = options.version == 2;
    std::vector<uint8_t> package;
    if (!Quorvane::Content::Packages::writePackage(entries, options, package)) std::abort();
    // The remaining input flips bytes: (position, value) pairs.
    while (in.remaining() >= 3 && !package.empty()) {
        const uint16_t at = in.u16();
        package[at % package.size()] ^= in.u8();
    }
    if (shape & 4) package.resize(package.size() - (shape >> 3) % (package.size() + 1));
    return package;
}

}  // namespace

// zlib's deflate state is a few hundred kilobytes; without this the C library hands it back to the system after
// every entry and the run spends its time in the kernel.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path;
    if (path.empty()) {
        static const qv_test::TempFolder folder("qv-package-fuzz");
        path = folder / "p.sca";
    }
    std::vector<uint8_t> bytes =
        size && (data[0] & 0x80) ? wellFormedThenDamaged(data + 1, size - 1) : std::vector<uint8_t>(data, data + size);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;  // the refusals' lines
    (void)quiet;
    pellix::PxSatchelPackageManager packages;
    packages.validateResourceFile(path.c_str());
    if (packages.loadResourceFile(path.c_str(), false)) {
        // The names as the table gives them; the reader accepted the table, so they lie inside the file.
        Qel::IO::ByteReader r(bytes.data(), bytes.size());
        const uint32_t version = r.u32();
        const uint32_t count = r.u32();
        r.skip(version == 2 ? 12 : 4);
        std::vector<uint32_t> lengths;
        for (uint32_t i = 0; i < count && r.ok(); ++i) {
            r.skip(16);
            lengths.push_back(r.u32());
        }
        unsigned char* buffer = nullptr;
        int32_t capacity = 0;
        for (uint32_t length : lengths) {
            std::string name(length, '\0');
            if (!r.bytes(name.data(), length)) std::abort();  // an accepted table has all its names
            name = name.c_str();
            if (!packages.doesFileExist(name.c_str())) std::abort();
            uint32_t got = 0;
            delete[] packages.loadFile(name.c_str(), &got);
            if (packages.loadFileIntoBufferExpandAsRequired(name.c_str(), &buffer, &capacity, &got) &&
                int64_t(got) > capacity)
                std::abort();
        }
        delete[] buffer;
        packages.unloadResourceFile(path.c_str());
    }
    return 0;
}

// Packages as the content writer makes them, in both versions, with stored and compressed entries in folders;
// and two inputs that the target makes into a package first.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace packages = Quorvane::Content::Packages;
    const std::vector<packages::PackageEntry> entries = {
        {"strings/en.bin", qv_fuzz::bytes("hello, board"), false},
        {"rules/pack.bin", std::vector<uint8_t>(300, 7), true},
        {"Readme.TXT", qv_fuzz::bytes(std::string(200, 'q')), true},
    };
    for (int version : {2, 1}) {
        packages::PackageOptions options;
        options.version = version;
        options.crc = version == 2;
        std::vector<uint8_t> package;
        if (!packages::writePackage(entries, options, package)) std::abort();
        if (!package.empty() && (package[0] & 0x80)) continue;  // the target would build a package of it instead
        seeds.push_back(package);
    }
    seeds.push_back({0x80, 3, 4, 'a', 'b', 'c', 'd', 1, 2, 'x', 'y', 0});
    seeds.push_back({0x86, 5, 'h', 'e', 'l', 'l', 'o', 0, 0, 3, 0x55});
}
