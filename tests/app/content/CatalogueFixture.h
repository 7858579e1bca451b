#pragma once
// A content tree of a test's own under the build's test data, made a search location of a fresh file manager,
// and a catalogue over it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/content/ContentManager.h"
#include "content/catalogue/CatalogueFormats.h"
#include "engine/core/PxCoreReset.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "runtime/codec/ByteCodec.h"

namespace CatalogueTest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
namespace Cat = Quorvane::Content::Catalogue;

// A rules pack head (version, pack value, flags, name from version 3, nine currency characters).
inline Bytes rulesHead(uint16_t version, const std::string& name, const uint16_t (&currency)[9], uint8_t shortMoney = 0,
                       uint8_t noStacks = 0, uint32_t value = 0x11223344u) {
    Bytes b;
    Qel::IO::ByteWriter out(b);
    out.u16(version);
    out.u32(value);
    out.u8(shortMoney);
    out.u8(noStacks);
    out.u8(1);
    if (version >= 3) out.string(name);
    for (uint16_t c : currency) out.u16(c);
    out.u32(0xABCDEF01u);  // the rest belongs to the controller
    return b;
}

class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        const char* data = std::getenv("QUORVANE_DATA_DIR");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(data ? data : "/tmp") / ("catalogue-" + std::string(info->test_suite_name()) + "-" +
                                                 info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        ContentManager::destroy();
        pellix::PxResetCoreForTests();
        pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, root.c_str());
    }
    void TearDown() override {
        ContentManager::destroy();
        pellix::PxResetCoreForTests();
        pellix::PxUtil::setLanguage(uint32_t(1));
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void write(const std::string& relative, const Bytes& bytes) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // An item folder below "content_full_zerirad".
    void item(const std::string& folder, uint32_t id, uint8_t kind, const Bytes* pack = nullptr) {
        write("content_full_zerirad/" + folder + "/listing.bin", Cat::writeListing(id, kind));
        if (pack) write("content_full_zerirad/" + folder + "/pack.bin", *pack);
    }
    ContentManager* scan() {
        cm = ContentManager::instantiate(root.c_str(), root.c_str());
        cm->recomputeMaps();
        return cm;
    }
    template <typename Record>
    static std::vector<uint32_t> ids(const std::vector<Record*>& records) {
        std::vector<uint32_t> out;
        for (const Record* r : records) out.push_back(r ? r->m_id : 0);
        return out;
    }
    std::vector<uint32_t> tokens() const {
        std::vector<ContentManager::Content_Token*> r(cm->getNumberOfContentForType(ContentManager::DLC_TOKEN));
        cm->getTokens(r.data());
        return ids(r);
    }
    std::vector<uint32_t> environments() const {
        std::vector<ContentManager::Content_Environment*> r(
            cm->getNumberOfContentForType(ContentManager::DLC_ENVIRONMENT));
        cm->getEnvironments(r.data());
        return ids(r);
    }

    fs::path root;
    ContentManager* cm = nullptr;
};

}  // namespace CatalogueTest
