/*
 * Turns a loaded model file into indented text, one line per element, so that two models can be
 * compared as text. DumpModelFile creates a single Printer and hands it down through one function
 * per kind of element; each appends its own line and then calls the functions for its parts one
 * level deeper. Numbers, names and matrices are written out, while bulk data such as vertex arrays
 * and key frames appears as a size and a checksum. Nothing is written to a stream: the caller
 * receives the finished string.
 */
#include "tools/pxsdump/PxsDump.h"

#include <zlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/world/Px3DFile.h"

namespace Quorvane::Tools {

using namespace pellix;

namespace {

// Collects the output in one growing string, with two spaces of indent per level of depth.
class Printer {
public:
    // The attribute counts the hidden object pointer as argument 1, so the format is number 3 and
    // its values start at 4.
    void line(int depth, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        m_text.append(static_cast<size_t>(depth) * 2, ' ');
        va_list args;
        va_start(args, format);
        va_list again;
        // The text is formatted twice, first to measure it and then to write it. The first pass
        // uses up args, so the second needs its own copy.
        va_copy(again, args);
        const int n = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        const size_t at = m_text.size();
        // One byte more than the text, since vsnprintf ends with a zero byte; that byte then
        // becomes the newline. For "abc" at depth 1 in an empty string, at is 2 and n is 3: the
        // size becomes 6 and the newline lands at index 5.
        m_text.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(&m_text[at], static_cast<size_t>(n) + 1, format, again);
        va_end(again);
        m_text[at + static_cast<size_t>(n)] = '\n';
    }
    std::string m_text;
};

// %.9g, which gives a float back exactly; every not-a-number prints alike.
std::string num(float v) {
    // printf may give a not-a-number a sign, which would make equal models differ in the dump.
    if (std::isnan(v)) return "nan";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

// Joins n values with single spaces; n = 0 gives an empty string, which volume relies on for a
// shape without parameters.
std::string nums(const float* v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + num(v[i]);
    return out;
}

// A name in quotes, bytes outside printable ASCII (and the quote and backslash) as \xHH; "-" for none.
std::string text(const char* s) {
    // Keeps a missing name (-) apart from an empty one, which prints as two quotes.
    if (!s) return "-";
    std::string out = "\"";
    // Read as unsigned char so that a byte such as 0xE9 gives \xe9; a negative char would be
    // widened to \xffffffe9 and overrun the four characters meant for it.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') {
            out += static_cast<char>(*p);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", *p);
            out += buffer;
        }
    }
    return out + "\"";
}

// Missing or empty data gives 0 without a call to zlib, so such a block prints as 00000000.
unsigned crc(const uint8_t* data, uint32_t size) {
    return data && size ? static_cast<unsigned>(crc32(0, data, size)) : 0u;
}

void dataArray(Printer& p, int depth, const char* label, const PxVertexData& d) {
    // Tag 0 marks an array that the file does not have. It gets no line, so the dump shows just
    // the arrays that are present.
    if (d.getTag() == 0) return;
    p.line(depth, "%s 0x%08x data block %u type %u elements %u stride %u offset %u size %u entry %u crc %08x", label,
           d.getTag(), d.getBlockSize(), d.getDataType(), d.getNumElements(), d.getStride(), d.getOffset(),
           d.getDataSize(), d.entrySize(), crc(d.getData(), d.getDataSize()));
}

void volume(Printer& p, int depth, const PxBoundingVolumeSource& v) {
    const float t[3] = {v.getTranslation().x, v.getTranslation().y, v.getTranslation().z};
    const float r[4] = {v.getRotation().x, v.getRotation().y, v.getRotation().z, v.getRotation().w};
    float params[3];
    for (uint32_t i = 0; i < v.getParamCount(); ++i) params[i] = v.getParam(i);
    // The separating space is printed only when values follow, so a shape without parameters ends
    // in "params 0" with no trailing blank.
    p.line(depth, "0x%08x volume block %u shape %u t %s r %s params %u%s%s", v.getTag(), v.getBlockSize(), v.getShape(),
           nums(t, 3).c_str(), nums(r, 4).c_str(), v.getParamCount(), v.getParamCount() ? " " : "",
           nums(params, static_cast<int>(v.getParamCount())).c_str());
}

// The scene-object fields; `head` is the start of the line (the tag and block of a plain object, "object" for
// the one embedded in a mesh, light or camera).
void sceneObject(Printer& p, int depth, const std::string& head, const PxBaseObject& o) {
    const float t[3] = {o.getLocalTranslation().x, o.getLocalTranslation().y, o.getLocalTranslation().z};
    const float s[3] = {o.getLocalScale().x, o.getLocalScale().y, o.getLocalScale().z};
    const float r[4] = {o.getLocalRotation().x, o.getLocalRotation().y, o.getLocalRotation().z, o.getLocalRotation().w};
    // Prints the number of volumes before the volumes themselves, which follow one level deeper
    // than the object's own line.
    p.line(depth, "%s guid %u luid %u parent %u t %s s %s r %s sort %u name %s volumes %u", head.c_str(), o.getGuid(),
           o.getLuid(), o.getParentId(), nums(t, 3).c_str(), nums(s, 3).c_str(), nums(r, 4).c_str(), o.getSort(),
           text(o.getName()).c_str(), o.getNumBoundingVolumes());
    for (uint32_t i = 0; i < o.getNumBoundingVolumes(); ++i) volume(p, depth + 1, *o.getBoundingVolume(i));
}

// The common start of an element's line. With "animation", the longest kind used here, and a
// ten-digit block size it takes 37 characters, so 64 are enough; a much longer kind would be cut
// off.
std::string head(uint32_t tag, const char* kind, uint32_t block) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "0x%08x %s block %u", tag, kind, block);
    return buffer;
}

