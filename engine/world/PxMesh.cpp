/*
 * Draws one mesh of the scene graph and keeps its bounds, lights and optional skinning up to date.
 * Construction fetches material and geometry from the model object; setSkinner then sizes a sphere
 * per joint, and each downward update rebuilds the box from those spheres. When drawing,
 * preRenderPass loads lighting and light slots, and renderPass binds the buffers and describes the
 * vertex layout from the geometry's flags. updateSkin is a separate step that fills the drawn
 * vertices, either from the bind pose or through the skinner. The texture folder, default flags
 * and skinned vertex counter are shared by all meshes.
 */
#include "engine/world/PxMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/PxBufferObject.h"
#include "engine/render/PxRenderer.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxLight.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxSkinner.h"

namespace pellix {

using namespace PxRendererDefs;

char PxMesh::m_szEnvTextureFolder[256] = {};
uint32_t PxMesh::s_uiFlags = 0;
int32_t PxMesh::sm_iSkinnedVertCount = 0;

PxMesh::PxMesh(PxBaseObject* object, uint32_t sceneId) : PxGraphObject(object, sceneId) {
    m_uiObjectType = OBJECT_TYPE_MESH;
    m_uiNodeFlags |= FLAG_RENDERABLE;
    init(object);
    // The default flags are copied once here, so a later setDefaultFlags affects only meshes made
    // after it.
    m_uiMeshFlags = s_uiFlags;
}

PxMesh::~PxMesh() {
    // Gives back the reference taken in init; the geometry is counted, while the skinner and the
    // radii belong to this mesh alone. The lights are not owned and stay untouched.
    if (m_pMeshData) m_pMeshData->release();
    m_pMeshData = nullptr;
    delete[] m_pBoneRadii;
    delete m_pSkinner;
}

void PxMesh::init(PxBaseObject* object) {
    setBaseMaterial(PxG3DUtil::createMaterialFromBaseObject(object, m_szEnvTextureFolder));
    m_pMeshData = PxG3DUtil::createMeshDataFromBaseObject(object);
    if (m_pMeshData) m_pMeshData->addRef();
    computeBoundingSphere();
    computeAABB();
    setDirtyFlags(DIRTY_TRANSFORM | DIRTY_SKIN, PROPAGATE_DOWN);
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxMesh::setEnvTextureFolder(const char* folder) {
    if (!folder) folder = "";
    std::strncpy(m_szEnvTextureFolder, folder, sizeof m_szEnvTextureFolder - 1);
    // strncpy writes no terminator when the folder has 255 characters or more, so the last byte is
    // set by hand.
    m_szEnvTextureFolder[sizeof m_szEnvTextureFolder - 1] = 0;
}

uint32_t PxMesh::getSize() {
    uint32_t size = PxGraphObject::getSize() + 48;
    // Vertex bytes count only for a skinned mesh: 500 vertices of 32 bytes add 16000.
    if (m_pSkinner && m_pMeshData) size += m_pMeshData->getVertCount() * m_pMeshData->getStride();
    return size;
}

void PxMesh::setLights(PxLight* const* lights, int32_t n) {
    // The count is clamped to 0 to 8, so n = 10 keeps the first eight lights and n = 3 leaves
    // slots 3 to 7 null. Only the pointers are stored, so the lights must outlive their use here.
    m_iLightCount = n < 0 ? 0 : (n > int32_t(kMaxLights) ? int32_t(kMaxLights) : n);
    for (int32_t i = 0; i < int32_t(kMaxLights); ++i) m_apLights[i] = i < m_iLightCount && lights ? lights[i] : nullptr;
    if (!lights) m_iLightCount = 0;
}

// --- Bounds and update.

void PxMesh::computeBoundingSphere() {
    if (m_pMeshData) setLocalBoundingSphere(m_pMeshData->getBoundingSphere());
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxMesh::computeAABB() {
    if (!m_pSkinner || !m_pBoneRadii || (m_uiMeshFlags & FLAG_SKINNING_OFF)) {
        if (m_pMeshData) setLocalAABB(m_pMeshData->getAABB());
        return;
    }
    // The skinned box follows the animated skeleton: the joints' spheres in model space.
    const float big = std::numeric_limits<float>::max();
    // The box starts inverted so that the first joint replaces every bound. Joints at x = 1 with
    // radius 2 and at x = 5 with radius 1 give the range -1 to 6.
    PxVector3 lo(big, big, big), hi(-big, -big, -big);
    for (uint32_t i = 0; i < m_pSkinner->getNumInfluences(); ++i) {
        const PxVector3 t = m_pSkinner->getJointTranslation(i);
        const float r = m_pBoneRadii[i];
        lo.set(std::min(lo.x, t.x - r), std::min(lo.y, t.y - r), std::min(lo.z, t.z - r));
        hi.set(std::max(hi.x, t.x + r), std::max(hi.y, t.y + r), std::max(hi.z, t.z + r));
    }
    setLocalAABB(PxAABB(lo, hi));
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxMesh::setSkinner(PxSkinner* skinner) {
    // Setting the current skinner again must stop here, or the delete below would free the object
    // about to be kept.
    if (skinner == m_pSkinner) return;
    delete m_pSkinner;
    m_pSkinner = skinner;
    // A skinned mesh rebounds itself by its joints in every update, though the node itself may not change.
    if (m_pSkinner)
        m_uiNodeFlags |= FLAG_UPDATE_ALWAYS;
    else
        m_uiNodeFlags &= ~static_cast<uint32_t>(FLAG_UPDATE_ALWAYS);
    // The radii have to exist before the box is computed, since computeAABB grows each joint by
    // its radius.
    buildBoneSpheres();
    computeAABB();
}

void PxMesh::buildBoneSpheres() {
    if (!m_pSkinner) return;
    delete[] m_pBoneRadii;
    const uint32_t joints = m_pSkinner->getNumInfluences();
    // The radii start at zero, which is what a joint without usable vertices keeps, as do all
    // joints when there is no source data.
    m_pBoneRadii = new float[joints ? joints : 1]();
    const uint8_t* src = m_pMeshData ? m_pMeshData->lockSrcData() : nullptr;
    const uint32_t vertices = m_pMeshData ? m_pMeshData->getVertCount() : 0;
    const uint32_t stride = m_pMeshData ? m_pMeshData->getStride() : 0;
    for (uint32_t i = 0; i < joints && src; ++i) {
        // The translation is read at the time of this call but the vertices are those of the bind
        // pose, so the radii describe the pose the skeleton has now.
        const PxVector3 t = m_pSkinner->getJointTranslation(i);
        const PxSkinData::Pair* pairs = m_pSkinner->getJointVertexData(i);
        float farthest = 0;
        for (uint32_t k = 0; k < m_pSkinner->getJointVertexCount(i); ++k) {
            if (pairs[k].vertex >= vertices) continue;
            float p[3];
            // The position is the first channel of a vertex, so with a stride of 32 vertex 5 is
            // read at byte 160. Squared distances are compared, which leaves one square root per
            // joint.
            std::memcpy(p, src + static_cast<size_t>(pairs[k].vertex) * stride, 12);
            farthest = std::max(farthest, t.distanceSquared(PxVector3(p)));
        }
        m_pBoneRadii[i] = std::sqrt(farthest);
    }
    if (m_pMeshData) m_pMeshData->unlockSrcData();
}

void PxMesh::updateDownwardPass(float seconds, uint32_t mask) {
    PxGraphObject::updateDownwardPass(seconds, mask);
    // Active skinning raises the bit in every pass, so the box is redone whenever the mask
    // includes the skin bit. Other meshes are rebounded only if the bit is still set after the
    // base pass.
    if (m_pSkinner && !(m_uiMeshFlags & FLAG_SKINNING_OFF)) setDirtyFlags(DIRTY_SKIN, PROPAGATE_DOWN);
    if (getDirtyFlags() & mask & DIRTY_SKIN) computeAABB();
}

// --- Drawing.

void PxMesh::preRenderPass(uint32_t pass) {
    if (PxRenderer* renderer = PxRenderer::getInstance()) renderer->applyLightingState(getLightingState());
    setupLights();
    PxGraphObject::preRenderPass(pass);
}

void PxMesh::setupLights() {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    const PxLightingState* state = getLightingState();
    if (!state || !state->getLightingEnable()) {
        renderer->disableCap(CapLighting);
        return;
    }
    const uint32_t most = static_cast<uint32_t>(renderer->getMaxLights());
    renderer->enableCap(CapLighting);
    uint32_t used = 0;
    // Enabled lights are packed into the lowest slots: if the second of three is off, the first
    // and third take slots 0 and 1. The remaining slots are switched off below so that no light of
    // an earlier mesh shines on this one.
    for (int32_t i = 0; i < m_iLightCount && used < most; ++i)
        if (m_apLights[i] && m_apLights[i]->isEnabled()) m_apLights[i]->setupLight(used++);
    for (uint32_t slot = used; slot < most; ++slot) renderer->disableLight(slot);
}

void PxMesh::renderPass(uint32_t) {
    PxRenderer* renderer = PxRenderer::getInstance();
    // Geometry whose storage could not be had draws nothing.
    if (!renderer || !m_pMeshData || !m_pMeshData->isValid() || !m_pMeshData->getVertexBuffer() ||
        !m_pMeshData->getIndexBuffer())
        return;
    renderer->setMatrixMode(MatrixModel);
    renderer->pushMatrix();
    if (!getWorldTransform().isIdentity()) renderer->multMatrix(getWorldTransform());
    PxBufferObjectSegment* vertices = m_pMeshData->getVertexBuffer();
    PxBufferObjectSegment* indices = m_pMeshData->getIndexBuffer();
    vertices->activate();
    indices->activate();
    const long stride = static_cast<long>(m_pMeshData->getStride());
    const uint32_t flags = m_pMeshData->getFlags();
    // The running offset starts at the segment's address and grows only for channels that are
    // present. With normals and one UV set, the normal lies at 12 and the UV at 24, in a stride of
    // 32. The order of the calls must match the order in which readVertexData writes the channels.
    unsigned long offset = vertices->getAddress();
    auto attribute = [&](VertexAttrib a, bool present, long components, VertexAttribDataType type,
                         unsigned char normalized, unsigned long bytes) {
        if (!present) {
            // Array state outlasts a draw, so an absent channel is turned off explicitly;
            // otherwise it would still read through an earlier mesh's pointer.
            renderer->disableVertexAttribArray(a);
            return;
        }
        renderer->enableVertexAttribArray(a);
        renderer->setVertexAttribPointer(a, components, type, stride, reinterpret_cast<void*>(offset), normalized, 0);
        offset += bytes;
    };
    attribute(AttribPosition, true, 3, DataFloat, 0, 12);
    attribute(AttribNormal, flags & PxMeshData::VERTEX_NORMAL, 3, DataFloat, 0, 12);
    attribute(AttribTangent, flags & PxMeshData::VERTEX_TANGENT, 3, DataFloat, 0, 12);
    attribute(AttribColor, flags & PxMeshData::VERTEX_COLOR, 4, DataUnsignedByte, 1, 4);
    attribute(AttribTexCoord0, flags & PxMeshData::VERTEX_UV0, 2, DataFloat, 0, 8);
    attribute(AttribTexCoord1, flags & PxMeshData::VERTEX_UV1, 2, DataFloat, 0, 8);
    renderer->disableVertexAttribArray(AttribTexCoord2);
    renderer->disableVertexAttribArray(AttribTexCoord3);
    // Three 16-bit indices per triangle: 12 triangles draw 36 indices.
    renderer->drawElements(DrawTriangles, static_cast<long>(m_pMeshData->getPolyCount()) * 3, DataUnsignedShort,
                           reinterpret_cast<const void*>(indices->getAddress()));
    // The model matrix mode is selected again so that the pop acts on the same stack as the push
    // above.
    renderer->setMatrixMode(MatrixModel);
    renderer->popMatrix();
}

// --- Skinning.

void PxMesh::updateSkin() {
    if (!m_pMeshData || !m_pMeshData->isValid()) return;
    uint8_t* dst = m_pMeshData->lockDstData();
    if (dst) updateSkin(dst);
    m_pMeshData->unlockDstData();
}

// The destination must hold vertex count times stride bytes, in the same layout as the source.
void PxMesh::updateSkin(uint8_t* dst) {
    if (!m_pMeshData || !m_pMeshData->isValid() || !dst) return;
    const uint8_t* src = m_pMeshData->lockSrcData();
    if (src) {
        if (!m_pSkinner || (m_uiMeshFlags & FLAG_SKINNING_OFF)) {
            // Without a skinner the drawn copy is the bind pose.
            std::memcpy(dst, src, size_t(m_pMeshData->getVertCount()) * m_pMeshData->getStride());
        } else {
            uint32_t written = 0;
            // Only a successful skinning adds to the shared counter, and by the vertices actually
            // written; a bind-pose copy is not counted.
            if (m_pSkinner->skinVertices(m_pMeshData->getFlags(), src, dst, m_pMeshData->getStride(),
                                         m_pMeshData->getVertCount(), written))
                sm_iSkinnedVertCount += static_cast<int32_t>(written);
        }
    }
    m_pMeshData->unlockSrcData();
}

}  // namespace pellix
