#pragma once
// Model loading and scene building: the bridge between the model file reader and the live scene. It finds a
// model file by name (through the resource cache, else the file manager), turns the file's scene objects into
// a tree of nodes (plain nodes, meshes, lights, cameras), and makes each mesh's material and geometry, shared
// through the resource cache: model files by "<name>.pxs", materials by their chunk, culling and textures,
// mesh data by file and object. Main thread only; buildFromScene is not re-entrant.

#include <cstdint>
#include <vector>

namespace pellix {

class Px3DFile;
class PxBaseObject;
class PxGraphObject;
class PxLight;
class PxMaterial;
class PxMeshData;
class PxAnimationController;
class PxSkeleton;
class PxSkinData;

class PxG3DUtil {
public:
    // Whole scene-object tags that build something other than a plain node.
    static constexpr uint32_t kLightTag = 0x02402004;
    static constexpr uint32_t kCameraTag = 0x02402405;
    static constexpr uint32_t kMeshTag = 0x02401403;

    // The parsed file "<name>.pxs", from the cache or read now; null when it is missing or does not parse (then
    // nothing is cached and the next call reads it again). The caller takes no reference.
    static Px3DFile* loadModel(const char* name);
    // One node per scene object of the file, linked by their parent ids under the parent node (objects whose
    // parent id matches no other object, or whose link would close a loop, go under `parent`); answers the node
    // of the file's last scene object, null for a file without any.
    static PxGraphObject* buildFromScene(PxGraphObject* parent, Px3DFile* file);
    // The material of a mesh object, with textures looked up in the folder first; null without one.
    static PxMaterial* createMaterialFromBaseObject(PxBaseObject* object, const char* textureFolder);
    // The geometry of a mesh object: shared static data, or a fresh dynamic copy of shared bind-pose data; null
    // for other objects and for geometry whose storage could not be had.
    static PxMeshData* createMeshDataFromBaseObject(PxBaseObject* object);

    // Gives every mesh of the subtree that the skin data names a new skinner over it and the skeleton.
    static void skinMeshes(PxGraphObject* node, PxSkinData* skinData, PxSkeleton* skeleton);
    // Adds a scene-node animator (owned by the controller) for every node of the subtree that came from a
    // model-file object, with the object's local id as its animator id.
    static void populateAnimationControllerFromScene(PxAnimationController* controller, PxGraphObject* node);
    // Adds every joint of the skeleton, in index order (the skeleton keeps them).
    static void populateAnimationControllerFromSkeleton(PxAnimationController* controller, PxSkeleton* skeleton);

    // Subtree utilities the game does not call.
    static uint32_t getGraphMemAlloc(PxGraphObject* node);
    static uint32_t getGraphPolyCount(PxGraphObject* node);
    // Collects the light nodes below the node, depth first, until the renderer's light slots are full.
    static void findMeshLights(PxGraphObject* node, PxLight** lights, int32_t& count);
    static void recordMeshLights(PxGraphObject* node, PxLight** lights, int32_t count);
    static void printGraph(PxGraphObject*, int32_t) {}  // A diagnostic dump this program does not print.

private:
    // The nodes of the file being built, slot i for scene object i; kept between calls so that a normal build
    // allocates nothing.
    static std::vector<PxGraphObject*> s_cache;
};

}  // namespace pellix