// The mesh's own line comes first, then its scene-object fields, arrays and material references at
// depth 2. The strip checksum covers 4 bytes per strip entry, so a change in the strips shows
// although they are not listed.
void mesh(Printer& p, const PxMeshSource& m) {
    p.line(1,
           "%s verts %u faces %u primitive %u strips %u uvsets %u flags 0x%x culling %u interleaved %u strip-crc %08x "
           "interleaved-crc %08x materials %u",
           head(m.getTag(), "mesh", m.getBlockSize()).c_str(), m.getNumVerts(), m.getNumFaces(), m.getPrimitiveType(),
           m.getStripCount(), m.getNumUVSets(), m.getFlags(), m.getPolygonCulling(), m.getInterleavedSize(),
           crc(m.getStripData(), m.getStripCount() * 4), crc(m.getInterleavedData(), m.getInterleavedSize()),
           m.getMaterialCount());
    sceneObject(p, 2, "object", m);
    dataArray(p, 2, "positions", m.getPositions());
    dataArray(p, 2, "normals", m.getNormals());
    dataArray(p, 2, "colours", m.getColors());
    dataArray(p, 2, "binormals", m.getBinormals());
    dataArray(p, 2, "tangents", m.getTangents());
    // Labels count from 1 while the index counts from 0: the first set is uv1. Even a ten-digit
    // number fits the 16 characters.
    for (uint32_t i = 0; i < m.getNumUVSets(); ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "uv%u", i + 1);
        dataArray(p, 2, label, m.getUVSet(i));
    }
    dataArray(p, 2, "faces", m.getFaces());
    for (uint32_t i = 0; i < m.getMaterialCount(); ++i) {
        const PxMaterialRef* r = m.getMaterialRef(i);
        p.line(2, "%s material %u", head(r->getTag(), "matref", r->getBlockSize()).c_str(), r->getMaterialId());
    }
}

// The light's own values go on one line; the position and name follow on the object line, because
// they belong to the base class.
void light(Printer& p, const PxLightSource& l) {
    const PxColor& c = l.getColor();
    const float color[4] = {c.r, c.g, c.b, c.a};
    p.line(1, "%s type %u color %s intensity %s attenuation %u spot %s exponent %s aim %u",
           head(l.getTag(), "light", l.getBlockSize()).c_str(), l.getType(), nums(color, 4).c_str(),
           num(l.getIntensity()).c_str(), l.getAttenuation(), num(l.getSpotAngle()).c_str(),
           num(l.getSpotAttenuationExp()).c_str(), l.getAimTarget());
    sceneObject(p, 2, "object", l);
}

