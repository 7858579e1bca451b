// Writes model files ("Px3D", version 1): every chunk kind from plain records, in the order they are added, the
// same bytes for the same records on every run. Meshes are written with one data array per channel or with one
// interleaved block that empty channel arrays point into; animation channels with one key block or with the keys
// in their data arrays.
//
// The encoders of single chunks are public too, so that tests can put a chunk together from parts and damage it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::Content::Models {

using Bytes = std::vector<uint8_t>;
using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>;  // x, y, z, w
// Columns 0 to 3 of the upper three rows of an affine matrix.
using Matrix12 = std::array<float, 12>;
inline constexpr Matrix12 kIdentity12 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

constexpr uint32_t Tag(uint32_t owner, uint32_t kind, uint32_t member) {
    return owner << 21 | kind << 10 | member;
}

// The chunk kinds of the tag scheme.
enum Kind : uint32_t {
    kString = 1,
    kBoundingVolume = 2,
    kDataArray = 3,
    kSceneObject = 4,
    kMesh = 5,
    kMaterialRef = 6,
    kMeshSkipped = 7,
    kLight = 8,
    kCamera = 9,
    kTexture = 10,
    kProperty = 11,
    kPass = 12,
    kMaterial = 13,
    kAnimation = 14,
    kChannel = 15,
    kJointRef = 16,
    kSkinner = 17,
    kFile = 18,
};

// Data-type codes of data arrays (their element sizes are 1, 2 and 4 bytes).
enum DataType : uint32_t { kUnsignedByte = 3, kUnsignedShort = 5, kUnsignedInt = 6, kFloat = 8 };

struct BoundingVolume {
    uint16_t shape = 0;  // 1 carries three parameters, 2 one, 3 two, any other none
    Vec3 t{0, 0, 0};
    Quat r{0, 0, 0, 1};
    std::vector<float> params;  // written as given
};

struct SceneObject {
    uint32_t member = 1;  // 1 or 2 as a top-level chunk
    uint32_t guid = 0, luid = 0, parent = 0;
    Vec3 t{0, 0, 0};
    Vec3 s{1, 1, 1};
    Quat r{0, 0, 0, 1};
    uint32_t sort = 0;
    std::optional<std::string> name;  // written with its terminating zero
    std::vector<BoundingVolume> volumes;
};

struct Light {
    SceneObject object;
    uint16_t type = 0;
    std::array<uint8_t, 3> color{255, 255, 255};
    uint16_t intensity = 65535;  // value / 65535
    uint16_t attenuation = 0;
    uint16_t spotAngle = 65535;  // value / 65535 x 90 degrees
    uint16_t spotExponent = 0;   // value / 65535 x 128
    uint32_t aimTarget = 0;
};

struct Camera {
    SceneObject object;  // written with the camera's own scene-object tag
    float nearPlane = 1, farPlane = 1000;
    float fov = 30;  // half the vertical opening angle, in degrees
    float aspect = 1;
    uint32_t aimTarget = 0;
};

struct Texture {
    uint32_t guid = 0, luid = 0;
    uint16_t type = 0, magFilter = 1, minFilter = 1, wrapS = 1, wrapT = 1;
    std::optional<std::string> first, path, third;
};

struct Property {
    uint32_t type = 0;
    Bytes payload;  // written as given: the reader wants 0, 3, 3, 3, 4, 4, 6, 2 or 2 bytes for types 0 to 8

    static Property Color(uint32_t type, uint8_t r, uint8_t g, uint8_t b);  // types 1 to 3
    static Property Shininess(float value);                                 // type 4
    static Property TextureRef(uint16_t unit, uint32_t textureLuid);        // type 6
    static Property ShadeModel(uint16_t model);                             // type 7
    static Property BlendMode(uint16_t mode);                               // type 8
};

struct Pass {
    std::vector<Property> properties;
};

struct Material {
    uint32_t guid = 0, luid = 0;
    uint16_t mergeMode = 0;
    std::optional<std::string> name;
    std::vector<Pass> passes;
};

