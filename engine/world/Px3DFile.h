#pragma once
// A parsed model file ("Px3D", version 1, extension "pxs"): a 26-byte file header, then top-level chunks back to
// back, each read into one reader object and sorted into eight tables. Nothing is interpreted beyond reading:
// the model loader builds nodes, materials, meshes, skeletons and clips from the tables.
//
// Every mesh, light and camera also stands in the scene-object table, after joining its own table, so that table
// lists every placed object in file order. A file is loaded whole or not at all: a refused file leaves every
// table empty and logs one error line naming the chunk (its tag and byte offset) and the reason.

#include <cstdint>

#include "engine/core/PxRefObject.h"
#include "engine/core/PxStream.h"
#include "engine/world/PxAnimationSource.h"
#include "engine/world/PxBaseObject.h"
#include "engine/world/PxBoundingVolumeSource.h"
#include "engine/world/PxCameraSource.h"
#include "engine/world/PxDataObjectLoader.h"
#include "engine/world/PxDynArray.h"
#include "engine/world/PxLightSource.h"
#include "engine/world/PxMaterialSource.h"
#include "engine/world/PxMeshSource.h"
#include "engine/world/PxSkinnerSource.h"
#include "engine/world/PxTextureSource.h"
#include "engine/world/PxVertexData.h"

namespace pellix {

class Px3DFile : public PxRefObject {
public:
    // The file's magic, "Px3D".
    static const char kFileID[4];
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kHeaderSize = 26;

    // Top-level tags.
    static constexpr uint32_t kSceneObjectTag1 = 0x02401001;
    static constexpr uint32_t kSceneObjectTag2 = 0x02401002;
    static constexpr uint32_t kMeshTag = 0x02401403;
    static constexpr uint32_t kLightTag = 0x02402004;
    static constexpr uint32_t kCameraTag = 0x02402405;
    static constexpr uint32_t kTextureTag = 0x02402806;
    static constexpr uint32_t kMaterialTag = 0x02403407;
    static constexpr uint32_t kAnimationTag = 0x02403808;
    static constexpr uint32_t kSkinnerTag = 0x02404409;

    // The file header's fields as read. A reserved2 other than 0 is the checksum of the bytes after the header
    // (checksum below), which the load then checks; 0 leaves the file unchecked.
    struct Header {
        uint16_t reserved0 = 0;
        uint32_t version = 0;
        uint32_t fileSize = 0;
        uint32_t headerSize = 0;
        uint32_t reserved1 = 0;
        uint32_t reserved2 = 0;
    };

    Px3DFile();
    // Loads the stream at once; whether it was refused, and why, is in getLoadReport().
    explicit Px3DFile(PxStream* stream);
    // The name is not used.
    explicit Px3DFile(const char* name);
    ~Px3DFile() override;
    Px3DFile(const Px3DFile&) = delete;
    Px3DFile& operator=(const Px3DFile&) = delete;

    // Reads the file header and every top-level chunk. True when the whole file was read; false, with every table
    // empty and one "ERROR:  " line logged, when anything in it is refused.
    [[nodiscard]] bool load(PxStream* stream);

    // The first scene object, in table order, with that name, local id or global id; null when none.
    PxBaseObject* findObjectByName(const char* name) const;
    PxBaseObject* findObjectByLuid(uint32_t luid) const;
    PxBaseObject* findObjectByGuid(uint32_t guid) const;
    PxMaterialSource* findMaterialByLuid(uint32_t luid) const;
    PxTextureSource* findTextureByLuid(uint32_t luid) const;
    // The object's index in the scene-object table, -1 when absent.
    int32_t getObjectIndex(const PxBaseObject* object) const;

    const PxDynArray<PxBaseObject>& getSceneObjects() const { return m_sceneObjects; }
    const PxDynArray<PxMeshSource>& getMeshes() const { return m_meshes; }
    const PxDynArray<PxCameraSource>& getCameras() const { return m_cameras; }
    const PxDynArray<PxLightSource>& getLights() const { return m_lights; }
    const PxDynArray<PxAnimationSource>& getAnimationData() const { return m_animations; }
    const PxDynArray<PxSkinnerSource>& getSkinnerData() const { return m_skinners; }
    const PxDynArray<PxTextureSource>& getTextures() const { return m_textures; }
    const PxDynArray<PxMaterialSource>& getMaterials() const { return m_materials; }

    // The header of the last load, once it passed its checks (hasHeader).
    bool hasHeader() const { return m_bHasHeader; }
    const Header& getHeader() const { return m_header; }
    // Why the last load failed (failed() is false after a good one).
    const PxDataReadReport& getLoadReport() const { return m_report; }

    // The checksum a writer stores in reserved2: the standard CRC-32 (that of zlib) of the bytes after the
    // header. A result of 0 would read as "unchecked"; it is as rare as any other value.
    static uint32_t checksum(const uint8_t* chunks, uint32_t length);

    // Reads a u32 tag; with `peek` set the stream then moves back over what it read, so the next reader starts at
    // the same chunk header. 0 at the end of the stream.
    static uint32_t readTag(PxStream* stream, uint8_t peek);
    // Reads or writes n floats one after another; answers the bytes moved.
    static int32_t readArray(PxStream* stream, float* values, uint32_t n);
    static int32_t writeArray(PxStream* stream, const float* values, uint32_t n);

private:
    void initData() {}  // The members start as declared; nothing more to set.
    bool readHeader(PxStream* stream);
    bool readChunks(PxStream* stream);
    // The checksum of the stream from its position to its end; the position is kept.
    static uint32_t checksumOfRest(PxStream* stream);
    void destroyAll();

    PxDynArray<PxBaseObject> m_sceneObjects;
    PxDynArray<PxMeshSource> m_meshes;
    PxDynArray<PxCameraSource> m_cameras;
    PxDynArray<PxLightSource> m_lights;
    PxDynArray<PxAnimationSource> m_animations;
    PxDynArray<PxSkinnerSource> m_skinners;
    PxDynArray<PxTextureSource> m_textures;
    PxDynArray<PxMaterialSource> m_materials;
    Header m_header;
    bool m_bHasHeader = false;
    PxDataReadReport m_report;
};

}  // namespace pellix
