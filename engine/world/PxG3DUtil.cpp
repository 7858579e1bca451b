/*
 * Turns a parsed model file into live nodes and supplies them with materials, geometry, skinners
 * and animators. buildFromScene walks the Px3DFile that loadModel returns, first constructing the
 * nodes and then linking them. The material and geometry builders each take one scene object and
 * look in the resource cache before constructing a result. The remaining functions recurse over a
 * finished tree by first child and next sibling, so they depend on those links. The node list and
 * the texture lists are static and reused, so a nested call would overwrite the entries of the
 * outer one.
 */
#include "engine/world/PxG3DUtil.h"

#include <cstdio>
#include <string>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxLight.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "engine/world/PxMesh.h"
#include "engine/world/PxMeshData.h"
#include "engine/world/PxSkeleton.h"
#include "engine/world/PxSkinner.h"
#include "runtime/trace/Log.h"

namespace pellix {

// Plain pointers without ownership. The entries are meaningful only during a build: afterwards
// they stay until the next build clears them, even if the tree has been destroyed.
std::vector<PxGraphObject*> PxG3DUtil::s_cache;

namespace {

PxResourceManager* cache() {
    return PxResourceManager::instantiate();
}

// Identities in cache keys are addresses printed in hexadecimal.
unsigned long long identity(const void* p) {
    // Going through uintptr_t gives the same width for the %llx format on 32-bit and 64-bit
    // targets.
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

// A material chunk's texture references in pass and property order, and the textures they resolve to.
struct TextureRefs {
    // Entry i of textures and present describes entry i of refs, so the three lists must stay the
    // same length once the textures are resolved.
    std::vector<PxMaterialPropSource::TextureRef> refs;
    std::vector<PxTexture*> textures;
    std::vector<bool> present;
};

}  // namespace

Px3DFile* PxG3DUtil::loadModel(const char* name) {
    if (!name) return nullptr;
    char key[512];
    // One string serves as file name and cache key: "a/b" becomes "a/b.pxs". snprintf cuts it at
    // 511 characters.
    std::snprintf(key, sizeof key, "%s.%s", name, "pxs");
    PxResourceManager* resources = cache();
    // The cast relies on this cache category holding only Px3DFile objects, which is what the add
    // below stores.
    if (PxRefObject* hit = resources->resCacheGet(ResCacheModelFile, key)) return static_cast<Px3DFile*>(hit);
    // The stream owns the file's bytes; the holder gives both back whatever the outcome.
    PxSmartPointer<PxByteStream> stream(PxFileManager::getInstance()->loadFileAsByteStream(key));
    // Every model is asked for by a name the content gives: a missing one is a fault of the pack.
    if (!stream) {
        Qel::Log::Error("%s: no such model file", key);
        return nullptr;
    }
    auto* file = new Px3DFile();
    // The reader's refusal names the file.
    Qel::Log::FileScope scope(key);
    if (!file->load(stream)) {
        delete file;
        return nullptr;
    }
    resources->resCacheAdd(ResCacheModelFile, key, file);
    return file;
}

PxGraphObject* PxG3DUtil::buildFromScene(PxGraphObject* parent, Px3DFile* file) {
    if (!file) return nullptr;
    // One id is drawn per call and stamped on every node, so removeAllObjectsOfSceneId can later
    // pick out the batch. Only the low 16 bits are kept: 0x10001 becomes 1.
    const uint32_t sceneId = PxGraphObject::getNextSceneId() & 0xFFFF;
    const PxDynArray<PxBaseObject>& objects = file->getSceneObjects();
    const int32_t n = static_cast<int32_t>(objects.size());
    if (n == 0) return nullptr;
    // Clearing keeps the capacity, so the room is allocated once; a scene of more than 1024
    // objects makes the vector grow, and later builds reuse the larger block.
    s_cache.reserve(1024);
    s_cache.clear();
    for (int32_t i = 0; i < n; ++i) {
        PxBaseObject* object = objects[i];
        PxGraphObject* node;
        // An unknown tag still gets a plain node. Skipping it would shift the slots against the
        // file's objects and leave its children without their parent.
        switch (object->getTag()) {
            case kLightTag:
                node = new PxLight(object, sceneId);
                break;
            case kCameraTag:
                node = new PxCamera(object, sceneId);
                break;
            case kMeshTag:
                node = new PxMesh(object, sceneId);
                break;
            default:
                node = new PxGraphObject(object, sceneId);
                break;
        }
        s_cache.push_back(node);
    }
    // Every node exists before linking, so a child may come before its parent in the file.
    for (int32_t i = 0; i < n; ++i) {
        PxGraphObject* node = s_cache[i];
        const uint32_t parentId = objects[i]->getParentId();
        // The fallback when no other object has the id, or when an object names itself as parent.
        // It may be null, and such nodes then stay roots.
        PxGraphObject* chosen = parent;
        for (int32_t j = 0; j < n; ++j)
            if (j != i && s_cache[j]->getSrcGUID() == parentId) {
                // A link that would close a loop (the parent already hangs below this node) goes to the
                // caller's parent instead: a cycle would make every walk of the tree endless.
                if (!s_cache[j]->isChildOf(node)) chosen = s_cache[j];
                // Only the first object with the id counts, even when its link was refused. If
                // slots 2 and 5 share an id, a child naming it never ends up under slot 5.
                break;
            }
        if (chosen) chosen->addChild(node);
    }
    // Has to follow the linking, because an order found in a name spreads over the whole subtree.
    // The nodes are taken in file order, so where a node and its ancestor both carry an order, the
    // one later in the file decides.
    for (PxGraphObject* node : s_cache) node->setRenderOrderFromName();
    return s_cache.back();
}

// Textures are resolved before the cache is asked, because their addresses are part of the key;
// even a hit costs the texture lookups. Only the first material of the mesh is used.
PxMaterial* PxG3DUtil::createMaterialFromBaseObject(PxBaseObject* object, const char* textureFolder) {
    if (!object || object->getTag() != kMeshTag) return nullptr;
    const auto* mesh = static_cast<const PxMeshSource*>(object);
    Px3DFile* file = object->getFileSource();
    if (!file || mesh->getMaterialCount() == 0) return nullptr;
    const PxMaterialSource* source = file->findMaterialByLuid(mesh->getMaterialLuid(0));
    if (!source) return nullptr;

    static TextureRefs t;
    t.refs.reserve(32);
    t.refs.clear();
    t.textures.clear();
    t.present.clear();
    for (uint32_t p = 0; p < source->getPassCount(); ++p) {
        const PxMaterialPassSource* pass = source->getPass(int32_t(p));
        for (uint32_t k = 0; k < pass->getPropertyCount(); ++k) {
            PxMaterialPropSource::TextureRef ref;
            // The build below takes one entry from this list for each type 6 property that yields
            // a reference, so both walks must visit passes and properties in the same order.
            if (pass->getProperty(int32_t(k))->getTextureRef(ref)) t.refs.push_back(ref);
        }
    }
    const int culling = static_cast<int>(mesh->getPolygonCulling());
    char head[64];
    // With guid 0x2a, culling 2 and one texture at address 0x7f00 the finished key reads "Material
    // 2a Culling 2 7f00".
    std::snprintf(head, sizeof head, "Material %x Culling %i", source->getGuid(), culling);
    std::string key = head;
    for (const PxMaterialPropSource::TextureRef& ref : t.refs) {
        const PxTextureSource* chunk = file->findTextureByLuid(ref.luid);
        PxTexture* texture = nullptr;
        if (chunk && chunk->getPath()) {
            // Folder and path are joined without a separator, so the folder must bring its own:
            // "maps/" and "wood" give "maps/wood". If that fails, the path is tried alone.
            std::string path = std::string(textureFolder ? textureFolder : "") + chunk->getPath();
            texture = PxG2DUtil::loadTexture(path.c_str(), *PxG2DUtil::getDefaultTextureState());
            if (!texture) texture = PxG2DUtil::loadTexture(chunk->getPath(), *PxG2DUtil::getDefaultTextureState());
            // A refused picture has said so; one that neither place holds is missing from the pack.
            if (!texture && !PxG2DUtil::hasTextureFile(path.c_str()) && !PxG2DUtil::hasTextureFile(chunk->getPath()))
                Qel::Log::Error("%s.pvr: no such texture file, which a model's material names", path.c_str());
            char part[32];
            // A texture that failed to load adds " 0" to the key, while a reference without chunk
            // or path adds nothing.
            std::snprintf(part, sizeof part, " %llx", identity(texture));
            key += part;
        }
        // Pushed for null as well; otherwise later textures would slide onto the wrong references.
        t.textures.push_back(texture);
        t.present.push_back(chunk != nullptr && chunk->getPath() != nullptr);
    }
    if (key.size() > 1023) key.resize(1023);
    PxResourceManager* resources = cache();
    if (PxRefObject* hit = resources->resCacheGet(ResCacheMaterial, key.c_str())) return static_cast<PxMaterial*>(hit);

    // In this merge mode PxGraphObject::preRender gives the material pass numbers of its own,
    // after those of the materials before it.
    auto* material = new PxMaterial(PxMaterial::MERGE_ADD_PASSES);
    // Runs on across the passes and is not reset for each, as the texture lists cover the whole
    // material.
    size_t nextTexture = 0;
    for (uint32_t p = 0; p < source->getPassCount(); ++p) {
        const PxMaterialPassSource* chunk = source->getPass(int32_t(p));
        auto* pass = new PxMaterial::Pass();
        bool hadTexture = false;
        for (uint32_t k = 0; k < chunk->getPropertyCount(); ++k) {
            const PxMaterialPropSource* prop = chunk->getProperty(int32_t(k));
            PxColor color;
            float shininess = 0;
            uint16_t mode = 0;
            PxMaterialPropSource::TextureRef ref;
            // A property counts only when its getter reports success; types without a case are
            // passed over.
            switch (prop->getType()) {
                case 1:
                    if (prop->getColor(color))
                        pass->addProperty(
                            new PxBaseColorProperty(color, PxColor::ColorReplace, PxColor::ColorMask(15)));
                    break;
                case 3:
                    if (prop->getColor(color))
                        pass->addProperty(
                            new PxSpecularColorProperty(color, PxColor::ColorReplace, PxColor::ColorMask(15)));
                    break;
                case 4:
                    if (prop->getShininess(shininess)) pass->addProperty(new PxShininessProperty(shininess));
                    break;
                case 6:
                    if (!prop->getTextureRef(ref)) break;
                    // Set even when the texture did not load, so the white default below is
                    // reserved for passes that never asked for a texture.
                    hadTexture = true;
                    if (nextTexture < t.textures.size()) {
                        const size_t i = nextTexture++;
                        // An unresolved texture adds a disable property on unit 0 and nothing on
                        // the other units.
                        if (t.present[i] && t.textures[i])
                            pass->addProperty(new PxTextureProperty(ref.unit, t.textures[i]));
                        else if (ref.unit == 0)
                            pass->addProperty(new PxDisableTextureProperty(0));
                    }
                    break;
                case 8:
                    if (!prop->getAlphaBlendMode(mode)) break;
                    // With alpha 0.25, a source of 0.8 over 0.4 gives 0.2 + 0.3 = 0.5 in mode 1
                    // and 0.2 + 0.4 = 0.6 in mode 2. Other modes add no property.
                    if (mode == 1) {
                        pass->addProperty(new PxAlphaBlendProperty(PxRendererDefs::BlendSrcAlpha,
                                                                   PxRendererDefs::BlendOneMinusSrcAlpha));
                        // A blended surface that wrote depth would hide whatever is drawn behind
                        // it later.
                        pass->addProperty(new PxDepthWriteProperty(false));
                    } else if (mode == 2) {
                        pass->addProperty(
                            new PxAlphaBlendProperty(PxRendererDefs::BlendSrcAlpha, PxRendererDefs::BlendOne));
                        pass->addProperty(new PxDepthWriteProperty(false));
                    }
                    break;
                default:
                    break;
            }
        }
        if (p == 0) {
            // A first pass without a texture draws with the white default texture on unit 0.
            if (!hadTexture) {
                pass->addProperty(new PxDisableTextureProperty(0));
                pass->addProperty(new PxTextureProperty(0, PxG2DUtil::getSystemDefaultTexture()));
            }
            // Value 1 adds no property. Other values are cast directly, so the file's numbering
            // has to agree with the renderer's enum.
            if (culling != 1)
                pass->addProperty(new PxPolygonCullingProperty(static_cast<PxRendererDefs::CullingMode>(culling)));
        }
        material->addPass(pass);
    }
    resources->resCacheAdd(ResCacheMaterial, key.c_str(), material);
    return material;
}

PxMeshData* PxG3DUtil::createMeshDataFromBaseObject(PxBaseObject* object) {
    if (!object) return nullptr;
    char key[256];
    // File address and object guid together: a file at 0x7f00 and guid 0x2a give "7f00 2a".
    std::snprintf(key, sizeof key, "%llx %x", identity(object->getFileSource()), object->getGuid());
    PxResourceManager* resources = cache();
    auto* data = static_cast<PxMeshData*>(resources->resCacheGet(ResCacheMeshData, key));
    if (!data) {
        // Tested only on a miss, since entries are added only after this check.
        if (object->WhichObject() != PxDataObjectLoader::OBJECT_MESH) return nullptr;
        const auto& mesh = *static_cast<const PxMeshSource*>(object);
        if (mesh.checkFlag(PxMeshSource::FLAG_DYNAMIC))
            data = new PxMeshVertexData(mesh);
        else
            data = new PxStaticMeshData(mesh);
        // Geometry without its storage is not shared: the next mesh of the chunk tries again.
        if (!data->isValid()) {
            delete data;
            return nullptr;
        }
        resources->resCacheAdd(ResCacheMeshData, key, data);
    }
    if (data->getType() != PxMeshData::TYPE_VERTEX) return data;
    auto* dynamic = new PxDynamicMeshData(static_cast<PxMeshVertexData*>(data));
    // Only the failed copy is deleted; the bind-pose data is left in the cache for the next call.
    if (!dynamic->isValid()) {
        delete dynamic;
        return nullptr;
    }
    return dynamic;
}

uint32_t PxG3DUtil::getGraphMemAlloc(PxGraphObject* node) {
    if (!node) return 0;
    // Counts what getSize reports, which for a plain node is the object alone, without its name
    // string or material list.
    uint32_t total = node->getSize();
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling()) total += getGraphMemAlloc(c);
    return total;
}

uint32_t PxG3DUtil::getGraphPolyCount(PxGraphObject* node) {
    if (!node) return 0;
    uint32_t total =
        node->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH ? static_cast<PxMesh*>(node)->getPolyCount() : 0;
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling()) total += getGraphPolyCount(c);
    return total;
}

