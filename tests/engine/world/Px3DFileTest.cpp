// The model file reader against files the content writer makes: every chunk kind read back field by field, the
// format's edge cases, and the refusals of malformed chunks with the error line each one logs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/PxByteStream.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxLight.h"
#include "tests/engine/world/PxsSamples.h"

namespace {

using namespace pellix;
using namespace PxsSamples;

// One load: the verdict, what the reader logged and the file.
struct Loaded {
    bool ok = false;
    std::string log;
    std::unique_ptr<Px3DFile> file = std::make_unique<Px3DFile>();
};

// Capture has to start before the load and end straight after it: gtest allows one stdout capture
// at a time, and a failed expectation in between would print into the log that the tests compare.
// The bytes are this call's own copy and are gone when it returns, so whatever a test later reads
// through the file must be held by the file itself.
Loaded load(Bytes bytes) {
    Loaded out;
    PxByteStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    testing::internal::CaptureStdout();
    out.ok = out.file->load(&stream);
    out.log = testing::internal::GetCapturedStdout();
    return out;
}

// Overwrites four bytes in place, low byte first whatever the host's byte order. The vector is not
// grown, so at + 3 must already be inside it.
void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void putU16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// The top byte is widened to uint32_t before its shift, because a uint8_t promotes to int and a
// value of 0x80 or more moved up by 24 would reach the sign bit. The lower three bytes fit an int.
uint32_t getU32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// A written file whose bytes a test changed after the header, its checksum made again so that the change is read.
Bytes resealed(Bytes b) {
    // The checksum sits in header bytes 22 to 25 and covers what follows the 26-byte header. Call
    // this after the last change to those bytes. A change inside the header, such as the file size
    // at byte 10, needs no new checksum. The input must hold at least 26 bytes, or the length
    // wraps.
    putU32(b, 22, Px3DFile::checksum(b.data() + Px3DFile::kHeaderSize, static_cast<uint32_t>(b.size() - 26)));
    return b;
}
// The kind's own fields of an encoded chunk, and its body.
Bytes fieldsOf(const Bytes& chunk) {
    // A chunk starts with 12 common bytes: the tag at 0, the block size at 6 and, in bytes 10 and
    // 11, the header size with the kind's own fields counted in. A texture's header size of 30
    // therefore gives 18 bytes of fields.
    return Bytes(chunk.begin() + 12, chunk.begin() + (chunk[10] | chunk[11] << 8));
}
// Starts at the stored header size, not at 12. Together with fieldsOf it lets a test take an
// encoded chunk apart and wrap the fields around another body, with Chunk working out the new
// sizes.
Bytes bodyOf(const Bytes& chunk) {
    return Bytes(chunk.begin() + (chunk[10] | chunk[11] << 8), chunk.end());
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Copies the bytes because an address inside a chunk need not be aligned for a float. The result
// is right on a host whose float layout matches the file's.
float f32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// The expected tag is passed in because it is not part of the record: a mesh, light or camera
// answers with the tag of its outer chunk, not with that of the scene object nested in it.
void expectObject(const PxBaseObject& o, const SceneObject& r, uint32_t tag) {
    EXPECT_EQ(o.getTag(), tag);
    EXPECT_EQ(o.getGuid(), r.guid);
    EXPECT_EQ(o.getLuid(), r.luid);
    EXPECT_EQ(o.getParentId(), r.parent);
    EXPECT_EQ(o.getLocalTranslation(), PxVector3(r.t.data()));
    EXPECT_EQ(o.getLocalScale(), PxVector3(r.s.data()));
    EXPECT_FALSE(o.getLocalRotation() != PxVector4(r.r[0], r.r[1], r.r[2], r.r[3]));
    EXPECT_EQ(o.getSort(), r.sort);
    // No name and an empty name are different: without a name chunk the getter gives null, while
    // an empty name gives "".
    if (r.name)
        EXPECT_STREQ(o.getName(), r.name->c_str());
    else
        EXPECT_EQ(o.getName(), nullptr);
    // A failed ASSERT leaves this helper but not the test that called it. It is here to keep the
    // loop from indexing volumes that were not read.
    ASSERT_EQ(o.getNumBoundingVolumes(), r.volumes.size());
    for (uint32_t i = 0; i < r.volumes.size(); ++i) {
        const PxBoundingVolumeSource& v = *o.getBoundingVolume(i);
        EXPECT_EQ(v.getShape(), r.volumes[i].shape);
        EXPECT_EQ(v.getTranslation(), PxVector3(r.volumes[i].t.data()));
        ASSERT_EQ(v.getParamCount(), r.volumes[i].params.size());
        for (uint32_t p = 0; p < v.getParamCount(); ++p) EXPECT_EQ(v.getParam(p), r.volumes[i].params[p]);
    }
}

// Every channel entry of the mesh equals the record's values, through the per-vertex accessors.
void expectMesh(const PxMeshSource& m, const Mesh& r) {
    // The loops below index both the mesh and the record by vertex, so a wrong count has to stop
    // the helper here.
    ASSERT_EQ(m.getNumVerts(), r.vertexCount());
    EXPECT_EQ(m.getNumFaces(), r.indices.size() / 3);
    EXPECT_EQ(m.getNumUVSets(), r.uvSets.size());
    EXPECT_EQ(m.getFlags(), r.flags);
    // Bit 0 of the stored flags is the dynamic flag, so the named query must agree with the raw
    // value.
    EXPECT_EQ(m.checkFlag(PxMeshSource::FLAG_DYNAMIC), (r.flags & 1) != 0);
    EXPECT_EQ(m.getPolygonCulling(), r.culling);
    EXPECT_EQ(m.getStripCount(), r.strips.size());
    ASSERT_EQ(m.getMaterialCount(), r.materials.size());
    for (uint32_t i = 0; i < r.materials.size(); ++i) EXPECT_EQ(m.getMaterialLuid(i), r.materials[i]);
    expectObject(m, r.object, Px3DFile::kMeshTag);
    // Three 4-byte floats make 12 bytes; the component reads below step through an entry 4 bytes
    // at a time.
    EXPECT_EQ(m.getVertexPositionEntrySize(), 12u);
    for (uint32_t v = 0; v < r.vertexCount(); ++v) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(f32(m.getVertexPosition(v) + 4 * c), r.positions[3 * v + c]);
            // Normals are read without an emptiness test, unlike tangents, binormals and colours,
            // so a record passed to this helper must have them.
            EXPECT_EQ(f32(m.getVertexNormal(v) + 4 * c), r.normals[3 * v + c]);
            if (!r.tangents.empty()) {
                EXPECT_EQ(f32(m.getVertexTangent(v) + 4 * c), r.tangents[3 * v + c]);
            }
            if (!r.binormals.empty()) {
                EXPECT_EQ(f32(m.getVertexBinormal(v) + 4 * c), r.binormals[3 * v + c]);
            }
        }
        for (uint32_t s = 0; s < r.uvSets.size(); ++s)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(f32(m.getVertexUV(v, s) + 4 * c), r.uvSets[s][2 * v + c]);
        if (!r.colors.empty()) {
            EXPECT_EQ(std::memcmp(m.getVertexColor(v), &r.colors[4 * v], 4), 0);
        }
    }
    // A channel that the record lacks must answer with a null address, not with one inside some
    // other channel's data.
    if (r.colors.empty()) {
        EXPECT_EQ(m.getVertexColor(0), nullptr);
    }
    if (r.tangents.empty()) {
        EXPECT_EQ(m.getVertexTangent(0), nullptr);
    }
    // The call needs somewhere to put the stride, but the loop does not use it: indices are read
    // as packed 16-bit values, low byte first, so index 5 lies in bytes 10 and 11.
    uint32_t stride = 0;
    const uint8_t* faces = m.getFaceData(stride);
    ASSERT_NE(faces, nullptr);
    for (size_t i = 0; i < r.indices.size(); ++i) EXPECT_EQ(faces[2 * i] | faces[2 * i + 1] << 8, r.indices[i]);
}

