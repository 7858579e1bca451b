#pragma once
// The scene node that draws one mesh of a model file: its geometry (PxMeshData), up to eight lights loaded into
// the renderer's slots when it draws, and optionally a skinner that deforms the geometry by a skeleton every
// frame. It draws one indexed triangle list per material pass, with the vertex attributes its vertex flags name.
// Main thread only.

#include <cstdint>

#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMeshData.h"

namespace pellix {

class PxBaseObject;
class PxLight;
class PxSkinner;

class PxMesh : public PxGraphObject {
public:
    static constexpr uint32_t kMaxLights = 8;
    // The mesh's geometry is to be rebuilt from the skinner's joints (with the transform and bounds bits).
    static constexpr uint32_t DIRTY_SKIN = 0x20;
    // Mesh flag: skinning off (the bind pose is drawn).
    static constexpr uint32_t FLAG_SKINNING_OFF = 0x8;

    // A mesh of a model file's mesh chunk: its material (looked up with the textures of the class-wide texture
    // folder) and its geometry come from the model loader.
    PxMesh(PxBaseObject* object, uint32_t sceneId);
    ~PxMesh() override;

    void updateDownwardPass(float seconds, uint32_t mask) override;
    void computeBoundingSphere() override;
    void computeAABB() override;
    uint32_t getSize() override;
    void preRenderPass(uint32_t pass) override;
    void renderPass(uint32_t pass) override;

    // Material and geometry from the chunk; marks the transform, the skin and the bounds. The node's own init is
    // inherited unchanged.
    using PxGraphObject::init;
    void init(PxBaseObject* object);

    // The folder the textures of the meshes made next are looked up in first (at most 255 characters kept).
    static void setEnvTextureFolder(const char* folder);
    static const char* getEnvTextureFolder() { return m_szEnvTextureFolder; }
    static void setDefaultFlags(uint32_t flags) { s_uiFlags = flags; }

    PxMeshData* getMeshData() const { return m_pMeshData; }
    uint32_t getVertexFlags() const { return m_pMeshData ? m_pMeshData->getFlags() : 0; }
    uint32_t getPolyCount() const { return m_pMeshData ? m_pMeshData->getPolyCount() : 0; }
    bool isDynamicMesh() const { return m_pMeshData && m_pMeshData->getType() == PxMeshData::TYPE_DYNAMIC; }
    PxBufferObjectSegment* getVertexBuffer() const { return m_pMeshData ? m_pMeshData->getVertexBuffer() : nullptr; }
    PxBufferObjectSegment* getIndexBuffer() const { return m_pMeshData ? m_pMeshData->getIndexBuffer() : nullptr; }
    uint32_t getMeshFlags() const { return m_uiMeshFlags; }
    void setMeshFlags(uint32_t flags) { m_uiMeshFlags = flags; }

    // The first min(n, 8) lights; the other slots are cleared.
    void setLights(PxLight* const* lights, int32_t n);
    int32_t getLightCount() const { return m_iLightCount; }
    PxLight* getLight(int32_t i) const { return i >= 0 && i < int32_t(kMaxLights) ? m_apLights[i] : nullptr; }

    PxSkinner* getSkinner() const { return m_pSkinner; }
    // Takes the skinner (deleting the one before), sizes a sphere per joint around the vertices it moves and
    // bounds the mesh by them.
    void setSkinner(PxSkinner* skinner);
    // One radius per joint of the skinner: the farthest bind-pose vertex of the joint's pairs from the joint.
    void buildBoneSpheres();
    const float* getBoneRadii() const { return m_pBoneRadii; }
    // Refills the drawn vertices of dynamic geometry: without a skinner (or with skinning off) a copy of the
    // bind pose; with one, the routine of the vertex layout (a layout without one is not written).
    void updateSkin();
    // The same into the given copy of this mesh's vertices (a staging span its buffer's owner uploads).
    void updateSkin(uint8_t* dst);
    static void resetSkinnedVertCount() { sm_iSkinnedVertCount = 0; }
    static int32_t getSkinnedVertCount() { return sm_iSkinnedVertCount; }
    static void addSkinnedVertCount(int32_t n) { sm_iSkinnedVertCount += n; }

private:
    // Loads the enabled lights into the renderer's slots, or switches lighting off for a node lit by nothing.
    void setupLights();

    PxMeshData* m_pMeshData = nullptr;
    PxSkinner* m_pSkinner = nullptr;
    float* m_pBoneRadii = nullptr;
    PxLight* m_apLights[kMaxLights] = {};
    int32_t m_iLightCount = 0;
    uint32_t m_uiMeshFlags = 0;

    static char m_szEnvTextureFolder[256];
    static uint32_t s_uiFlags;
    static int32_t sm_iSkinnedVertCount;
};

}  // namespace pellix