void PxG3DUtil::findMeshLights(PxGraphObject* node, PxLight** lights, int32_t& count) {
    if (!node || !lights) return;
    PxRenderer* renderer = PxRenderer::getInstance();
    // Also the size the array must have. The count is read as well as written, so the caller sets
    // it to 0 for a fresh list; without a renderer nothing is collected.
    const int32_t most = renderer ? static_cast<int32_t>(renderer->getMaxLights()) : 0;
    for (PxGraphObject* c = node->getFirstChild(); c && count < most; c = c->getNextSibling()) {
        if (c->getObjectType() == PxGraphObject::OBJECT_TYPE_LIGHT) lights[count++] = static_cast<PxLight*>(c);
        // With a limit of 8 and count at 7, one more light is stored, and then both this call and
        // the loop stop.
        findMeshLights(c, lights, count);
    }
}

void PxG3DUtil::recordMeshLights(PxGraphObject* node, PxLight** lights, int32_t count) {
    if (!node) return;
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        // Every mesh below gets the same array and count; the start node itself is left out, even
        // if it is a mesh.
        if (c->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH) static_cast<PxMesh*>(c)->setLights(lights, count);
        recordMeshLights(c, lights, count);
    }
}

void PxG3DUtil::skinMeshes(PxGraphObject* node, PxSkinData* skinData, PxSkeleton* skeleton) {
    if (!node || !skinData) return;
    // The mesh's local id is what ties it to the skin data, and a negative index means it is not
    // listed. Unlike the light functions, this one includes the start node.
    if (node->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH &&
        skinData->getSkinNodeIndexByMeshId(node->getSrcLUID()) >= 0)
        static_cast<PxMesh*>(node)->setSkinner(new PxSkinner(node->getSrcLUID(), skinData, skeleton));
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling()) skinMeshes(c, skinData, skeleton);
}

void PxG3DUtil::populateAnimationControllerFromScene(PxAnimationController* controller, PxGraphObject* node) {
    if (!controller || !node) return;
    // A local id of 0 gets no animator, but the children are still visited.
    if (node->getSrcLUID() != 0) controller->addAnimator(new PxAnimatedSceneNode(node, node->getSrcLUID()));
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling())
        populateAnimationControllerFromScene(controller, c);
}

void PxG3DUtil::populateAnimationControllerFromSkeleton(PxAnimationController* controller, PxSkeleton* skeleton) {
    if (!controller || !skeleton) return;
    // The joints are animators themselves, so they need no wrapper like the one for scene nodes.
    for (uint32_t i = 0; i < skeleton->getNumJoints(); ++i) controller->addAnimator(skeleton->getJoint(i));
}

}  // namespace pellix