// A data array as it stands in the file.
struct DataArray {
    uint32_t member = 0;
    uint32_t dataType = kFloat;
    uint16_t elements = 0;
    uint32_t stride = 0, offset = 0;
    Bytes data;
};

struct Mesh {
    SceneObject object;  // written as the mesh's own scene-object sub-chunk
    // Per vertex: 3 floats of position; optional 3 of normal, tangent and binormal, 4 bytes of colour; each UV set
    // 2 floats. Three indices per triangle.
    std::vector<float> positions, normals, tangents, binormals;
    Bytes colors;
    std::vector<std::vector<float>> uvSets;
    std::vector<uint16_t> indices;
    uint16_t primitiveType = 4;
    uint32_t flags = 0;    // bit 0: dynamic (skinned)
    uint32_t culling = 1;  // 1: the material's default
    std::vector<uint32_t> strips;
    std::vector<uint32_t> materials;  // local ids of material chunks, in order
    bool interleaved = false;
    uint32_t vertexCount() const { return static_cast<uint32_t>(positions.size() / 3); }
};

struct Channel {
    uint32_t member = 1;  // 1 translation, 2 rotation, 3 scale
    uint16_t type = 0, propIndex = 0;
    std::vector<float> keys;  // one key a frame: x, y, z (translation, scale) or x, y, z, w (rotation)
    bool keyBlock = true;     // one block of key records, or each component's keys in its own data array
    uint32_t keyCount() const { return static_cast<uint32_t>(keys.size() / (member == 2 ? 4 : 3)); }
};

struct Animation {
    uint32_t duration = 0;  // frames
    uint32_t objectLuid = 0;
    std::vector<Channel> channels;
};

struct JointRef {
    uint32_t jointLuid = 0;
    Matrix12 inverseBind = kIdentity12;
    std::vector<uint32_t> indices;  // the (vertex, weight) pairs
    std::vector<float> weights;
};

struct Skinner {
    uint32_t meshLuid = 0;
    Matrix12 bindPose = kIdentity12;
    std::vector<JointRef> joints;
};

// One chunk: the 12-byte chunk header (header size 12 + fields, block size that plus the body), the kind's fixed
// fields and the body.
Bytes Chunk(uint32_t tag, const Bytes& fields, const Bytes& body);
// A whole file: the 26-byte header, then the chunks.
Bytes FileOf(const std::vector<Bytes>& chunks);

Bytes EncodeString(uint32_t tag, const std::string& text);  // with its terminating zero
Bytes EncodeBoundingVolume(const BoundingVolume& volume);
Bytes EncodeSceneObject(const SceneObject& object, uint32_t tag);
Bytes EncodeLight(const Light& light);
Bytes EncodeCamera(const Camera& camera);
Bytes EncodeTexture(const Texture& texture);
Bytes EncodeProperty(const Property& property);
Bytes EncodePass(const Pass& pass);
Bytes EncodeMaterial(const Material& material);
Bytes EncodeMaterialRef(uint32_t materialLuid);
Bytes EncodeDataArray(uint32_t owner, const DataArray& array);
Bytes EncodeMesh(const Mesh& mesh);
Bytes EncodeChannel(const Channel& channel);
Bytes EncodeAnimation(const Animation& animation);
Bytes EncodeJointRef(const JointRef& joint);
Bytes EncodeSkinner(const Skinner& skinner);

// A model file put together chunk by chunk, in the order of the calls.
class ModelFile {
public:
    void Add(const SceneObject& object);
    void Add(const Mesh& mesh);
    void Add(const Light& light);
    void Add(const Camera& camera);
    void Add(const Texture& texture);
    void Add(const Material& material);
    void Add(const Animation& animation);
    void Add(const Skinner& skinner);
    void AddChunk(Bytes chunk) { m_chunks.push_back(std::move(chunk)); }

    Bytes FileBytes() const { return FileOf(m_chunks); }

private:
    std::vector<Bytes> m_chunks;
};

}  // namespace Quorvane::Content::Models
