// A fixture for model files: the recording renderer of Recording3D.h with the buffer allocator and a folder of
// files behind the file manager, and helpers that write models with the content writer and read them back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"
#include "engine/core/PxCoreReset.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxMesh.h"
#include "tests/engine/world/Recording3D.h"
#include "tests/support/TempFolder.h"

namespace Testing {

namespace M = Quorvane::Content::Models;

class ModelScene : public Scene3D {
protected:
    void SetUp() override {
        Scene3D::SetUp();
        dir = m_temp.path();
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "/models");
        pellix::PxResetCoreForTests();
        pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, dir.c_str());
        InitBuffers(64 * 1024);
        pellix::PxMesh::setEnvTextureFolder("");
    }
    void TearDown() override { Scene3D::TearDown(); }
    // The allocator with room for that many bytes in each new buffer of each kind.
    static void InitBuffers(long size) {
        pellix::PxBufferAllocator::shutdown();
        pellix::PxBufferAllocator::init(size, size, size, pellix::PxBufferObject::AllocBufferObject, 1);
    }

    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + path).parent_path());
        FILE* f = std::fopen((dir + "/" + path).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // models/<name>.pxs, found again as "models/<name>".
    void WriteModel(const std::string& name, const M::ModelFile& model) {
        Write("models/" + name + ".pxs", model.FileBytes());
    }
    pellix::Px3DFile* Load(const std::string& name) { return pellix::PxG3DUtil::loadModel(("models/" + name).c_str()); }

    // A scene object of the ids, placed at x.
    static M::SceneObject Object(uint32_t guid, uint32_t parent, const char* name = nullptr, float x = 0) {
        M::SceneObject o;
        o.guid = guid;
        o.luid = guid;
        o.parent = parent;
        o.t = {x, 0, 0};
        if (name) o.name = name;
        return o;
    }
    // A box mesh of the object with normals and one UV set, drawn with the material of that local id (0: none).
    static M::Mesh BoxMesh(const M::SceneObject& object, uint32_t material, float size = 1) {
        M::Mesh mesh = M::MeshOf(M::Box(size, size, size), object);
        if (material) mesh.materials = {material};
        return mesh;
    }
    // A one-pass material of a colour, with a texture reference when textureLuid is not 0.
    static M::Material ColorMaterial(uint32_t luid, uint8_t r, uint8_t g, uint8_t b, uint32_t textureLuid = 0) {
        M::Material m;
        m.guid = 0x100 + luid;
        m.luid = luid;
        M::Pass pass;
        pass.properties.push_back(M::Property::Color(1, r, g, b));
        if (textureLuid) pass.properties.push_back(M::Property::TextureRef(0, textureLuid));
        m.passes.push_back(pass);
        return m;
    }

    std::string dir;
    qv_test::TempFolder m_temp{"qv-models"};
};

}  // namespace Testing