// Built like a light: the lens values first, then the shared object fields one level deeper.
void camera(Printer& p, const PxCameraSource& c) {
    p.line(1, "%s near %s far %s fov %s aspect %s aim %u", head(c.getTag(), "camera", c.getBlockSize()).c_str(),
           num(c.getNearPlane()).c_str(), num(c.getFarPlane()).c_str(), num(c.getFov()).c_str(),
           num(c.getAspect()).c_str(), c.getAimTarget());
    sceneObject(p, 2, "object", c);
}

// The three strings are printed by index without a meaning attached; one that is null shows as
// "-", so the columns keep their places.
void texture(Printer& p, const PxTextureSource& t) {
    p.line(1, "%s guid %u luid %u type %u mag %u min %u wrap %u %u strings %s %s %s",
           head(t.getTag(), "texture", t.getBlockSize()).c_str(), t.getGuid(), t.getLuid(), t.getType(),
           t.getMagFilter(), t.getMinFilter(), t.getWrapS(), t.getWrapT(), text(t.getString(0)).c_str(),
           text(t.getString(1)).c_str(), text(t.getString(2)).c_str());
}

// Tries one getter after another and decodes the payload with the first that returns true. If none
// does, decoded stays empty and the line still gives type, size and checksum, so an unfamiliar
// property is not lost.
void property(Printer& p, const PxMaterialPropSource& q) {
    std::string decoded;
    char buffer[96];
    // These starting values are never printed: a variable is used only after its getter has
    // returned true.
    PxColor color(-1, -1, -1, -1);
    float shininess = 0;
    PxMaterialPropSource::TextureRef ref;
    uint16_t value = 0;
    if (q.getColor(color)) {
        const float c[4] = {color.r, color.g, color.b, color.a};
        decoded = " color " + nums(c, 4);
    } else if (q.getShininess(shininess)) {
        decoded = " shininess " + num(shininess);
    } else if (q.getTextureRef(ref)) {
        std::snprintf(buffer, sizeof buffer, " texture unit %u luid %u", ref.unit, ref.luid);
        decoded = buffer;
    } else if (q.getShadeModel(value)) {
        std::snprintf(buffer, sizeof buffer, " shade %u", value);
        decoded = buffer;
    } else if (q.getAlphaBlendMode(value)) {
        std::snprintf(buffer, sizeof buffer, " blend %u", value);
        decoded = buffer;
    }
    p.line(3, "%s type %u payload %u crc %08x%s", head(q.getTag(), "property", q.getBlockSize()).c_str(), q.getType(),
           q.getDataSize(), crc(q.getData(), q.getDataSize()), decoded.c_str());
}

// Nests three levels: the material at depth 1, its passes at 2 and their properties at 3. The
// order of passes and properties is kept, so reordering them changes the dump.
void material(Printer& p, const PxMaterialSource& m) {
    p.line(1, "%s guid %u luid %u merge %u name %s passes %u", head(m.getTag(), "material", m.getBlockSize()).c_str(),
           m.getGuid(), m.getLuid(), m.getMergeMode(), text(m.getName()).c_str(), m.getPassCount());
    for (uint32_t i = 0; i < m.getPassCount(); ++i) {
        const PxMaterialPassSource* pass = m.getPass(static_cast<int32_t>(i));
        p.line(2, "%s properties %u", head(pass->getTag(), "pass", pass->getBlockSize()).c_str(),
               pass->getPropertyCount());
        for (uint32_t k = 0; k < pass->getPropertyCount(); ++k)
            property(p, *pass->getProperty(static_cast<int32_t>(k)));
    }
}

void animation(Printer& p, const PxAnimationSource& a) {
    p.line(1, "%s duration %u target %u channels %u", head(a.getTag(), "animation", a.getBlockSize()).c_str(),
           a.getDuration(), a.getTargetId(), a.getNumChannels());
    for (uint32_t i = 0; i < a.getNumChannels(); ++i) {
        const PxAnimChannelSource* c = a.getChannel(i);
        uint32_t size = 0;
        // getData sets size through its reference. It needs a statement of its own, because the
        // order in which the arguments of one call are evaluated is not fixed, and size could
        // otherwise be read too early.
        const uint8_t* keys = c->getData(size);
        p.line(2, "%s type %u prop %u entries %u data %u crc %08x arrays %u",
               head(c->getTag(), "channel", c->getBlockSize()).c_str(), c->getChannelType(), c->getPropIndex(),
               c->getNumEntries(), size, crc(keys, size), c->getNumProperties());
        // The channel line gives the full number of arrays, but dataArray skips one with tag 0, so
        // fewer lines may follow.
        for (uint32_t k = 0; k < c->getNumProperties(); ++k) dataArray(p, 3, "array", *c->getPropertyData(k));
    }
}

