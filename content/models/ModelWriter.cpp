/*
 * Turns model structures into the bytes of a file made of nested, tagged chunks. Each encoder
 * packs its fixed fields, encodes its children into a body and hands both to Chunk, which needs
 * the finished lengths for its header; children are therefore built before their parents. Objects
 * refer to each other by luid, written as given and not looked up. ModelFile encodes an object as
 * soon as it is added, and FileOf puts the file header before the finished chunks and fills in the
 * checksum last.
 */
#include "content/models/ModelWriter.h"

#include <cstring>

#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"

namespace Quorvane::Content::Models {

namespace {

using Qel::IO::ByteWriter;

void floats(ByteWriter& w, const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i) w.f32(v[i]);
}

Bytes floatBytes(const std::vector<float>& v) {
    Bytes out;
    ByteWriter w(out);
    floats(w, v.data(), v.size());
    return out;
}

void append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

// The caller picks the type number here, while the makers below fix theirs: the dice's material
// uses type 1, the token ring's also type 3.
Property Property::Color(uint32_t type, uint8_t r, uint8_t g, uint8_t b) {
    return {type, {r, g, b}};
}

Property Property::Shininess(float value) {
    Property p{4, {}};
    ByteWriter(p.payload).f32(value);
    return p;
}

// The texture is named by its luid, not by its place in the file, so the number must be the one
// its Texture carries.
Property Property::TextureRef(uint16_t unit, uint32_t textureLuid) {
    Property p{6, {}};
    ByteWriter w(p.payload);
    w.u16(unit);
    w.u32(textureLuid);
    return p;
}

Property Property::ShadeModel(uint16_t model) {
    Property p{7, {}};
    ByteWriter(p.payload).u16(model);
    return p;
}

Property Property::BlendMode(uint16_t mode) {
    Property p{8, {}};
    ByteWriter(p.payload).u16(mode);
    return p;
}

// The 12 bytes are the tag (4), a zero word (2), the whole size (4) and the header size (2). The
// header size includes the fields, which shows where the body starts: a colour property with 4
// bytes of fields and 3 of payload has header size 16 and whole size 19. That size has 16 bits, so
// data of open length belongs in the body.
Bytes Chunk(uint32_t tag, const Bytes& fields, const Bytes& body) {
    Bytes out;
    ByteWriter w(out);
    const uint32_t headerSize = static_cast<uint32_t>(12 + fields.size());
    w.u32(tag);
    w.u16(0);
    w.u32(static_cast<uint32_t>(headerSize + body.size()));
    w.u16(static_cast<uint16_t>(headerSize));
    w.bytes(fields.data(), fields.size());
    w.bytes(body.data(), body.size());
    return out;
}

Bytes FileOf(const std::vector<Bytes>& chunks) {
    // The file header's length: 4 bytes of mark, a 16-bit word and five 32-bit words. It is also
    // written below as a field of its own.
    size_t size = 26;
    for (const Bytes& c : chunks) size += c.size();
    Bytes out;
    out.reserve(size);
    ByteWriter w(out);
    w.bytes("Px3D", 4);
    w.u16(0);
    w.u32(1);
    w.u32(static_cast<uint32_t>(size));
    w.u32(26);
    w.u32(0);
    // Holds the checksum's place at offset 22 until the chunks are in. The sum covers the bytes
    // from 26 on, so the header is not part of it.
    w.u32(0);
    for (const Bytes& c : chunks) append(out, c);
    // The last reserved word checks the chunks: the reader refuses a file whose bytes no longer match it (zlib's
    // CRC-32, as Px3DFile::checksum).
    Qel::IO::StoreU32(&out[22], Qel::StdC::CRC32Reverse(out.data() + 26, static_cast<uint32_t>(out.size() - 26)));
    return out;
}

// The closing zero counts in the chunk's size: "dice" makes a body of 5 bytes and a chunk of 17.
Bytes EncodeString(uint32_t tag, const std::string& text) {
    Bytes body(text.begin(), text.end());
    body.push_back(0);
    return Chunk(tag, {}, body);
}

// The parameters go in the body because their number can vary. No count is written, so the chunk's
// size alone tells how many there are; a die's volume has one.
Bytes EncodeBoundingVolume(const BoundingVolume& volume) {
    Bytes fields;
    ByteWriter w(fields);
    w.u16(volume.shape);
    floats(w, volume.t.data(), 3);
    floats(w, volume.r.data(), 4);
    return Chunk(Tag(kSceneObject, kBoundingVolume, 2), fields, floatBytes(volume.params));
}

// The tag is the caller's because the same layout serves at the top level and nested in a mesh, a
// light or a camera, and the tag names the owner.
Bytes EncodeSceneObject(const SceneObject& object, uint32_t tag) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(object.guid);
    w.u32(object.luid);
    w.u32(object.parent);
    floats(w, object.t.data(), 3);
    floats(w, object.s.data(), 3);
    floats(w, object.r.data(), 4);
    w.u32(object.sort);
    Bytes body;
    // An object without a name gets no string chunk at all, which keeps it distinct from one with
    // an empty name.
    if (object.name) append(body, EncodeString(Tag(kSceneObject, kString, 1), *object.name));
    for (const BoundingVolume& v : object.volumes) append(body, EncodeBoundingVolume(v));
    return Chunk(tag, fields, body);
}