TEST(Px3DFile, EveryChunkKindReadsBackFieldByField) {
    const EveryKind k = everyKind();
    // The references and pointers taken below lead into the file that this Loaded owns, so it has
    // to live to the end of the test.
    Loaded l = load(everyKindFile(k));
    ASSERT_TRUE(l.ok) << l.log;
    EXPECT_EQ(l.log, "");
    const Px3DFile& f = *l.file;

    // Meshes, the light and the camera join their own table and then the scene objects, in file order.
    const auto& objects = f.getSceneObjects();
    // Two plain objects, two meshes, one light and one camera. The index checks that follow rely
    // on this count.
    ASSERT_EQ(objects.size(), 6u);
    expectObject(*objects[0], k.plain, Px3DFile::kSceneObjectTag1);
    expectObject(*objects[1], k.second, Px3DFile::kSceneObjectTag2);
    ASSERT_EQ(f.getMeshes().size(), 2u);
    // Compares addresses: the mesh table and the scene objects must share one object, not hold two
    // equal copies.
    EXPECT_EQ(objects[2], f.getMeshes()[0]);
    EXPECT_EQ(objects[3], f.getMeshes()[1]);
    EXPECT_EQ(objects[4], f.getLights()[0]);
    EXPECT_EQ(objects[5], f.getCameras()[0]);
    for (uint32_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[static_cast<int32_t>(i)]->getFileSource(), &f);

    expectMesh(*f.getMeshes()[0], k.separate);
    expectMesh(*f.getMeshes()[1], k.interleaved);
    uint32_t stride = 0;
    // Positions come first in the interleaved vertex, so their data starts where the block does.
    // The stride is that of a whole vertex: three entries of three floats and one of two, 44
    // bytes.
    EXPECT_EQ(f.getMeshes()[1]->getVertexPositionData(stride), f.getMeshes()[1]->getInterleavedData());
    EXPECT_EQ(stride, 12u + 12 + 12 + 8);
    const uint8_t* strips = f.getMeshes()[0]->getStripData();
    // Bytes 8 to 11 are the third 32-bit word of the strip data. They are copied out because
    // getU32 works on a Bytes.
    EXPECT_EQ(getU32(Bytes(strips, strips + 12), 8), 3u);

    const PxLightSource& light = *f.getLights()[0];
    expectObject(light, k.light.object, Px3DFile::kLightTag);
    EXPECT_EQ(light.WhichObject(), PxDataObjectLoader::OBJECT_LIGHT);
    EXPECT_EQ(light.getType(), 1u);
    EXPECT_FLOAT_EQ(light.getColor().r, 1);
    // Colour channels are stored as bytes, so 128 comes back as 128 / 255, about 0.50196, and not
    // as one half.
    EXPECT_FLOAT_EQ(light.getColor().g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(light.getColor().b, 0);
    EXPECT_FLOAT_EQ(light.getColor().a, 1);
    // Intensity is a 16-bit value and 0.5 would fall at 32767.5, between two storable values,
    // hence the tolerance.
    EXPECT_NEAR(light.getIntensity(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(light.getSpotAngle(), 90);
    EXPECT_NEAR(light.getSpotAttenuationExp(), 32, 1e-3f);
    EXPECT_EQ(light.getAttenuation(), 3u);
    EXPECT_EQ(light.getAimTarget(), 30u);

    const PxCameraSource& camera = *f.getCameras()[0];
    expectObject(camera, k.camera.object, Px3DFile::kCameraTag);
    // The camera's numbers are stored as floats, with no scaling to lose bits, so exact comparison
    // is right even for 1.7f.
    EXPECT_EQ(camera.getNearPlane(), 0.5f);
    EXPECT_EQ(camera.getFarPlane(), 500);
    EXPECT_EQ(camera.getFov(), 22.5f);
    EXPECT_EQ(camera.getAspect(), 1.7f);
    EXPECT_EQ(camera.getAimTarget(), 10u);

    ASSERT_EQ(f.getTextures().size(), 1u);
    const PxTextureSource& texture = *f.getTextures()[0];
    EXPECT_EQ(texture.getGuid(), 70u);
    EXPECT_EQ(texture.getLuid(), 71u);
    // Strings 0 and 2 are asked for by number and the path by its own getter; three different
    // texts show up any mix-up between the slots.
    EXPECT_STREQ(texture.getString(0), "first");
    EXPECT_STREQ(texture.getPath(), "board");
    EXPECT_STREQ(texture.getString(2), "third");
    EXPECT_EQ(texture.getType(), 2);
    EXPECT_EQ(texture.getMagFilter(), 3);
    EXPECT_EQ(texture.getMinFilter(), 4);
    EXPECT_EQ(texture.getWrapS(), 0);
    EXPECT_EQ(texture.getWrapT(), 5);
    EXPECT_EQ(f.findTextureByLuid(71), &texture);

    ASSERT_EQ(f.getMaterials().size(), 1u);
    const PxMaterialSource& material = *f.findMaterialByLuid(41);
    EXPECT_EQ(material.getGuid(), 40u);
    EXPECT_EQ(material.getMergeMode(), 1);
    EXPECT_STREQ(material.getName(), "boardmat");
    ASSERT_EQ(material.getPassCount(), 2u);
    const PxMaterialPassSource& pass = *material.getPass(0);
    // Nine is also how many types the reader takes, 0 to 8; a type of 9 is refused in the
    // malformed-chunk test.
    ASSERT_EQ(pass.getPropertyCount(), 9u);
    PxColor color;
    float shininess = 0;
    PxMaterialPropSource::TextureRef ref;
    uint16_t value = 0;
    EXPECT_TRUE(pass.getProperty(1)->getColor(color));
    EXPECT_FLOAT_EQ(color.b, 0.2f);
    EXPECT_TRUE(pass.getProperty(3)->getColor(color));
    EXPECT_FLOAT_EQ(color.g, 20 / 255.0f);
    EXPECT_TRUE(pass.getProperty(4)->getShininess(shininess));
    EXPECT_EQ(shininess, 12.5f);
    EXPECT_EQ(pass.getProperty(5)->getDataSize(), 4u);
    EXPECT_TRUE(pass.getProperty(6)->getTextureRef(ref));
    EXPECT_EQ(ref.unit, 1);
    EXPECT_EQ(ref.luid, 71u);
    EXPECT_TRUE(pass.getProperty(7)->getShadeModel(value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(pass.getProperty(8)->getAlphaBlendMode(value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(pass.getProperty(4)->getColor(color));  // a type-4 property has no colour
    EXPECT_EQ(material.getPass(1)->getPropertyCount(), 1u);

    ASSERT_EQ(f.getAnimationData().size(), 1u);
    const PxAnimationSource& animation = *f.getAnimationData()[0];
    EXPECT_EQ(animation.getDuration(), 10u);
    EXPECT_EQ(animation.getTargetId(), 31u);
    ASSERT_EQ(animation.getNumChannels(), 3u);
    // The channels are looked up by type, while the record's are indexed in written order: 0 is
    // the translation, 1 the rotation and 2 the scale.
    const PxAnimChannelSource& t = *animation.getChannelByType(PxAnimationSource::TRANSLATION);
    const PxAnimChannelSource& r = *animation.getChannelByType(PxAnimationSource::ROTATION);
    const PxAnimChannelSource& s = *animation.getChannelByType(PxAnimationSource::SCALE);
    // Translation and scale keep one data array per axis, and the loop asks for arrays 0 to 2, so
    // the count is asserted first.
    ASSERT_EQ(t.getNumProperties(), 3u);
    ASSERT_EQ(s.getNumProperties(), 3u);
    for (uint32_t key = 0; key < 10; ++key) {
        for (uint32_t c = 0; c < 3; ++c) {
            // The record keeps keys one after another, so axis c of key 4 is keys[12 + c]. The
            // reader reaches the same value as entry 4 of data array c.
            EXPECT_EQ(f32(t.getKey(*t.getPropertyData(c), key)), k.animation.channels[0].keys[key * 3 + c]);
            EXPECT_EQ(f32(s.getKey(*s.getPropertyData(c), key)), k.animation.channels[2].keys[key * 3 + c]);
        }
        // A rotation is one data array whose entry holds all four components, so component 1 lies
        // 4 bytes into the entry and the record's step is 4 instead of 3.
        EXPECT_EQ(f32(r.getKey(*r.getPropertyData(0), key) + 4), k.animation.channels[1].keys[key * 4 + 1]);
    }

    ASSERT_EQ(f.getSkinnerData().size(), 1u);
    const PxSkinnerSource& skinner = *f.getSkinnerData()[0];
    EXPECT_EQ(skinner.getMeshLuid(), 31u);
    // An off-diagonal element tells rows from columns; a diagonal one such as (3, 3) reads the
    // same if the matrix is transposed.
    EXPECT_EQ(skinner.getMeshBindPose()(0, 3), 0.5f);
    EXPECT_EQ(skinner.getMeshBindPose()(3, 3), 1.0f);
    ASSERT_EQ(skinner.getNumJoints(), 2u);
    const PxJointRef& joint = *skinner.getJointRef(1);
    EXPECT_EQ(joint.getJointLuid(), 102u);
    EXPECT_EQ(joint.getNumVerts(), 2u);
    EXPECT_EQ(joint.getTransform()(1, 3), -1.0f);
    // Indices and weights are parallel arrays: entry 1 of each belongs to the same vertex, here
    // vertex 2 with a weight of 0.75.
    EXPECT_EQ(getU32(Bytes(joint.getIndices().getEntry(1), joint.getIndices().getEntry(1) + 4), 0), 2u);
    EXPECT_EQ(f32(joint.getWeights().getEntry(1)), 0.75f);

    EXPECT_EQ(f.findObjectByName("box"), f.getMeshes()[0]);
    EXPECT_EQ(f.findObjectByLuid(61), &camera);
    EXPECT_EQ(f.findObjectByGuid(50), &light);
    // The index is the position in the scene objects, where the camera comes last of six. A null
    // object gives -1, which no real position can equal.
    EXPECT_EQ(f.getObjectIndex(&camera), 5);
    EXPECT_EQ(f.getObjectIndex(nullptr), -1);
    EXPECT_EQ(f.findObjectByName("missing"), nullptr);
}

TEST(Px3DFile, NodesLightsAndCamerasTakeTheirRecords) {
    const EveryKind k = everyKind();
    Loaded l = load(everyKindFile(k));
    ASSERT_TRUE(l.ok) << l.log;
    const auto& objects = l.file->getSceneObjects();

    // The second argument is the scene id; the node takes the rest from the record, including both
    // of its ids.
    PxGraphObject node(objects[0], 7);
    EXPECT_EQ(node.getSrcGUID(), 10u);
    EXPECT_EQ(node.getSrcLUID(), 11u);
    EXPECT_EQ(node.getSceneId(), 7u);
    EXPECT_STREQ(node.getName(), "root");
    EXPECT_EQ(node.getLocalPosition(), PxVector3(1.5f, -2, 3.25f));
    EXPECT_EQ(node.getLocalScale(), PxVector3(2, 2, 0.5f));
    PxVector4 q;
    node.getLocalRotation(q);
    // A quaternion and its negative describe the same rotation, so the sign is dropped. A half
    // turn's half gives 0.7071 for both y and w: sine and cosine of 45 degrees, a 90 degree turn
    // about y.
    EXPECT_NEAR(std::fabs(q.y), 0.70710677f, 1e-6f);
    EXPECT_NEAR(std::fabs(q.w), 0.70710677f, 1e-6f);
    PxGraphObject unnamed(objects[1], 0);
    EXPECT_EQ(unnamed.getName(), nullptr);

    PxLight light(l.file->getLights()[0], 0);
    EXPECT_EQ(light.getObjectType(), static_cast<uint32_t>(PxGraphObject::OBJECT_TYPE_LIGHT));
    EXPECT_STREQ(light.getName(), "lamp");
    EXPECT_EQ(light.getType(), 1);
    EXPECT_FLOAT_EQ(light.getColor().g, 128 / 255.0f);
    // Diffuse and specular are both filled from the record's one colour: index 1 is green, index 3
    // is alpha.
    EXPECT_FLOAT_EQ(light.getDiffuse()[1], 128 / 255.0f);
    EXPECT_FLOAT_EQ(light.getSpecular()[3], 1.0f);
    EXPECT_EQ(light.getLocalPosition(), PxVector3(0, 10, 0));
    // A light made from an object that is not a light chunk is white with no diffuse or specular colour.
    PxLight plain(objects[0], 0);
    EXPECT_EQ(plain.getColor().r, 1.0f);
    EXPECT_EQ(plain.getDiffuse()[0], 0.0f);

    PxCamera camera(l.file->getCameras()[0], 0);
    EXPECT_EQ(camera.getObjectType(), static_cast<uint32_t>(PxGraphObject::OBJECT_TYPE_CAMERA));
    EXPECT_EQ(camera.getNearPlaneDist(), 0.5f);
    EXPECT_EQ(camera.getFarPlaneDist(), 500.0f);
    // The factor follows from the camera's name: 1.0 for this one, 0.6 for "CameraTabletop" and 0
    // for "CameraSide", as the next loads show.
    EXPECT_EQ(camera.getAdaptiveFovFactor(), 1.0f);  // "CameraOverhead"
    EXPECT_EQ(camera.getSrcLUID(), 61u);
    // Copying the sample and changing just the name shows that a different factor comes from the
    // name and not from the numbers.
    Camera other = k.camera;
    other.object.name = "CameraTabletop";
    Loaded t = load(FileOf({EncodeCamera(other)}));
    ASSERT_TRUE(t.ok);
    EXPECT_FLOAT_EQ(PxCamera(t.file->getCameras()[0], 0).getAdaptiveFovFactor(), 0.6f);
    // The record holds half the vertical opening in degrees; a camera of fixed field of view keeps it.
    other.object.name = "CameraSide";
    // Assigning to t destroys the previous file, so nothing taken from the earlier load may be
    // used past this line.
    t = load(FileOf({EncodeCamera(other)}));
    PxCamera side(t.file->getCameras()[0], 0);
    EXPECT_EQ(side.getAdaptiveFovFactor(), 0.0f);
    // The getter answers in radians: 22.5 degrees is about 0.3927.
    EXPECT_FLOAT_EQ(side.getFOV(), 22.5f * 3.14159265f / 180.0f);
}

TEST(Px3DFile, TheWriterMakesTheSameBytesEveryRun) {
    // The sample records are built twice as well, so this covers both the records and the encoder.
    // A byte that was left unset, or that depended on an address or the time, would make the runs
    // differ.
    EXPECT_EQ(everyKindFile(everyKind()), everyKindFile(everyKind()));
}

// Both ids get the same number, which is enough where a case just tells objects apart. A null name
// leaves the name unset, so no name chunk is written; "" writes a chunk holding a single zero
// byte.
SceneObject named(uint32_t id, const char* name) {
    SceneObject o;
    o.guid = id;
    o.luid = id;
    if (name) o.name = name;
    return o;
}

TEST(Px3DFile, EdgeCasesOfTheFormat) {
    struct Case {
        const char* name;
        // A function instead of finished bytes, so that each file is built inside the loop, under
        // the trace that names its case.
        std::function<Bytes()> file;
        bool loads;
        // May be null when loading without an error is all that a case has to show.
        std::function<void(const Px3DFile&)> check;  // on the loaded file
        const char* log;                             // the error line of a refused one
    };
    const Case cases[] = {
        {"a bare 26-byte header loads with every table empty", [] { return FileOf({}); }, true,
         [](const Px3DFile& f) {
             EXPECT_EQ(f.getSceneObjects().size() + f.getMaterials().size() + f.getTextures().size(), 0u);
         },
         nullptr},
        {"a stored file size one byte off fails before any chunk",
         [] {
             // The file is 108 bytes: 26 of file header, 68 of object header, 12 of name chunk
             // header and 2 for "a" with its zero. Several offsets below rest on the same sums;
             // the name chunk, for instance, starts at 26 + 68 = 94.
             Bytes b = FileOf({EncodeSceneObject(named(1, "a"), Px3DFile::kSceneObjectTag1)});
             // The stored size lies inside the header, which the checksum does not cover, so no
             // resealing is needed for this error to be the one reported.
             putU32(b, 10, static_cast<uint32_t>(b.size() + 1));
             return b;
         },
         false, nullptr, "file header refused at byte 10: file size 109 is not the stream size 108"},
        {"version 2 is refused",
         [] {
             Bytes b = FileOf({});
             putU32(b, 6, 2);
             return b;
         },
         false, nullptr, "file header refused at byte 6: version 2 is not 1"},
        {"a byte changed after the header is refused by the checksum, before any chunk is read",
         [] {
             Bytes b = FileOf({EncodeSceneObject(named(1, "a"), Px3DFile::kSceneObjectTag1)});
             // The last byte is the zero that ends the name. The flip changes no size, so the
             // checksum is what notices it.
             b[b.size() - 1] ^= 0x40;
             return b;
         },
         false, nullptr, "file header refused at byte 22: the contents' checksum *"},
        {"a checksum of 0 leaves the file unchecked: the changed byte is read as it is",
         [] {
             Bytes b = FileOf({EncodeSceneObject(named(1, "a"), Px3DFile::kSceneObjectTag1)});
             b[b.size() - 1] ^= 0x40;
             // Written last, in place of a matching checksum. The flipped terminator becomes an
             // ordinary character of the name, and the load still succeeds without a log line.
             putU32(b, 22, 0);
             return b;
         },
         true, nullptr, nullptr},
        {"a header size of 27 is refused",
         [] {
             Bytes b = FileOf({});
             putU32(b, 14, 27);
             return b;
         },
         false, nullptr, "file header refused at byte 14: header size 27 is not 26"},
        {"a scene object with member 3 is not a top-level chunk",
         [] { return FileOf({EncodeSceneObject(named(1, "a"), 0x02401003)}); }, false, nullptr,
         "chunk 0x02401003 at byte 26 refused: unexpected chunk in a file"},
        {"members 1 and 2 both join the scene objects in file order",
         [] {
             return FileOf(
                 {EncodeSceneObject(named(1, "a"), 0x02401001), EncodeSceneObject(named(2, "b"), 0x02401002)});
         },
         true,
         [](const Px3DFile& f) {
             // An ASSERT inside a check leaves just that lambda; the loop over the cases goes on.
             ASSERT_EQ(f.getSceneObjects().size(), 2u);
             EXPECT_EQ(f.getSceneObjects()[0]->getGuid(), 1u);
             EXPECT_EQ(f.getSceneObjects()[1]->getTag(), 0x02401002u);
         },
         nullptr},
        {"a name chunk of 12 bytes (no body) fails the object and the file",
         [] {
             Bytes o = EncodeSceneObject(named(1, nullptr), Px3DFile::kSceneObjectTag1);
             // The object is rebuilt from its own 56 field bytes, so the empty name chunk is its
             // whole body and starts at byte 94.
             return FileOf({Chunk(Px3DFile::kSceneObjectTag1, fieldsOf(o), Chunk(PxBaseObject::kNameTag, {}, {}))});
         },
         false, nullptr, "chunk 0x00800401 at byte 94 refused: the name is empty"},
        {"a name of one zero byte is the empty name",
         [] { return FileOf({EncodeSceneObject(named(1, ""), Px3DFile::kSceneObjectTag1)}); }, true,
         [](const Px3DFile& f) { EXPECT_STREQ(f.getSceneObjects()[0]->getName(), ""); }, nullptr},
        {"an object without a name chunk has no name",
         [] { return FileOf({EncodeSceneObject(named(1, nullptr), Px3DFile::kSceneObjectTag1)}); }, true,
         [](const Px3DFile& f) { EXPECT_EQ(f.getSceneObjects()[0]->getName(), nullptr); }, nullptr},
        {"a mesh then a light fill both tables and the scene objects in order",
         [] {
             Mesh m = MeshOf(Quad(1, 1), named(1, "quad"));
             Light l;
             l.object = named(2, "lamp");
             return FileOf({EncodeMesh(m), EncodeLight(l)});
         },
         true,
         [](const Px3DFile& f) {
             ASSERT_EQ(f.getMeshes().size(), 1u);
             ASSERT_EQ(f.getLights().size(), 1u);
             ASSERT_EQ(f.getSceneObjects().size(), 2u);
             // Pointer equality again: the entry in the scene objects is the very object in the
             // mesh table.
             EXPECT_EQ(f.getSceneObjects()[0], f.getMeshes()[0]);
             EXPECT_EQ(f.getSceneObjects()[1], f.getLights()[0]);
         },
         nullptr},
        {"zero bytes after the last chunk fail: no reader takes tag 0",
         [] {
             Bytes b = FileOf({});
             // Twelve bytes are just enough for a chunk header, so the reader gets as far as the
             // tag. A shorter tail fails earlier with a different line, as the next case shows.
             b.resize(b.size() + 12);
             putU32(b, 10, static_cast<uint32_t>(b.size()));
             return resealed(b);
         },
         false, nullptr, "chunk 0x00000000 at byte 26 refused: unexpected chunk in a file"},
        {"a tail shorter than a chunk header fails",
         [] {
             Bytes b = FileOf({});
             // Four of the five bytes form the tag in the error line, low byte first: 1, 2, 3, 4
             // read as 0x04030201. The tag can therefore be named although the header is
             // incomplete.
             b.insert(b.end(), {1, 2, 3, 4, 5});
             putU32(b, 10, static_cast<uint32_t>(b.size()));
             return resealed(b);
         },
         false, nullptr, "chunk 0x04030201 at byte 26 refused: a chunk header needs 12 bytes, 5 are left"},
        {"two materials with one local id: the first in file order is found",
         [] {
             Material a, b;
             // The shared local id is 5; the different global ids tell which of the two the lookup
             // returned.
             a.luid = b.luid = 5;
             a.guid = 1;
             b.guid = 2;
             return FileOf({EncodeMaterial(a), EncodeMaterial(b)});
         },
         true, [](const Px3DFile& f) { EXPECT_EQ(f.findMaterialByLuid(5)->getGuid(), 1u); }, nullptr},
        {"a shape-7 volume with no body loads",
         [] {
             SceneObject o = named(1, nullptr);
             o.volumes = {{7, {0, 0, 0}, {0, 0, 0, 1}, {}}};
             return FileOf({EncodeSceneObject(o, Px3DFile::kSceneObjectTag1)});
         },
         true, [](const Px3DFile& f) { EXPECT_EQ(f.getSceneObjects()[0]->getBoundingVolume(0)->getParamCount(), 0u); },
         nullptr},
        {"a shape-7 volume with four more bytes fails",
         [] {
             SceneObject o = named(1, nullptr);
             // The one float adds 4 bytes to the volume's body, while shape 7 takes no parameters.
             // With no name chunk before it, the volume sits at byte 94.
             o.volumes = {{7, {0, 0, 0}, {0, 0, 0, 1}, {1.0f}}};
             return FileOf({EncodeSceneObject(o, Px3DFile::kSceneObjectTag1)});
         },
         false, nullptr, "chunk 0x00800802 at byte 94 refused: a shape 7 volume holds 4 parameter bytes, not 0"},
        {"a light whose scene object carries the camera's tag loads",
         [] {
             Light l;
             l.object = named(1, "l");
             Bytes light = EncodeLight(l);
             // The light's header is 29 bytes long, so offset 29 is the tag of the scene object
             // nested in it. The light accepts the foreign tag and still answers with its own.
             putU32(light, 29, 0x01201001);
             return FileOf({light});
         },
         true, [](const Px3DFile& f) { EXPECT_EQ(f.getLights()[0]->getTag(), Px3DFile::kLightTag); }, nullptr},
        {"a camera whose scene object carries another tag fails",
         [] {
             Camera c;
             c.object = named(1, "c");
             Bytes camera = EncodeCamera(c);
             // The camera's header is 32 bytes, so its nested object starts at file byte 26 + 32 =
             // 58. Unlike the light, the camera checks this tag.
             putU32(camera, 32, 0x01001001);
             return FileOf({camera});
         },
         false, nullptr, "chunk 0x01001001 at byte 58 refused: unexpected chunk in a camera"},
        {"a light header with intensity 32768 and spot angle 65535",
         [] {
             Light l;
             l.intensity = 32768;
             l.spotAngle = 65535;
             return FileOf({EncodeLight(l)});
         },
         true,
         [](const Px3DFile& f) {
             // On a scale of 0 to 65535, 32768 is 0.5000076, which is why this is not an exact
             // comparison. The spot angle spreads the same scale over 0 to 90 degrees, so 65535 is
             // exactly 90.
             EXPECT_NEAR(f.getLights()[0]->getIntensity(), 0.5f, 1e-4f);
             EXPECT_FLOAT_EQ(f.getLights()[0]->getSpotAngle(), 90.0f);
         },
         nullptr},
        {"a texture with only its path has the other strings null",
         [] {
             Texture t;
             t.path = "wood";
             return FileOf({EncodeTexture(t)});
         },
         true,
         [](const Px3DFile& f) {
             EXPECT_STREQ(f.getTextures()[0]->getPath(), "wood");
             EXPECT_EQ(f.getTextures()[0]->getString(0), nullptr);
             EXPECT_EQ(f.getTextures()[0]->getString(2), nullptr);
         },
         nullptr},
        {"a texture holding a chunk of another kind fails",
         [] {
             Bytes t = EncodeTexture(Texture{});
             // Valid texture fields around a string of another kind: the fields pass, and the
             // string at 26 + 30 = 56 is what gets refused.
             return FileOf({Chunk(Px3DFile::kTextureTag, fieldsOf(t), EncodeString(0x01a00401, "x"))});
         },
         false, nullptr, "chunk 0x01a00401 at byte 56 refused: unexpected chunk in a texture"},
        {"a material without passes loads with none", [] { return FileOf({EncodeMaterial(Material{})}); }, true,
         [](const Px3DFile& f) { EXPECT_EQ(f.getMaterials()[0]->getPassCount(), 0u); }, nullptr},
        {"a type-1 property with a 4-byte body keeps its colour and the pass goes on",
         [] {
             Material m;
             // A type-1 colour uses three bytes, so the 9 is surplus. The shininess behind it
             // reads correctly only if the reader steps on by the property's block size and not by
             // the bytes it used.
             m.passes = {Pass{{{1, {255, 0, 0, 9}}, Property::Shininess(3)}}};
             return FileOf({EncodeMaterial(m)});
         },
         true,
         [](const Px3DFile& f) {
             const PxMaterialPassSource& p = *f.getMaterials()[0]->getPass(0);
             ASSERT_EQ(p.getPropertyCount(), 2u);
             PxColor c;
             EXPECT_TRUE(p.getProperty(0)->getColor(c));
             EXPECT_EQ(c.r, 1.0f);
             EXPECT_EQ(p.getProperty(0)->getDataSize(), 3u);
             float s = 0;
             EXPECT_TRUE(p.getProperty(1)->getShininess(s));
             EXPECT_EQ(s, 3.0f);
         },
         nullptr},
        {"a type-6 property of unit 1 and local id 5",
         [] {
             Material m;
             // The payload is a 2-byte unit followed by a 4-byte local id, 6 bytes in all.
             m.passes = {Pass{{Property::TextureRef(1, 5)}}};
             return FileOf({EncodeMaterial(m)});
         },
         true,
         [](const Px3DFile& f) {
             PxMaterialPropSource::TextureRef r;
             EXPECT_TRUE(f.getMaterials()[0]->getPass(0)->getProperty(0)->getTextureRef(r));
             EXPECT_EQ(r.unit, 1);
             EXPECT_EQ(r.luid, 5u);
         },
         nullptr},
        {"a property of block size 16 loads without payload whatever its type, and its getters answer false",
         [] {
             Material m;
             // Twelve common bytes and a 4-byte type make 16, leaving no payload. This is
             // accepted, while a payload that is present but too short is refused.
             m.passes = {Pass{{{1, {}}, {6, {}}, {8, {}}}}};
             return FileOf({EncodeMaterial(m)});
         },
         true,
         [](const Px3DFile& f) {
             const PxMaterialPassSource& p = *f.getMaterials()[0]->getPass(0);
             // The outputs start with recognisable values so that the checks can show a getter
             // answering false leaves them untouched.
             PxColor c(0.25f, 0.25f, 0.25f, 0.25f);
             PxMaterialPropSource::TextureRef r;
             uint16_t mode = 77;
             EXPECT_FALSE(p.getProperty(0)->getColor(c));
             EXPECT_EQ(c.r, 0.25f);
             EXPECT_FALSE(p.getProperty(1)->getTextureRef(r));
             EXPECT_FALSE(p.getProperty(2)->getAlphaBlendMode(mode));
             EXPECT_EQ(mode, 77);
         },
         nullptr},
        {"a mesh announcing 2 UV sets with three UV sub-chunks fails",
         [] {
             Mesh m = MeshOf(Quad(1, 1), named(1, "q"));
             m.uvSets = {m.uvSets[0], m.uvSets[0], m.uvSets[0]};
             Bytes mesh = EncodeMesh(m);
             // Bytes 26 and 27 of a mesh chunk hold the UV set count. The third set starts at 26 +
             // 40 of mesh header + 82 of scene object + 2 * 74 of positions and normals + 2 * 58
             // of UV sets = 412.
             putU16(mesh, 26, 2);
             return FileOf({mesh});
         },
         false, nullptr, "chunk 0x00a00c08 at byte 412 refused: UV set 3 is beyond the 2 announced"},
        {"a mesh announcing 1 UV set without its sub-chunk loads without texture coordinates",
         [] {
             Mesh m = MeshOf(Quad(1, 1), named(1, "q"));
             m.uvSets.clear();
             Bytes mesh = EncodeMesh(m);
             // The opposite mismatch to the case before it: fewer sets than announced is accepted,
             // more is refused.
             putU16(mesh, 26, 1);
             return FileOf({mesh});
         },
         true, [](const Px3DFile& f) { EXPECT_EQ(f.getMeshes()[0]->getVertexUV(0, 0), nullptr); }, nullptr},
        {"a skipped sub-block of block size 100 is passed over whole",
         [] {
             Bytes mesh = EncodeMesh(MeshOf(Quad(1, 1), named(1, "q")));
             // 12 + 88 = 100 bytes. The block stands before the real sub-chunks, so stepping over
             // any other distance would make the reader take a wrong tag next.
             Bytes skipped = Chunk(PxMeshSource::kSkippedTag, {}, Bytes(88, 0xEE));
             putU16(skipped, 10, 40);  // its header size is not looked at
             return FileOf({Chunk(Px3DFile::kMeshTag, fieldsOf(mesh), cat({skipped, bodyOf(mesh)}))});
         },
         true, [](const Px3DFile& f) { EXPECT_EQ(f.getMeshes()[0]->getNumVerts(), 4u); }, nullptr},
        {"a skinner holding anything but joint references fails",
         [] {
             Bytes s = EncodeSkinner(Skinner{});
             return FileOf({Chunk(Px3DFile::kSkinnerTag, fieldsOf(s), EncodeString(0x02000c01, "x"))});
         },
         false, nullptr, "chunk 0x02000c01 at byte 90 refused: unexpected chunk in a skinner"},
        {"an animation chunk of exactly 20 bytes loads without channels",
         [] { return FileOf({EncodeAnimation(Animation{})}); }, true,
         [](const Px3DFile& f) { EXPECT_EQ(f.getAnimationData()[0]->getNumChannels(), 0u); }, nullptr},
        {"a string chunk inside an animation fails the file",
         [] {
             Bytes a = EncodeAnimation(Animation{});
             return FileOf({Chunk(Px3DFile::kAnimationTag, fieldsOf(a), EncodeString(0x01c00401, "x"))});
         },
         false, nullptr, "chunk 0x01c00401 at byte 46 refused: unexpected chunk in an animation"},
        {"an animation chunk 4 bytes short of its channels fails",
         [] {
             Animation a;
             Channel c;
             c.keys = {1, 2, 3};
             a.channels = {c};
             Bytes chunk = EncodeAnimation(a);
             // The channel inside still claims 112 bytes: 22 of header, 12 of key block and three
             // 26-byte data arrays. The animation now has room for 108. FileOf runs after the cut,
             // so the file size and checksum are right and the chunk sizes are what fails.
             putU32(chunk, 6, getU32(chunk, 6) - 4);
             chunk.resize(chunk.size() - 4);
             return FileOf({chunk});
         },
         false, nullptr, "chunk 0x01c03c01 at byte 46 refused: block size 112 passes the 108 bytes left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream's bytes are gone by now, so the checks below also show that a loaded file
        // does not lean on its input.
        Loaded l = load(c.file());
        EXPECT_EQ(l.ok, c.loads) << l.log;
        if (c.loads) {
            EXPECT_EQ(l.log, "");
            // The checks index tables directly, so they are skipped when the load failed against
            // expectation.
            if (l.ok && c.check) c.check(*l.file);
        } else {
            // A line ending in "*" is a beginning: what follows holds values the case does not work out.
            const std::string line = std::string("ERROR:  Px3DFile::load : ") + c.log;
            if (line.back() == '*')
                EXPECT_EQ(l.log.rfind(line.substr(0, line.size() - 1), 0), 0u) << l.log;
            else
                EXPECT_EQ(l.log, line + "\n");
            // Nothing of a refused file is kept.
            EXPECT_EQ(l.file->getSceneObjects().size() + l.file->getMaterials().size() +
                          l.file->getAnimationData().size() + l.file->getSkinnerData().size() +
                          l.file->getTextures().size(),
                      0u);
        }
    }
}

TEST(Px3DFile, ABadMagicLogsTheFileIdItRead) {
    Bytes b = FileOf({});
    // Changes the fourth character of the file id, the last one that the error line prints.
    b[3] = 'E';
    Loaded l = load(b);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.log, "ERROR:  Px3DFile::load : Invalid file id Px3E\n");
    // Three bytes are fewer than the four the message shows. The unprintable 0x1b and the absent
    // fourth byte both appear as a question mark.
    l = load(Bytes{'P', 'x', 0x1b});
    EXPECT_EQ(l.log, "ERROR:  Px3DFile::load : Invalid file id Px??\n");
}

TEST(Px3DFile, DataArrayEntriesAndTheMeshChannelAddresses) {
    struct Case {
        uint32_t type;
        uint16_t elements;
        uint32_t entry;
    } cases[] = {{8, 3, 12}, {9, 2, 6}, {3, 4, 4}, {5, 3, 6}, {11, 1, 4}, {12, 3, 0}, {0xFFFFFFFF, 2, 0}};
    for (const Case& c : cases) {
        Bytes chunk = EncodeDataArray(kMesh, {3, c.type, c.elements, 0, 0, {}});
        PxByteStream stream(chunk.data(), static_cast<uint32_t>(chunk.size()), false);
        PxVertexData data;
        // The read answers with the bytes it took: a data array without data is its 26-byte header
        // alone.
        EXPECT_EQ(data.read(&stream), 26u);
        EXPECT_EQ(data.entrySize(), c.entry) << c.type;
    }

    // 150 interleaved vertices of 32 bytes: the position sub-chunk is empty and points at 0, 32, 64 ...
    Bytes fields = fieldsOf(EncodeMesh(Mesh{}));
    // Offsets here count from the start of the fields, 12 bytes into the chunk: 0 is the vertex
    // count and 24 the size of the interleaved block. The two must agree: 150 * 32 = 4800.
    putU32(fields, 0, 150);
    putU32(fields, 24, 4800);
    Bytes block(4800);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    // The interleaved block comes first in the body, ahead of the sub-chunks. The position array
    // has no data, just a stride of 32 and an offset of 0, which is what sends its entries into
    // the block.
    Bytes file =
        FileOf({Chunk(Px3DFile::kMeshTag, fields, cat({block, EncodeDataArray(kMesh, {3, kFloat, 3, 32, 0, {}})}))});
    Loaded l = load(file);
    ASSERT_TRUE(l.ok) << l.log;
    const PxMeshSource& m = *l.file->getMeshes()[0];
    // Vertex 149 is the last one: its entry begins at 4768 and ends at 4780, within the 4800
    // bytes.
    for (uint32_t i : {0u, 1u, 2u, 149u}) EXPECT_EQ(m.getVertexPosition(i), m.getInterleavedData() + 32 * i);
    EXPECT_EQ(m.getVertexNormal(0), nullptr);
}

TEST(Px3DFile, KeyBlockAndPerArrayChannelsGiveTheSameKeys) {
    Channel withBlock;
    for (int k = 0; k < 10; ++k) withBlock.keys.insert(withBlock.keys.end(), {k * 1.0f, k * 2.0f, k * 3.0f});
    // The same keys written the other way: with keyBlock off, each data array carries its own
    // values and the channel has no common block.
    Channel perArray = withBlock;
    perArray.keyBlock = false;
    Animation a;
    a.channels = {withBlock, perArray};
    Loaded l = load(FileOf({EncodeAnimation(a)}));
    ASSERT_TRUE(l.ok) << l.log;
    const PxAnimationSource& anim = *l.file->getAnimationData()[0];
    uint32_t size = 0;
    EXPECT_NE(anim.getChannel(0)->getData(size), nullptr);
    // Ten keys of three 4-byte floats make 120 bytes. The channel without a block answers null, so
    // callers have to go through getKey to read either layout.
    EXPECT_EQ(size, 120u);
    EXPECT_EQ(anim.getChannel(1)->getData(size), nullptr);
    for (uint32_t k = 0; k < 10; ++k)
        for (uint32_t c = 0; c < 3; ++c) {
            const PxAnimChannelSource& x = *anim.getChannel(0);
            const PxAnimChannelSource& y = *anim.getChannel(1);
            EXPECT_EQ(f32(x.getKey(*x.getPropertyData(c), k)), f32(y.getKey(*y.getPropertyData(c), k)));
            // Comparing the two layouts with each other would miss an error common to both, so one
            // of them is also held against the keys that were written.
            EXPECT_EQ(f32(x.getKey(*x.getPropertyData(c), k)), withBlock.keys[k * 3 + c]);
        }
}

TEST(Px3DFile, AJointReferenceThatReadsNothingHoldsTheIdentity) {
    PxJointRefHeader header;
    EXPECT_TRUE(header.getJointTransform() == PxMatrix44::IDENTITY);
    PxMatrix44 m = PxMatrix44::IDENTITY;
    // Both elements are off the diagonal, so a set and get pair that disagreed on rows and columns
    // would not give the same matrix back.
    m(0, 3) = 4;
    m(2, 1) = 0.5f;
    header.setJointTransform(m);
    EXPECT_TRUE(header.getJointTransform() == m);
}

TEST(Px3DFile, LightHeaderSettersClampAndTruncate) {
    PxLightSourceHeader h;
    // A fresh header has the widest spot angle, the stored form of 90 degrees.
    EXPECT_EQ(h.getSpotAngleValue(), 65535);
    // Values are clamped to 0..1 first, then scaled and cut off, not rounded: 2.0 gives 255, 0.5
    // gives 127 from 127.5, and -1.0 gives 0.
    h.setColor(PxColor(2.0f, 0.5f, -1.0f, 1));
    EXPECT_EQ(h.getColorBytes()[0], 255);
    EXPECT_EQ(h.getColorBytes()[1], 127);
    EXPECT_EQ(h.getColorBytes()[2], 0);
    h.setIntensity(1.5f);
    EXPECT_EQ(h.getIntensityValue(), 65535);
    // 0.5 * 65535 = 32767.5, cut to 32767. Rounding would give 32768, so changing the conversion
    // would change what gets stored.
    h.setIntensity(0.5f);
    EXPECT_EQ(h.getIntensityValue(), 32767);
    // 45 of 90 degrees is again 32767.5 and is cut the same way; a negative angle stops at 0 and
    // does not wrap to a large 16-bit value.
    h.setSpotAngle(45);
    EXPECT_EQ(h.getSpotAngleValue(), 32767);
    h.setSpotAngle(-3);
    EXPECT_EQ(h.getSpotAngleValue(), 0);
    h.setSpotAttenuationExp(200);
    EXPECT_EQ(h.getSpotExponentValue(), 65535);
}

// Faults the reader mends: each malformed chunk is refused with one error line that names it.
TEST(Px3DFile, MalformedChunksAreRefusedWithTheirErrorLine) {
    struct Case {
        const char* fault;
        std::function<Bytes()> file;
        const char* log;
    };
    auto quadMesh = [] { return MeshOf(Quad(1, 1), named(1, "q")); };
    // A mesh chunk rebuilt with its sub-chunks replaced.
    auto meshWith = [](const Mesh& m, const Bytes& body) {
        // The header fields come from the record m and the sub-chunks from body, so a case can
        // announce one set of counts and deliver another.
        return FileOf({Chunk(Px3DFile::kMeshTag, fieldsOf(EncodeMesh(m)), body)});
    };
    const Case cases[] = {
        // C1: a string larger than what is left of its chunk is refused before it is allocated.
        {"a name chunk larger than the object",
         [] {
             Bytes o = EncodeSceneObject(named(1, "abc"), Px3DFile::kSceneObjectTag1);
             // The name chunk starts at 68 in the object and its block size is 6 bytes in. The
             // chunk really has 16 bytes: 12 of header and "abc" with its zero.
             putU32(o, 68 + 6, 100);
             return FileOf({o});
         },
         "chunk 0x00800401 at byte 94 refused: block size 100 passes the 16 bytes left"},
        {"a name chunk larger than the stream",
         [] {
             Bytes o = EncodeSceneObject(named(1, "abc"), Px3DFile::kSceneObjectTag1);
             putU32(o, 68 + 6, 0x7FFFFFF0);
             // The object's size is raised along with the name's, or the name would be measured
             // against a small object. The sum, 2147483700, is above the largest signed 32-bit
             // value, and the outer chunk is refused before its name is reached.
             putU32(o, 6, 0x7FFFFFF0u + 68);
             return FileOf({o});
         },
         "chunk 0x02401001 at byte 26 refused: block size 2147483700 passes the 84 bytes left"},
        {"a string chunk whose header size is not 12",
         [] {
             Bytes o = EncodeSceneObject(named(1, "abc"), Px3DFile::kSceneObjectTag1);
             putU16(o, 68 + 10, 16);
             return FileOf({o});
         },
         "chunk 0x00800401 at byte 94 refused: header size 16 is not 12"},
        // C2
        {"a property of type 9",
         [] {
             Material m;
             // The property lies at 26 of file header + 22 of material header + 12 of pass header
             // = 60, the byte named in this error line and the next.
             m.passes = {Pass{{{9, {1, 2, 3, 4}}}}};
             return FileOf({EncodeMaterial(m)});
         },
         "chunk 0x01802c01 at byte 60 refused: property type 9 is above 8"},
        {"a texture reference shorter than its 6 bytes",
         [] {
             Material m;
             m.passes = {Pass{{{6, {1, 0, 5, 0}}}}};
             return FileOf({EncodeMaterial(m)});
         },
         "chunk 0x01802c01 at byte 60 refused: a type 6 property needs 6 payload bytes, the body holds 4"},
        // C3: a material's pass and a mesh's material reference refuse overruns like the other kinds.
        {"a pass running past its material",
         [] {
             Material m;
             // The pass takes 32 bytes: its 12-byte header and a shininess property of 16 + 4.
             // Shortening the material by 4 without touching the pass leaves it 28.
             m.passes = {Pass{{Property::Shininess(1)}}};
             Bytes chunk = EncodeMaterial(m);
             putU32(chunk, 6, getU32(chunk, 6) - 4);
             chunk.resize(chunk.size() - 4);
             return FileOf({chunk});
         },
         "chunk 0x01a03002 at byte 48 refused: block size 32 passes the 28 bytes left"},
        {"a material reference with bytes after its id",
         [quadMesh, meshWith] {
             Mesh m = quadMesh();
             Bytes body = bodyOf(EncodeMesh(m));
             // The id is a header field of this chunk, so its four body bytes are surplus. It
             // follows the whole mesh body, at 26 + 40 + 326 = 392.
             Bytes ref = Chunk(PxMeshSource::kMaterialRefTag, {5, 0, 0, 0}, {0, 0, 0, 0});
             return meshWith(m, cat({body, ref}));
         },
         "chunk 0x00a01802 at byte 392 refused: a material reference holds 4 bytes after its id"},
        // C4
        {"normals of 2 floats a vertex",
         [quadMesh] {
             Mesh m = quadMesh();
             m.normals.clear();
             Bytes chunk = EncodeMesh(m);
             Bytes body = bodyOf(chunk);
             // 32 bytes are enough for four entries of 8, so coverage is not the problem; the size
             // of one entry is. The error names the mesh chunk and not the array.
             body = cat({body, EncodeDataArray(kMesh, {4, kFloat, 2, 8, 0, Bytes(32)})});
             return FileOf({Chunk(Px3DFile::kMeshTag, fieldsOf(chunk), body)});
         },
         "chunk 0x02401403 at byte 26 refused: normals entry size 8 is not 12"},
        {"positions covering 3 of 4 vertices",
         [quadMesh, meshWith] {
             Mesh m = quadMesh();
             // Nine floats are three vertices. Normals and UV sets go, and the face uses indices 0
             // to 2, so that nothing but the positions can be at fault.
             m.positions.resize(9);
             m.normals.clear();
             m.uvSets.clear();
             m.indices = {0, 1, 2};
             // The header has to come from a record that still has four vertices, while its UV set
             // and face counts match the reduced body.
             Mesh declared = quadMesh();
             declared.uvSets.clear();
             declared.indices = {0, 1, 2};
             return meshWith(declared, bodyOf(EncodeMesh(m)));
         },
         "chunk 0x02401403 at byte 26 refused: positions do not cover 4 vertices"},
        {"interleaved colours reaching past the block",
         [quadMesh] {
             Mesh m = quadMesh();
             m.interleaved = true;
             Bytes chunk = EncodeMesh(m);
             // The block is 4 * 32 = 128 bytes. With an offset of 29 the last vertex's colour
             // would end at 3 * 32 + 29 + 4 = 129, one byte too far; an offset of 28 would fit.
             Bytes body = cat({bodyOf(chunk), EncodeDataArray(kMesh, {5, kUnsignedByte, 4, 32, 29, {}})});
             return FileOf({Chunk(Px3DFile::kMeshTag, fieldsOf(chunk), body)});
         },
         "chunk 0x02401403 at byte 26 refused: colours do not cover 4 vertices"},
        {"no positions for the vertex count",
         [quadMesh, meshWith] {
             Mesh m = quadMesh();
             // The scene object is the whole body, so the mesh announces four vertices and has no
             // channel to supply them.
             return meshWith(m, EncodeSceneObject(m.object, PxMeshSource::kObjectTag));
         },
         "chunk 0x02401403 at byte 26 refused: no positions for 4 vertices"},
        {"fewer than three indices a face",
         [quadMesh, meshWith] {
             Mesh m = quadMesh();
             Mesh fewer = m;
             // What remains after these steps is the first three indices, while the header from m
             // still announces two faces and so needs six.
             fewer.indices.resize(5);
             fewer.indices.push_back(0);
             fewer.indices.resize(3);
             return meshWith(m, bodyOf(EncodeMesh(fewer)));
         },
         "chunk 0x02401403 at byte 26 refused: faces hold 3 indices, 6 needed"},
        {"a face index not below the vertex count",
         [quadMesh] {
             Mesh m = quadMesh();
             // Four vertices allow indices 0 to 3, so 4 is the smallest value that must be
             // refused.
             m.indices[4] = 4;
             return FileOf({EncodeMesh(m)});
         },
         "chunk 0x02401403 at byte 26 refused: face index 4 is not below the vertex count 4"},
        {"an interleaved block larger than the mesh",
         [quadMesh] {
             Mesh m = quadMesh();
             m.interleaved = true;
             Bytes chunk = EncodeMesh(m);
             // Offset 36 in the mesh chunk is the size of the interleaved block. The body really
             // holds 326 bytes: 82 of scene object, 128 of block, three empty 26-byte arrays and
             // 38 of faces.
             putU32(chunk, 36, 1u << 30);
             return FileOf({chunk});
         },
         "chunk 0x02401403 at byte 26 refused: an interleaved block of 1073741824 bytes passes the 326 bytes left"},
        // C9
        {"keys of a key block reaching past it",
         [] {
             Animation a;
             Channel c;
             c.keys = {1, 2, 3, 4, 5, 6};
             a.channels = {c};
             Bytes chunk = EncodeAnimation(a);
             // The animation's header is 20 bytes and the first array's entry count lies 16 into
             // the channel. Two keys fill 24 bytes; a third would need 36.
             putU16(chunk, 20 + 16, 3);  // three entries for two key records
             return FileOf({chunk});
         },
         "chunk 0x01c03c01 at byte 46 refused: the keys of data array 1 pass the 24 bytes of their block"},
        {"a rotation's keys reaching past its own array",
         [] {
             Animation a;
             Channel c;
             c.member = 2;
             c.keyBlock = false;
             c.keys = {0, 0, 0, 1, 0, 0, 0, 1};
             a.channels = {c};
             Bytes chunk = EncodeAnimation(a);
             // Without a key block the limit is the array's own data: two rotations of 16 bytes
             // fill 32, and three would need 48.
             putU16(chunk, 20 + 16, 3);
             return FileOf({chunk});
         },
         "chunk 0x01c03c02 at byte 46 refused: the keys of data array 1 pass the 32 bytes of their block"},
        {"a channel without keys",
         [] {
             Animation a;
             Channel c;
             a.channels = {c};
             return FileOf({EncodeAnimation(a)});
         },
         "chunk 0x01c03c01 at byte 46 refused: the channel has no keys"},
        {"a key block larger than its channel",
         [] {
             Animation a;
             Channel c;
             c.keys = {1, 2, 3};
             a.channels = {c};
             Bytes chunk = EncodeAnimation(a);
             // The key block's size lies 18 bytes into the channel and ends its 22-byte header, so
             // 112 - 22 = 90 bytes are left for the block and the data arrays.
             putU32(chunk, 20 + 18, 400);
             return FileOf({chunk});
         },
         "chunk 0x01c03c01 at byte 46 refused: a key block of 400 bytes passes the 90 bytes left"},
        // The skin data reads a 32-bit index and weight per vertex of a joint reference.
        {"a joint reference whose weights cover fewer entries than its vertex count",
         [] {
             Skinner s;
             JointRef j;
             // Three indices but two weights: the two arrays are used in step, so the shorter one
             // may not fall below the vertex count.
             j.indices = {0, 1, 2};
             j.weights = {1, 1};
             s.joints = {j};
             return FileOf({EncodeSkinner(s)});
         },
         "chunk 0x02204000 at byte 90 refused: weights do not cover 3 entries"},
        // Sizes in every chunk header are checked against the chunk around it.
        {"a header size that is not the kind's",
         [] {
             Bytes c = EncodeCamera(Camera{});
             // The body starts where the header ends, so a wrong header size would move every
             // nested chunk; it is compared with the kind's fixed size.
             putU16(c, 10, 30);
             return FileOf({c});
         },
         "chunk 0x02402405 at byte 26 refused: header size 30 is not 32"},
        {"a block size below the header size",
         [] {
             Bytes t = EncodeTexture(Texture{});
             // The header size is still the right 30, so the comparison between the two sizes is
             // what refuses the chunk.
             putU32(t, 6, 20);
             return FileOf({t});
         },
         "chunk 0x02402806 at byte 26 refused: block size 20 is below the header size 30"},
        {"a light whose scene object leaves bytes over",
         [] {
             Light l;
             Bytes chunk = EncodeLight(l);
             chunk.insert(chunk.end(), {0, 0, 0, 0});
             // The light's own size is raised to take in the four extra bytes. Its body is then 72
             // bytes, of which the nameless scene object uses 68.
             putU32(chunk, 6, static_cast<uint32_t>(chunk.size()));
             return FileOf({chunk});
         },
         "chunk 0x02402004 at byte 26 refused: the scene object leaves 4 of 72 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Loaded l = load(c.file());
        EXPECT_FALSE(l.ok);
        // The whole log is compared, so a second error line from an outer chunk would fail the
        // case as well.
        EXPECT_EQ(l.log, std::string("ERROR:  Px3DFile::load : ") + c.log + "\n");
        EXPECT_EQ(l.file->getSceneObjects().size() + l.file->getMeshes().size() + l.file->getMaterials().size() +
                      l.file->getAnimationData().size() + l.file->getSkinnerData().size(),
                  0u);
    }
}

TEST(Px3DFile, NamesAlwaysEndInAZero) {
    // A name stored without its terminator reads as the bytes of its body.
    Bytes o = EncodeSceneObject(named(1, nullptr), Px3DFile::kSceneObjectTag1);
    // Built by hand because the encoder ends its names with a zero. The reader has to add one
    // after the three bytes, or string functions would run past the name.
    Bytes chunk = Chunk(Px3DFile::kSceneObjectTag1, fieldsOf(o), Chunk(PxBaseObject::kNameTag, {}, {'a', 'b', 'c'}));
    Loaded l = load(FileOf({chunk}));
    ASSERT_TRUE(l.ok) << l.log;
    EXPECT_STREQ(l.file->getSceneObjects()[0]->getName(), "abc");
}

TEST(Px3DFile, ALoadReplacesWhatTheFileHeld) {
    // The load helper makes a new file for each call, so this test drives one Px3DFile through two
    // streams itself.
    Px3DFile file;
    Bytes good = everyKindFile(everyKind());
    PxByteStream a(good.data(), static_cast<uint32_t>(good.size()), false);
    ASSERT_TRUE(file.load(&a));
    Bytes empty = FileOf({});
    PxByteStream b(empty.data(), static_cast<uint32_t>(empty.size()), false);
    // The second file is valid but has no chunks: whatever is still in the tables afterwards would
    // be left over from the first.
    ASSERT_TRUE(file.load(&b));
    EXPECT_EQ(file.getSceneObjects().size(), 0u);
    EXPECT_EQ(file.getMaterials().size(), 0u);
}

TEST(Px3DFile, ReadTagPeeksAndAnswersZeroAtTheEnd) {
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    PxByteStream s(bytes, 6, false);
    // A second argument of 1 peeks: the next call gets the same tag. With 0 the four bytes are
    // consumed.
    EXPECT_EQ(Px3DFile::readTag(&s, 1), 0x04030201u);
    EXPECT_EQ(Px3DFile::readTag(&s, 0), 0x04030201u);
    // Two bytes are left, too few for a tag, so the answer is 0 and the position stays at 4.
    EXPECT_EQ(Px3DFile::readTag(&s, 1), 0u);
    EXPECT_EQ(s.getPosition(), 4u);
}

}  // namespace
