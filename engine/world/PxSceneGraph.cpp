/*
 * Owns a tree of scene nodes and turns it into drawing work for each frame. Culling walks the tree
 * below a start node and collects the nodes the camera can see into opaque, transparent and
 * skinned lists, which are then sorted. Skinning, drawing and picking work from those lists and
 * not from the tree, so they show its state at the last culling. The expected order in a frame is
 * update, doCullingAndSorting, doSkinning, doRender, with a camera set beforehand. The lists hold
 * plain pointers, so a node must outlive its use there or the lists must be rebuilt first.
 */
#include "engine/world/PxSceneGraph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/render/PxBufferObject.h"
#include "engine/render/PxRenderer.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMesh.h"

namespace pellix {

using namespace PxRendererDefs;

namespace {

// qsort passes the address of an array element, and the elements are node pointers, so an entry is
// a pointer to a pointer.
const PxGraphObject* nodeAt(const void* entry) {
    return *static_cast<PxGraphObject* const*>(entry);
}

// 0 for a mesh with a buffer of that kind, 1 for a mesh without, 2 for a node that is no mesh; the buffer
// object's GL name orders the first group.
int bufferGroup(const PxGraphObject* node, bool vertex, unsigned long& id) {
    // The id is written only for group 0. Callers must preset it, so that two nodes of group 1 or
    // of group 2 compare as equal.
    if (node->getObjectType() != PxGraphObject::OBJECT_TYPE_MESH) return 2;
    const auto* mesh = static_cast<const PxMesh*>(node);
    const PxBufferObjectSegment* segment = vertex ? mesh->getVertexBuffer() : mesh->getIndexBuffer();
    if (!segment || !segment->getBufferObject()) return 1;
    id = segment->getBufferObject()->getID();
    return 0;
}

// The group decides first, then the buffer's name: a mesh in buffer 7 comes before a mesh without
// a buffer (0 < 1) but after a mesh in buffer 3.
int compareBuffers(const void* a, const void* b, bool vertex) {
    unsigned long ia = 0, ib = 0;
    const int ga = bufferGroup(nodeAt(a), vertex, ia), gb = bufferGroup(nodeAt(b), vertex, ib);
    if (ga != gb) return ga < gb ? -1 : 1;
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

}  // namespace

PxSceneGraph::PxSceneGraph() {
    // clear() keeps a vector's capacity, so frames that stay within these sizes fill the lists
    // without allocating.
    m_opaque.reserve(kOpaqueCapacity);
    m_transparent.reserve(kTransparentCapacity);
    m_skinned.reserve(kSkinnedCapacity);
}

PxSceneGraph::~PxSceneGraph() {
    if (m_pRoot) m_pRoot->destroy();
}

// May be called again: the former tree is destroyed first, and the lists are emptied because they
// pointed into it.
void PxSceneGraph::init() {
    if (m_pRoot) m_pRoot->destroy();
    m_pRoot = new PxGraphObject(nullptr, 0);
    m_pRoot->getLocalLightingState(1)->setDefaults();
    m_pRoot->update(0.0f, PxGraphObject::UPDATE_ALL);
    m_opaque.clear();
    m_transparent.clear();
    m_skinned.clear();
    // Null selects the built-in orders. The opaque one is chosen from the renderer that exists at
    // this moment, so a renderer created later has no effect on it until the function is set
    // again.
    setOpaqueSortFunction(nullptr);
    setAlphaSortFunction(nullptr);
    setSkinnedSortFunction(nullptr);
}

// Empties the tree but keeps the root itself, the camera and the sort functions, unlike init,
// which builds a new root.
void PxSceneGraph::reset() {
    if (m_pRoot) {
        for (PxGraphObject* child = m_pRoot->getFirstChild(); child;) {
            // Fetched before the child is unlinked and destroyed, since its sibling link can't be
            // relied on afterwards.
            PxGraphObject* next = child->getNextSibling();
            m_pRoot->removeChild(child);
            // Through destroy: a running particle effect goes back to its system instead of being deleted.
            child->destroy();
            child = next;
        }
    }
    // The lists pointed into the deleted nodes.
    m_opaque.clear();
    m_transparent.clear();
    m_skinned.clear();
    if (PxRenderer* renderer = PxRenderer::getInstance()) renderer->purgeCustomPrograms();
}

void PxSceneGraph::setCamera(PxCameraController* controller, bool transition, float seconds,
                             PxCameraTransition::TransitionFunction function, void* data) {
    // A null controller is ignored, so the current camera can be replaced but not cleared here.
    if (!controller) return;
    if (m_pCamera && transition) {
        // Must run before m_pCamera is overwritten, as the blend starts at the outgoing camera.
        // The first camera has nothing to blend from and takes over at once.
        controller->setTransitionFrom(m_pCamera);
        controller->setTransitionTo(controller);
        controller->transition(seconds, function, data, false);
    }
    m_pCamera = controller;
    if (PxCamera* camera = controller->getCamera()) camera->adjustFOV();
}

void PxSceneGraph::addObject(PxGraphObject* node) {
    if (m_pRoot) m_pRoot->addChild(node);
}

void PxSceneGraph::removeObject(PxGraphObject* node) {
    if (m_pRoot) m_pRoot->removeChild(node);
}

// Unlike reset, this leaves the render lists alone: cull again before drawing or picking.
void PxSceneGraph::removeAll() {
    if (m_pRoot) m_pRoot->removeAllChildren();
}

void PxSceneGraph::update(float seconds) {
    if (m_pRoot) m_pRoot->update(seconds, PxGraphObject::UPDATE_ALL);
}

// --- Culling.

void PxSceneGraph::doCullingAndSorting(PxGraphObject* node) {
    // Without a camera the lists keep their former contents. A null node means the whole tree.
    if (!m_pCamera) return;
    if (!node) node = m_pRoot;
    if (node) buildRenderLists(node);
}

void PxSceneGraph::buildRenderLists(PxGraphObject* node) {
    m_opaque.clear();
    m_transparent.clear();
    m_skinned.clear();
    // The start node itself is neither tested nor listed; only what hangs below it is.
    cullChildren(node);
    sortRenderList();
    sortAlphaList();
    sortSkinList();
}

void PxSceneGraph::cullChildren(PxGraphObject* node) {
    for (PxGraphObject* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        // Rejecting a node drops its whole subtree, so a parent's world box has to enclose its
        // descendants for them to be found.
        if (!child->isEnabled() || !intersectsFrustum(child)) continue;
        if (child->isRenderable()) {
            (child->isTransparent() ? m_transparent : m_opaque).push_back(child);
            // A dynamic mesh is listed twice: here for skinning, and above for drawing.
            if (child->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH &&
                static_cast<const PxMesh*>(child)->isDynamicMesh())
                m_skinned.push_back(child);
        }
        // Reached for nodes that draw nothing too, so pure grouping nodes still pass the walk on
        // to their children.
        cullChildren(child);
    }
}

bool PxSceneGraph::intersectsFrustum(const PxGraphObject* node) const {
    if (!node) return false;
    const PxCamera* camera = renderCamera();
    // With no camera to test against, everything counts as visible.
    if (!camera) return true;
    const PxAABB& box = node->getWorldAABB();
    const PxVector3 c = box.getCenter();
    const PxVector3& e = box.getHalfSize();
    for (int i = 0; i < 6; ++i) {
        // The planes' normals point out of the view volume: a box whose centre lies farther out than the box
        // reaches along the normal is wholly outside.
        const PxPlane& p = camera->getFrustumPlane(i);
        const float distance = PxPlane::pointDistanceFromPlane(c, p);
        // The box's half extent projected on the normal. For half sizes (1, 2, 3) and the normal
        // (0.6, 0.8, 0) it is 0.6 + 1.6 = 2.2: a centre 2.0 outside the plane keeps the box, one
        // 2.5 outside rejects it.
        const float reach = std::fabs(p.a) * e.x + std::fabs(p.b) * e.y + std::fabs(p.c) * e.z;
        if (distance > reach) return false;
    }
    // The test errs towards visible: a box near a corner of the volume can lie outside it without
    // being wholly beyond one single plane.
    return true;
}

// --- Sorting.

void PxSceneGraph::sortRenderList() {
    // qsort is not stable, so nodes that compare as equal may change places from one frame to the
    // next.
    if (m_opaque.size() > 1) std::qsort(m_opaque.data(), m_opaque.size(), sizeof(PxGraphObject*), m_opaqueSort);
}

void PxSceneGraph::sortAlphaList() {
    // A single node needs no order, so its stored eye distance isn't refreshed either.
    if (m_transparent.size() < 2) return;
    const PxCamera* camera = renderCamera();
    if (camera) {
        const PxVector3& eye = camera->getWorldPosition();
        for (PxGraphObject* node : m_transparent) {
            const PxAABB& box = node->getWorldAABB();
            const PxVector3 c = box.getCenter();
            const PxVector3& h = box.getHalfSize();
            // Not clamped at zero: an eye inside the box's extent on an axis still gives a positive square.
            const float vx = std::fabs(c.x - eye.x) - h.x, vy = std::fabs(c.y - eye.y) - h.y,
                        vz = std::fabs(c.z - eye.z) - h.z;
            // Measured from the box's faces: a centre 10 away on x with half size 2, level with
            // the eye on y and z with half sizes 1, gives 8 * 8 + 1 + 1 = 66.
            node->setObjectEyeDistanceSq(vx * vx + vy * vy + vz * vz);
        }
    }
    std::qsort(m_transparent.data(), m_transparent.size(), sizeof(PxGraphObject*), m_alphaSort);
}

void PxSceneGraph::sortSkinList() {
    if (m_skinned.size() > 1) std::qsort(m_skinned.data(), m_skinned.size(), sizeof(PxGraphObject*), m_skinnedSort);
}

void PxSceneGraph::setOpaqueSortFunction(SortFunction function) {
    if (function) {
        m_opaqueSort = function;
        return;
    }
    PxRenderer* renderer = PxRenderer::getInstance();
    // With shader programs, nodes are also grouped by program, ahead of their buffers.
    m_opaqueSort = renderer && renderer->isCapSupported(SupportsShaderPrograms) ? compareOpaque20 : compareOpaque11;
}

void PxSceneGraph::setAlphaSortFunction(SortFunction function) {
    m_alphaSort = function ? function : compareAlpha;
}

void PxSceneGraph::setSkinnedSortFunction(SortFunction function) {
    m_skinnedSort = function ? function : compareSkinned;
}

int PxSceneGraph::compareNodeRenderOrder(const void* a, const void* b) {
    return int(nodeAt(a)->getRenderOrder()) - int(nodeAt(b)->getRenderOrder());
}

int PxSceneGraph::compareNodeProgram(const void* a, const void* b) {
    // Compared as integers because < on pointers to unrelated objects has no specified result. The
    // order means nothing in itself and can differ between runs; it only brings equal programs
    // together.
    const uintptr_t pa = reinterpret_cast<uintptr_t>(nodeAt(a)->getProgram());
    const uintptr_t pb = reinterpret_cast<uintptr_t>(nodeAt(b)->getProgram());
    return pa < pb ? -1 : pa > pb ? 1 : 0;
}

int PxSceneGraph::compareNodeVertexBuffer(const void* a, const void* b) {
    return compareBuffers(a, b, true);
}

int PxSceneGraph::compareNodeIndexBuffer(const void* a, const void* b) {
    return compareBuffers(a, b, false);
}

int PxSceneGraph::compareNodeMaterialKey(const void* a, const void* b) {
    const uint64_t ka = nodeAt(a)->getMaterialSortKey(), kb = nodeAt(b)->getMaterialSortKey();
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

int PxSceneGraph::compareNodeBackToFront(const void* a, const void* b) {
    const float da = nodeAt(a)->getObjectEyeDistanceSq(), db = nodeAt(b)->getObjectEyeDistanceSq();
    // The farther node sorts first, so that nearer ones blend over it.
    return da > db ? -1 : da < db ? 1 : 0;
}

// The first key that differs decides, so a later key only orders nodes that tie on all the earlier
// ones.
int PxSceneGraph::compareOpaque11(const void* a, const void* b) {
    if (int d = compareNodeRenderOrder(a, b)) return d;
    if (int d = compareNodeVertexBuffer(a, b)) return d;
    if (int d = compareNodeIndexBuffer(a, b)) return d;
    return compareNodeMaterialKey(a, b);
}

int PxSceneGraph::compareOpaque20(const void* a, const void* b) {
    if (int d = compareNodeRenderOrder(a, b)) return d;
    if (int d = compareNodeProgram(a, b)) return d;
    if (int d = compareNodeVertexBuffer(a, b)) return d;
    if (int d = compareNodeIndexBuffer(a, b)) return d;
    return compareNodeMaterialKey(a, b);
}

int PxSceneGraph::compareAlpha(const void* a, const void* b) {
    // Render order outranks distance: a near node of order 0 is drawn before a far one of order 1.
    if (int d = compareNodeRenderOrder(a, b)) return d;
    return compareNodeBackToFront(a, b);
}

// doSkinning relies on this order: it handles neighbours that share a buffer as one run. A
// replacement function that scatters them makes it lock the same buffer several times.
int PxSceneGraph::compareSkinned(const void* a, const void* b) {
    return compareNodeVertexBuffer(a, b);
}

// --- Skinning and drawing.

void PxSceneGraph::doSkinning() {
    if (!m_pCamera) return;
    PxMesh::resetSkinnedVertCount();
    // Meshes that share a buffer object are skinned into one staging copy of the span they cover, uploaded once;
    // the rest of the buffer (up to the dynamic buffer's whole size) is neither copied nor sent again.
    size_t first = 0;
    while (first < m_skinned.size()) {
        PxBufferObject* buffer = skinBuffer(m_skinned[first]);
        // The run is the half-open range first..last of meshes with the same buffer.
        size_t last = first + 1;
        while (last < m_skinned.size() && skinBuffer(m_skinned[last]) == buffer) ++last;
        // Meshes without a buffer fit for a staging span update themselves one by one.
        if (!buffer) {
            for (size_t i = first; i < last; ++i) static_cast<PxMesh*>(m_skinned[i])->updateSkin();
            first = last;
            continue;
        }
        // Starts as an inverted range, so the first mesh sets both ends.
        unsigned long lo = ~0ul, hi = 0;
        for (size_t i = first; i < last; ++i) {
            // Needs no null check: skinBuffer returned a buffer, which it does only for valid mesh
            // data with a segment.
            const PxMeshData* data = static_cast<PxMesh*>(m_skinned[i])->getMeshData();
            const unsigned long at = data->getVertexBuffer()->getAddress();
            lo = std::min(lo, at);
            // Two meshes with a stride of 32, 10 vertices at address 1000 and 20 at 2000, give lo
            // = 1000 and hi = 2640: one span of 1640 bytes, in which the second mesh writes from
            // byte 1000.
            hi = std::max(hi, at + static_cast<unsigned long>(data->getVertCount()) * data->getStride());
        }
        // Null when the run has no vertices or the lock yields nothing; each mesh then updates on
        // its own.
        auto* span = lo < hi ? static_cast<uint8_t*>(buffer->lockSegment(lo, hi - lo)) : nullptr;
        for (size_t i = first; i < last; ++i) {
            auto* mesh = static_cast<PxMesh*>(m_skinned[i]);
            if (span)
                mesh->updateSkin(span + (mesh->getMeshData()->getVertexBuffer()->getAddress() - lo));
            else
                mesh->updateSkin();
        }
        // Only after the whole run has written into the span.
        if (span) buffer->unlockSegment();
        first = last;
    }
}

PxBufferObject* PxSceneGraph::skinBuffer(PxGraphObject* node) {
    // The cast is unchecked; it holds because cullChildren puts nothing but meshes in the skinned
    // list.
    const PxMeshData* data = static_cast<PxMesh*>(node)->getMeshData();
    const PxBufferObjectSegment* segment = data && data->isValid() ? data->getVertexBuffer() : nullptr;
    PxBufferObject* buffer = segment ? segment->getBufferObject() : nullptr;
    // Client memory is written in place: only GL buffers take a staging span.
    return buffer && buffer->getBufferAllocationMethod() ? buffer : nullptr;
}

void PxSceneGraph::doRender() {
    PxRenderer* renderer = PxRenderer::getInstance();
    PxCamera* camera = renderCamera();
    if (!m_pCamera || !renderer || !camera) return;
    // Both matrices are saved before the camera is made active and restored in reverse order at
    // the end, so the caller gets its own back.
    renderer->setMatrixMode(MatrixView);
    renderer->pushMatrix();
    renderer->setMatrixMode(MatrixModel);
    renderer->pushMatrix();
    camera->makeActive();
    for (PxGraphObject* node : m_opaque) renderObject(node);
    // Transparent nodes follow once the opaque ones are drawn, so they blend over a finished
    // background.
    for (PxGraphObject* node : m_transparent) renderObject(node);
    renderer->setMatrixMode(MatrixModel);
    renderer->popMatrix();
    renderer->setMatrixMode(MatrixView);
    renderer->popMatrix();
}

void PxSceneGraph::renderObject(PxGraphObject* node) {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer || !node) return;
    renderer->setMatrixMode(MatrixModel);
    renderer->pushMatrix();
    node->render();
    // Selected again because the node's render may have left another matrix mode active, and the
    // pop must hit the model stack.
    renderer->setMatrixMode(MatrixModel);
    renderer->popMatrix();
}

// --- Picking.

PxGraphObject* PxSceneGraph::getObjectAt(int32_t x, int32_t y, PxGraphObject* subtree) {
    const PxCamera* camera = renderCamera();
    if (!camera) return nullptr;
    PxVector3 origin, direction;
    camera->getRayFromScreenPoint(float(x), float(y), origin, direction);
    return findFirstIntersection(origin, direction, subtree);
}

const char* PxSceneGraph::getObjectNameAt(int32_t x, int32_t y, PxGraphObject* subtree) {
    const PxGraphObject* node = getObjectAt(x, y, subtree);
    // Only the nearest hit is considered: a node in front that is no mesh gives null, even with a
    // mesh behind it.
    return node && node->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH ? node->getName() : nullptr;
}

PxGraphObject* PxSceneGraph::findFirstIntersection(const PxVector3& origin, const PxVector3& direction,
                                                   PxGraphObject* subtree) {
    return intersect(origin, direction, subtree, true);
}

PxGraphObject* PxSceneGraph::findLastIntersection(const PxVector3& origin, const PxVector3& direction,
                                                  PxGraphObject* subtree) {
    return intersect(origin, direction, subtree, false);
}

// Searches the drawn lists, so nodes culled last time can't be hit. Hits at 5, 3 and 9 give the
// one at 3 for first and the one at 9 otherwise; on a tie the node met earlier stays.
PxGraphObject* PxSceneGraph::intersect(const PxVector3& origin, const PxVector3& direction, PxGraphObject* subtree,
                                       bool first) {
    float best = first ? FLT_MAX : 0;
    PxGraphObject* hit = nullptr;
    for (const std::vector<PxGraphObject*>* list : {&m_opaque, &m_transparent})
        for (PxGraphObject* node : *list) {
            if (subtree && !node->isChildOf(subtree)) continue;
            // A node may have been disabled since the lists were built.
            if (!node->isEnabled()) continue;
            PxBoundingSphere sphere = node->getWorldBoundingSphere();
            PxVector3 point;
            float distance = 0;
            // The sphere is a quick rejection. Its distance is overwritten by the box test, whose
            // result is the one compared.
            if (!sphere.collidesWithRay(origin, direction, point, distance)) continue;
            PxAABB box = node->getWorldAABB();
            if (!box.collidesWithRay(origin, direction, point, distance)) continue;
            if (first ? distance < best : distance > best) {
                best = distance;
                hit = node;
            }
        }
    return hit;
}

}  // namespace pellix