// Fields are packed without padding: the three colour bytes put the intensity at offset 5, and the
// fields take 17 bytes in all. The light's placement comes from the nested scene object.
Bytes EncodeLight(const Light& light) {
    Bytes fields;
    ByteWriter w(fields);
    w.u16(light.type);
    w.bytes(light.color.data(), 3);
    w.u16(light.intensity);
    w.u16(light.attenuation);
    w.u16(light.spotAngle);
    w.u16(light.spotExponent);
    w.u32(light.aimTarget);
    return Chunk(Tag(kFile, kLight, 4), fields, EncodeSceneObject(light.object, Tag(kLight, kSceneObject, 1)));
}

Bytes EncodeCamera(const Camera& camera) {
    Bytes fields;
    ByteWriter w(fields);
    w.f32(camera.nearPlane);
    w.f32(camera.farPlane);
    w.f32(camera.fov);
    w.f32(camera.aspect);
    w.u32(camera.aimTarget);
    return Chunk(Tag(kFile, kCamera, 5), fields, EncodeSceneObject(camera.object, Tag(kCamera, kSceneObject, 1)));
}

Bytes EncodeTexture(const Texture& texture) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(texture.guid);
    w.u32(texture.luid);
    w.u16(texture.type);
    w.u16(texture.magFilter);
    w.u16(texture.minFilter);
    w.u16(texture.wrapS);
    w.u16(texture.wrapT);
    Bytes body;
    // The member number in the tag, 1 to 3, tells the strings apart, so leaving one out does not
    // shift the others: a texture with just a path writes member 2 alone.
    const std::optional<std::string>* strings[3] = {&texture.first, &texture.path, &texture.third};
    for (uint32_t i = 0; i < 3; ++i)
        if (*strings[i]) append(body, EncodeString(Tag(kTexture, kString, i + 1), **strings[i]));
    return Chunk(Tag(kFile, kTexture, 6), fields, body);
}

Bytes EncodeProperty(const Property& property) {
    Bytes fields;
    ByteWriter(fields).u32(property.type);
    return Chunk(Tag(kPass, kProperty, 1), fields, property.payload);
}

Bytes EncodePass(const Pass& pass) {
    Bytes body;
    for (const Property& p : pass.properties) append(body, EncodeProperty(p));
    return Chunk(Tag(kMaterial, kPass, 2), {}, body);
}

// Passes, and the properties within each, are written in the order they were pushed.
Bytes EncodeMaterial(const Material& material) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(material.guid);
    w.u32(material.luid);
    w.u16(material.mergeMode);
    Bytes body;
    if (material.name) append(body, EncodeString(Tag(kMaterial, kString, 1), *material.name));
    for (const Pass& p : material.passes) append(body, EncodePass(p));
    return Chunk(Tag(kFile, kMaterial, 7), fields, body);
}

// The material is a chunk of its own and the mesh holds just its luid, so meshes can share one, as
// both dice do.
Bytes EncodeMaterialRef(uint32_t materialLuid) {
    Bytes fields;
    ByteWriter(fields).u32(materialLuid);
    return Chunk(Tag(kMesh, kMaterialRef, 2), fields, {});
}

// The owner is part of the tag because meshes, channels and joint references all use this layout.
// The data may be empty: stride and offset then describe values lying in the owner's own block.
Bytes EncodeDataArray(uint32_t owner, const DataArray& array) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(array.dataType);
    w.u16(array.elements);
    w.u32(array.stride);
    w.u32(array.offset);
    return Chunk(Tag(owner, kDataArray, array.member), fields, array.data);
}