// Writes rows 0 to 2 of the four columns, column by column: m(2, 1) goes to v[1 * 3 + 2] = v[5],
// and column 3 fills v[9] to v[11]. Row 3 is left out, so a difference there does not show.
std::string matrix12(const PxMatrix44& m) {
    float v[12];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) v[c * 3 + r] = m(r, c);
    return nums(v, 12);
}

// One line for the skinned mesh and its bind pose, then for each joint its matrix and the index
// and weight arrays that go with it. Mesh and joints appear by luid, the number to search for in
// the object lines.
void skinner(Printer& p, const PxSkinnerSource& s) {
    p.line(1, "%s mesh %u bind %s joints %u", head(s.getTag(), "skinner", s.getBlockSize()).c_str(), s.getMeshLuid(),
           matrix12(s.getMeshBindPose()).c_str(), s.getNumJoints());
    for (uint32_t i = 0; i < s.getNumJoints(); ++i) {
        const PxJointRef* j = s.getJointRef(i);
        p.line(2, "%s joint %u verts %u matrix %s", head(j->getTag(), "joint", j->getBlockSize()).c_str(),
               j->getJointLuid(), j->getNumVerts(), matrix12(j->getTransform()).c_str());
        dataArray(p, 3, "indices", j->getIndices());
        dataArray(p, 3, "weights", j->getWeights());
    }
}

}  // namespace

// The order of the output is fixed: header, objects, animations, skinners, textures, materials and
// the table sizes. Within a section the file's own order is kept and nothing is sorted, so the
// same elements stored in another order give another dump.
std::string DumpModelFile(const Px3DFile& file) {
    Printer p;
    const Px3DFile::Header& h = file.getHeader();
    p.line(0, "Px3D version %u size %u header %u reserved %u %u %u", h.version, h.fileSize, h.headerSize, h.reserved0,
           h.reserved1, h.reserved2);
    const auto& objects = file.getSceneObjects();
    for (uint32_t i = 0; i < objects.size(); ++i) {
        const PxBaseObject* o = objects[static_cast<int32_t>(i)];
        // The casts are not checked at run time; they rely on WhichObject naming the real type of
        // the object.
        switch (o->WhichObject()) {
            case PxDataObjectLoader::OBJECT_MESH:
                mesh(p, *static_cast<const PxMeshSource*>(o));
                break;
            case PxDataObjectLoader::OBJECT_LIGHT:
                light(p, *static_cast<const PxLightSource*>(o));
                break;
            case PxDataObjectLoader::OBJECT_CAMERA:
                camera(p, *static_cast<const PxCameraSource*>(o));
                break;
            default:
                // Any other kind is printed as a plain object at depth 1. Its line carries its own
                // tag and block size, which for a mesh, light or camera stand on the line above.
                sceneObject(p, 1, head(o->getTag(), "object", o->getBlockSize()), *o);
                break;
        }
    }
    for (uint32_t i = 0; i < file.getAnimationData().size(); ++i)
        animation(p, *file.getAnimationData()[static_cast<int32_t>(i)]);
    for (uint32_t i = 0; i < file.getSkinnerData().size(); ++i)
        skinner(p, *file.getSkinnerData()[static_cast<int32_t>(i)]);
    for (uint32_t i = 0; i < file.getTextures().size(); ++i) texture(p, *file.getTextures()[static_cast<int32_t>(i)]);
    for (uint32_t i = 0; i < file.getMaterials().size(); ++i)
        material(p, *file.getMaterials()[static_cast<int32_t>(i)]);
    // Meshes, cameras and lights have lists of their own besides the object list, and their sizes
    // are printed here so that they can be compared with the objects dumped above.
    p.line(0, "tables objects %u meshes %u cameras %u lights %u animations %u skinners %u textures %u materials %u",
           objects.size(), file.getMeshes().size(), file.getCameras().size(), file.getLights().size(),
           file.getAnimationData().size(), file.getSkinnerData().size(), file.getTextures().size(),
           file.getMaterials().size());
    return p.m_text;
}

}  // namespace Quorvane::Tools