namespace {

// One channel of a mesh: its member number, data type, elements per vertex and bytes per element.
struct MeshChannel {
    uint32_t member;
    uint32_t dataType;
    uint16_t elements;
    uint32_t elementBytes;
    // Points into the mesh's own vectors, so the mesh must outlive the channel list and stay
    // unchanged meanwhile.
    const uint8_t* values;  // entries of elements x elementBytes bytes; missing ones are written as zeros
    size_t valueBytes;
};

// The order of this list is the order of the values within an interleaved vertex and of the data
// arrays. Positions are listed even when empty; other channels appear when they have values.
std::vector<MeshChannel> channelsOf(const Mesh& mesh) {
    auto f = [](uint32_t member, uint16_t elements, const std::vector<float>& v) {
        return MeshChannel{member, kFloat, elements, 4, reinterpret_cast<const uint8_t*>(v.data()), v.size() * 4};
    };
    std::vector<MeshChannel> out;
    out.push_back(f(3, 3, mesh.positions));
    if (!mesh.normals.empty()) out.push_back(f(4, 3, mesh.normals));
    if (!mesh.tangents.empty()) out.push_back(f(7, 3, mesh.tangents));
    if (!mesh.colors.empty()) out.push_back({5, kUnsignedByte, 4, 1, mesh.colors.data(), mesh.colors.size()});
    // All UV sets share member 8, so their order alone tells them apart.
    for (const std::vector<float>& uv : mesh.uvSets) out.push_back(f(8, 2, uv));
    if (!mesh.binormals.empty()) out.push_back(f(6, 3, mesh.binormals));
    return out;
}

// Values of an entry in little-endian order: floats are copied as their bit patterns, bytes as they are.
void putEntry(ByteWriter& w, const MeshChannel& c, uint32_t vertex) {
    const size_t at = static_cast<size_t>(vertex) * c.elements * c.elementBytes;
    for (uint32_t e = 0; e < c.elements; ++e) {
        const size_t from = at + e * c.elementBytes;
        // Checked for each element, so a short list gives what it has: in a UV set of 5 floats,
        // vertex 2 keeps its u and gets 0 for v.
        const bool there = from + c.elementBytes <= c.valueBytes;
        if (c.elementBytes == 4) {
            uint32_t bits = 0;
            if (there) std::memcpy(&bits, c.values + from, 4);
            w.u32(bits);
        } else {
            w.u8(there ? c.values[from] : 0);
        }
    }
}

}  // namespace

Bytes EncodeMesh(const Mesh& mesh) {
    const uint32_t n = mesh.vertexCount();
    const std::vector<MeshChannel> channels = channelsOf(mesh);
    // The bytes of one whole vertex: positions, normals, colours and one UV set make 12 + 12 + 4 +
    // 8 = 36, at offsets 0, 12, 24 and 28.
    uint32_t stride = 0;
    for (const MeshChannel& c : channels) stride += c.elements * c.elementBytes;
    Bytes interleaved;
    if (mesh.interleaved && n) {
        ByteWriter w(interleaved);
        for (uint32_t v = 0; v < n; ++v)
            for (const MeshChannel& c : channels) putEntry(w, c, v);
    }
    Bytes fields;
    ByteWriter w(fields);
    w.u32(n);
    // The division drops one or two leftover indices, and the face loop below drops the same ones:
    // 7 indices count as 2 triangles and write 6.
    w.u32(static_cast<uint32_t>(mesh.indices.size() / 3));
    w.u16(mesh.primitiveType);
    w.u32(static_cast<uint32_t>(mesh.strips.size()));
    w.u16(static_cast<uint16_t>(mesh.uvSets.size()));
    w.u32(mesh.flags);
    w.u32(mesh.culling);
    w.u32(static_cast<uint32_t>(interleaved.size()));
    Bytes body;
    ByteWriter b(body);
    // The strip lengths and the interleaved block are raw bytes without chunk headers. They must
    // come first and match the counts in the fields, which show where the child chunks begin.
    for (uint32_t s : mesh.strips) b.u32(s);
    b.bytes(interleaved.data(), interleaved.size());
    append(body, EncodeSceneObject(mesh.object, Tag(kMesh, kSceneObject, 1)));
    uint32_t offset = 0;
    for (const MeshChannel& c : channels) {
        // Starts as a separate array, tightly packed from offset 0. In an interleaved mesh it
        // carries no data, just the stride and its place within the vertex.
        DataArray a{c.member, c.dataType, c.elements, c.elements * c.elementBytes, 0, {}};
        if (mesh.interleaved) {
            a.stride = stride;
            a.offset = offset;
        } else if (n) {
            ByteWriter d(a.data);
            for (uint32_t v = 0; v < n; ++v) putEntry(d, c, v);
        }
        offset += c.elements * c.elementBytes;
        append(body, EncodeDataArray(kMesh, a));
    }
    if (!mesh.indices.empty()) {
        // Three 16-bit indices a triangle, so faces can reach vertices 0 to 65535 and no further.
        DataArray faces{9, kUnsignedShort, 3, 6, 0, {}};
        ByteWriter d(faces.data);
        for (uint32_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) d.u16(mesh.indices[i + k]);
        append(body, EncodeDataArray(kMesh, faces));
    }
    for (uint32_t m : mesh.materials) append(body, EncodeMaterialRef(m));
    return Chunk(Tag(kFile, kMesh, 3), fields, body);
}

Bytes EncodeChannel(const Channel& channel) {
    // Rotation keys are quaternions of four floats; the other members' keys have three.
    const bool rotation = channel.member == 2;
    const uint32_t components = rotation ? 4 : 3;
    const uint32_t n = channel.keyCount();
    Bytes keyBlock;
    std::vector<DataArray> arrays;
    if (channel.keyBlock) {
        keyBlock = floatBytes(std::vector<float>(channel.keys.begin(), channel.keys.begin() + n * components));
        // The arrays carry no data here and point into the key block: one array for whole
        // quaternions, or three that step 12 bytes from offsets 0, 4 and 8.
        if (rotation)
            arrays.push_back({1, kFloat, 4, 16, 0, {}});
        else
            for (uint32_t c = 0; c < 3; ++c) arrays.push_back({c + 1, kFloat, 1, 12, c * 4, {}});
    } else if (rotation) {
        arrays.push_back(
            {1, kFloat, 4, 16, 0, floatBytes(std::vector<float>(channel.keys.begin(), channel.keys.begin() + n * 4))});
    } else {
        // Without a key block each axis gets an array of its own, members 1 to 3: keys (1, 2, 3)
        // and (4, 5, 6) become 1, 4 then 2, 5 then 3, 6.
        for (uint32_t c = 0; c < 3; ++c) {
            std::vector<float> values;
            for (uint32_t k = 0; k < n; ++k) values.push_back(channel.keys[k * 3 + c]);
            arrays.push_back({c + 1, kFloat, 1, 4, 0, floatBytes(values)});
        }
    }
    Bytes fields;
    ByteWriter w(fields);
    w.u16(channel.type);
    w.u16(channel.propIndex);
    // The count has 16 bits, so a channel holds at most 65535 keys.
    w.u16(static_cast<uint16_t>(n));
    w.u32(static_cast<uint32_t>(keyBlock.size()));
    // The raw key block goes before the arrays. Its size in the fields marks where they start and
    // is 0 when the arrays carry their own values.
    Bytes body = keyBlock;
    for (const DataArray& a : arrays) append(body, EncodeDataArray(kChannel, a));
    return Chunk(Tag(kAnimation, kChannel, channel.member), fields, body);
}

Bytes EncodeAnimation(const Animation& animation) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(animation.duration);
    w.u32(animation.objectLuid);
    Bytes body;
    for (const Channel& c : animation.channels) append(body, EncodeChannel(c));
    return Chunk(Tag(kFile, kAnimation, 8), fields, body);
}

// The weights run parallel to the indices, and the fields count the indices alone, so both lists
// must have the same length.
Bytes EncodeJointRef(const JointRef& joint) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(joint.jointLuid);
    w.u32(static_cast<uint32_t>(joint.indices.size()));
    floats(w, joint.inverseBind.data(), 12);
    DataArray indices{1, kUnsignedInt, 1, 4, 0, {}};
    ByteWriter iw(indices.data);
    for (uint32_t i : joint.indices) iw.u32(i);
    DataArray weights{2, kFloat, 1, 4, 0, floatBytes(joint.weights)};
    Bytes body = EncodeDataArray(kJointRef, indices);
    append(body, EncodeDataArray(kJointRef, weights));
    return Chunk(Tag(kSkinner, kJointRef, 0), fields, body);
}

// Influences are grouped by joint, not by vertex: a vertex moved by two joints appears in the
// index lists of both.
Bytes EncodeSkinner(const Skinner& skinner) {
    Bytes fields;
    ByteWriter w(fields);
    w.u32(skinner.meshLuid);
    floats(w, skinner.bindPose.data(), 12);
    Bytes body;
    for (const JointRef& j : skinner.joints) append(body, EncodeJointRef(j));
    return Chunk(Tag(kFile, kSkinner, 9), fields, body);
}

// The object's own member number goes into the tag; the other kinds have theirs fixed in their
// encoders. Encoding happens here, so later changes to the object do not reach the stored chunk.
void ModelFile::Add(const SceneObject& object) {
    m_chunks.push_back(EncodeSceneObject(object, Tag(kFile, kSceneObject, object.member)));
}
void ModelFile::Add(const Mesh& mesh) {
    m_chunks.push_back(EncodeMesh(mesh));
}
void ModelFile::Add(const Light& light) {
    m_chunks.push_back(EncodeLight(light));
}
void ModelFile::Add(const Camera& camera) {
    m_chunks.push_back(EncodeCamera(camera));
}
void ModelFile::Add(const Texture& texture) {
    m_chunks.push_back(EncodeTexture(texture));
}
void ModelFile::Add(const Material& material) {
    m_chunks.push_back(EncodeMaterial(material));
}
void ModelFile::Add(const Animation& animation) {
    m_chunks.push_back(EncodeAnimation(animation));
}
void ModelFile::Add(const Skinner& skinner) {
    m_chunks.push_back(EncodeSkinner(skinner));
}

}  // namespace Quorvane::Content::Models
