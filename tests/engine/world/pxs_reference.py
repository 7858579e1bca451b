#!/usr/bin/env python3
"""An independent reader of model files ("Px3D", version 1) that prints what build/bin/pxsdump prints.

It is written from the format's tables alone: the 26-byte file header, the 12-byte chunk header that opens every
chunk (tag, reserved u16, block size, header size), the fixed fields of each chunk kind and what each kind may
hold. A file is accepted or refused as a whole; a refusal names the chunk (its tag and byte offset) and why, with
the checks in this order:

- every chunk: at least 12 bytes left of the enclosing chunk, a header size equal to the kind's fixed size (not
  checked for the mesh's skipped sub-block), a block size not below it and not past what is left of the
  enclosing chunk; nested chunks must be of a kind the owner accepts;
- a scene object's name must have a body; a bounding volume holds exactly its shape's parameters; a light or a
  camera is exactly its one scene object (the camera's tagged 0x01201001); a material reference has no body;
- a property's type is at most 8 and a payload, when there is one, is at least its type's size;
- a mesh's strip and interleaved blocks fit; no UV set past the count announced; afterwards every channel it has
  is of its fixed entry size (12, 12, 12, 4, 8 for positions, normals, tangents, colours, UV sets), covers the
  vertex count within its block (its own data, else the interleaved block), positions exist when there are
  vertices, the faces hold 3 indices a face, each below the vertex count;
- a joint reference's indices and weights cover its vertex count (4-byte entries);
- an animation channel's key block fits; it has keys; the keys of the streams an animation reads (a rotation's
  first data array, 16 bytes a key; a translation's or scale's data arrays of members 1 to 3, 4 bytes a key) lie
  inside their block (the key block when there is one, else the array's own data).

usage: pxs_reference.py FILE...
"""

import math
import struct
import sys
import zlib

KIND_NAMES = {
    0: "file", 4: "scene object", 5: "mesh", 8: "light", 9: "camera", 10: "texture", 12: "material pass",
    13: "material", 14: "animation", 15: "animation channel", 16: "joint reference", 17: "skinner",
}
# Bytes per element of the data-array types.
ELEMENT_BYTES = [0, 1, 1, 1, 2, 2, 4, 4, 4, 3, 4, 4]
# Payload bytes of the property types.
PAYLOAD_BYTES = [0, 3, 3, 3, 4, 4, 6, 2, 2]


class Refused(Exception):
    def __init__(self, tag, offset, reason):
        super().__init__(reason)
        self.tag, self.offset, self.reason = tag, offset, reason


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def num(v):
    return "nan" if math.isnan(v) else "%.9g" % v


def nums(vs):
    return " ".join(num(v) for v in vs)


def text(b):
    if b is None:
        return "-"
    out = []
    for c in b:
        out.append(chr(c) if 0x20 <= c < 0x7F and c not in (0x22, 0x5C) else "\\x%02x" % c)
    return '"' + "".join(out) + '"'


def crc(b):
    return "%08x" % (zlib.crc32(b) & 0xFFFFFFFF if b else 0)


def cstring(body):
    """A string chunk's body as the name it gives: the bytes up to the first zero (all of them without one)."""
    z = body.find(b"\0")
    return body if z < 0 else body[:z]


class File:
    def __init__(self, data):
        self.d = data

    def u16(self, at):
        return struct.unpack_from("<H", self.d, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.d, at)[0]

    def f(self, at, n=1):
        return list(struct.unpack_from("<%df" % n, self.d, at))

    # A chunk at `at` that may occupy `left` bytes: its tag and block size, once its header passed.
    def chunk(self, at, left, fixed, check_header_size=True):
        if left < 12:
            part = self.d[at:at + min(left, 4)] + b"\0\0\0\0"
            raise Refused(struct.unpack("<I", part[:4])[0], at, "a chunk header needs 12 bytes, %d are left" % left)
        tag, block, hsize = self.u32(at), self.u32(at + 6), self.u16(at + 10)
        if check_header_size and hsize != fixed:
            raise Refused(tag, at, "header size %d is not %d" % (hsize, fixed))
        if block < fixed:
            raise Refused(tag, at, "block size %d is below the header size %d" % (block, fixed))
        if block > left:
            raise Refused(tag, at, "block size %d passes the %d bytes left" % (block, left))
        return tag, block

    def peek(self, at, left):
        if left < 12:
            self.chunk(at, left, 12)
        return self.u32(at)

    def unexpected(self, tag, at, owner):
        article = "an" if KIND_NAMES[owner][0] in "aeiou" else "a"
        raise Refused(tag, at, "unexpected chunk in %s %s" % (article, KIND_NAMES[owner]))

    # The kinds. Each takes the chunk's offset and the bytes it may occupy; returns (bytes used, record).
    def string(self, at, left):
        tag, block = self.chunk(at, left, 12)
        return block, (self.d[at + 12:at + block] if block > 12 else None)

    def volume(self, at, left):
        tag, block = self.chunk(at, left, 42)
        shape = self.u16(at + 12)
        count = {1: 3, 2: 1, 3: 2}.get(shape, 0)
        body = block - 42
        if body != 4 * count:
            raise Refused(tag, at, "a shape %d volume holds %d parameter bytes, not %d" % (shape, body, 4 * count))
        return block, dict(tag=tag, block=block, shape=shape, t=self.f(at + 14, 3), r=self.f(at + 26, 4),
                           params=self.f(at + 42, count))

    def scene_object(self, at, left):
        tag, block = self.chunk(at, left, 68)
        o = dict(tag=tag, block=block, guid=self.u32(at + 12), luid=self.u32(at + 16), parent=self.u32(at + 20),
                 t=self.f(at + 24, 3), s=self.f(at + 36, 3), r=self.f(at + 48, 4), sort=self.u32(at + 64),
                 name=None, volumes=[])
        pos, body = at + 68, block - 68
        while body > 0:
            sub = self.peek(pos, body)
            if sub == 0x00800401:
                used, name = self.string(pos, body)
                if name is None:
                    raise Refused(sub, pos, "the name is empty")
                o["name"] = cstring(name)
            elif sub == 0x00800802:
                used, v = self.volume(pos, body)
                o["volumes"].append(v)
            else:
                self.unexpected(sub, pos, 4)
            pos, body = pos + used, body - used
        return block, o

    def embedded_object(self, at, fixed, block, owner_tag, kind, wanted=None):
        """The one scene object that is the whole body of a light or a camera."""
        body, pos = block - fixed, at + fixed
        sub = self.peek(pos, body)
        if wanted is not None and sub != wanted:
            self.unexpected(sub, pos, kind)
        used, o = self.scene_object(pos, body)
        if used != body:
            raise Refused(owner_tag, at, "the scene object leaves %d of %d bytes" % (body - used, body))
        return o

    def light(self, at, left):
        tag, block = self.chunk(at, left, 29)
        rec = dict(kind="light", tag=tag, block=block, type=self.u16(at + 12),
                   color=[f32(c / 255.0) for c in self.d[at + 14:at + 17]] + [1.0],
                   intensity=f32(self.u16(at + 17) / 65535.0), attenuation=self.u16(at + 19),
                   spot=f32(f32(self.u16(at + 21) / 65535.0) * 90.0),
                   exponent=f32(f32(self.u16(at + 23) / 65535.0) * 128.0), aim=self.u32(at + 25))
        rec["object"] = self.embedded_object(at, 29, block, tag, 8)
        return block, rec

    def camera(self, at, left):
        tag, block = self.chunk(at, left, 32)
        near, far, fov, aspect = self.f(at + 12, 4)
        rec = dict(kind="camera", tag=tag, block=block, near=near, far=far, fov=fov, aspect=aspect,
                   aim=self.u32(at + 28))
        rec["object"] = self.embedded_object(at, 32, block, tag, 9, 0x01201001)
        return block, rec

    def texture(self, at, left):
        tag, block = self.chunk(at, left, 30)
        rec = dict(tag=tag, block=block, guid=self.u32(at + 12), luid=self.u32(at + 16),
                   fields=[self.u16(at + 20 + 2 * i) for i in range(5)], strings=[None, None, None])
        pos, body = at + 30, block - 30
        while body > 0:
            sub = self.peek(pos, body)
            if sub not in (0x01400401, 0x01400402, 0x01400403):
                self.unexpected(sub, pos, 10)
            used, s = self.string(pos, body)
            if s is not None:
                rec["strings"][(sub & 0x3FF) - 1] = cstring(s)
            pos, body = pos + used, body - used
        return block, rec

    def prop(self, at, left):
        tag, block = self.chunk(at, left, 16)
        ptype = self.u32(at + 12)
        if ptype > 8:
            raise Refused(tag, at, "property type %d is above 8" % ptype)
        body = block - 16
        payload = b""
        if body:
            need = PAYLOAD_BYTES[ptype]
            if body < need:
                raise Refused(tag, at, "a type %d property needs %d payload bytes, the body holds %d" %
                              (ptype, need, body))
            payload = self.d[at + 16:at + 16 + need]
        return block, dict(tag=tag, block=block, type=ptype, payload=payload)

    def material_pass(self, at, left):
        tag, block = self.chunk(at, left, 12)
        props = []
        pos, body = at + 12, block - 12
        while body > 0:
            sub = self.peek(pos, body)
            if sub != 0x01802C01:
                self.unexpected(sub, pos, 12)
            used, p = self.prop(pos, body)
            props.append(p)
            pos, body = pos + used, body - used
        return block, dict(block=block, props=props)

    def material(self, at, left):
        tag, block = self.chunk(at, left, 22)
        rec = dict(tag=tag, block=block, guid=self.u32(at + 12), luid=self.u32(at + 16), merge=self.u16(at + 20),
                   name=None, passes=[])
        pos, body = at + 22, block - 22
        while body > 0:
            sub = self.peek(pos, body)
            if sub == 0x01A00401:
                used, s = self.string(pos, body)
                if s is not None:
                    rec["name"] = cstring(s)
            elif sub == 0x01A03002:
                used, p = self.material_pass(pos, body)
                rec["passes"].append(p)
            else:
                self.unexpected(sub, pos, 13)
            pos, body = pos + used, body - used
        return block, rec

    def data_array(self, at, left):
        tag, block = self.chunk(at, left, 26)
        dtype, elements = self.u32(at + 12), self.u16(at + 16)
        return block, dict(tag=tag, block=block, type=dtype, elements=elements, stride=self.u32(at + 18),
                           offset=self.u32(at + 22), data=self.d[at + 26:at + block],
                           entry=ELEMENT_BYTES[dtype] * elements if dtype < len(ELEMENT_BYTES) else 0)

    @staticmethod
    def covers(a, count, entry, size):
        return count == 0 or a["offset"] + (count - 1) * a["stride"] + entry <= size

    def mesh(self, at, left):
        tag, block = self.chunk(at, left, 40)
        m = dict(kind="mesh", tag=tag, block=block, verts=self.u32(at + 12), faces=self.u32(at + 16),
                 primitive=self.u16(at + 20), strips=self.u32(at + 22), uvsets=self.u16(at + 26),
                 flags=self.u32(at + 28), culling=self.u32(at + 32), interleaved=self.u32(at + 36),
                 strip_data=b"", block_data=b"", object=dict(guid=0, luid=0, parent=0, t=[0.0] * 3, s=[0.0] * 3,
                                                             r=[0.0] * 4, sort=0, name=None, volumes=[]),
                 slots={}, uv=[], refs=[])
        pos, body = at + 40, block - 40
        if m["strips"]:
            n = 4 * m["strips"]
            if n > body:
                raise Refused(tag, at, "a strip block of %d bytes passes the %d bytes left" % (n, body))
            m["strip_data"] = self.d[pos:pos + n]
            pos, body = pos + n, body - n
        if m["interleaved"]:
            n = m["interleaved"]
            if n > body:
                raise Refused(tag, at, "an interleaved block of %d bytes passes the %d bytes left" % (n, body))
            m["block_data"] = self.d[pos:pos + n]
            pos, body = pos + n, body - n
        slots = {0x00A00C03: "positions", 0x00A00C04: "normals", 0x00A00C05: "colours", 0x00A00C06: "binormals",
                 0x00A00C07: "tangents", 0x00A00C09: "faces"}
        while body > 0:
            sub = self.peek(pos, body)
            if sub in slots:
                used, a = self.data_array(pos, body)
                m["slots"][slots[sub]] = a
            elif sub == 0x00A00C08:
                if len(m["uv"]) >= m["uvsets"]:
                    raise Refused(sub, pos, "UV set %d is beyond the %d announced" % (len(m["uv"]) + 1, m["uvsets"]))
                used, a = self.data_array(pos, body)
                m["uv"].append(a)
            elif sub == 0x00A01001:
                used, m["object"] = self.scene_object(pos, body)
            elif sub == 0x00A01802:
                tag2, used = self.chunk(pos, body, 16)
                if used != 16:
                    raise Refused(tag2, pos, "a material reference holds %d bytes after its id" % (used - 16))
                m["refs"].append(dict(tag=tag2, block=used, material=self.u32(pos + 12)))
            elif sub == 0x00A01C0A:
                tag2, used = self.chunk(pos, body, 12, check_header_size=False)
            else:
                self.unexpected(sub, pos, 5)
            pos, body = pos + used, body - used
        self.check_mesh(m, at)
        return block, m

    def check_mesh(self, m, at):
        verts = m["verts"]

        def channel(a, name, size):
            if a is None or a["elements"] == 0:
                return
            if a["entry"] != size:
                raise Refused(m["tag"], at, "%s entry size %d is not %d" % (name, a["entry"], size))
            space = len(a["data"]) if a["data"] else m["interleaved"]
            if not self.covers(a, verts, a["entry"], space):
                raise Refused(m["tag"], at, "%s do not cover %d vertices" % (name, verts))

        positions = m["slots"].get("positions")
        if verts and (positions is None or positions["elements"] == 0):
            raise Refused(m["tag"], at, "no positions for %d vertices" % verts)
        for name, size in (("positions", 12), ("normals", 12), ("tangents", 12), ("colours", 4)):
            channel(m["slots"].get(name), name, size)
        for i in range(m["uvsets"]):
            channel(m["uv"][i] if i < len(m["uv"]) else None, "UV set %d coordinates" % (i + 1), 8)
        faces = m["slots"].get("faces")
        data = faces["data"] if faces else b""
        need = 3 * m["faces"]
        if len(data) // 2 < need:
            raise Refused(m["tag"], at, "faces hold %d indices, %d needed" % (len(data) // 2, need))
        for index in struct.unpack_from("<%dH" % need, data):
            if index >= verts:
                raise Refused(m["tag"], at, "face index %d is not below the vertex count %d" % (index, verts))

    def joint(self, at, left):
        tag, block = self.chunk(at, left, 68)
        j = dict(tag=tag, block=block, joint=self.u32(at + 12), verts=self.u32(at + 16), matrix=self.f(at + 20, 12),
                 arrays={})
        pos, body = at + 68, block - 68
        while body > 0:
            sub = self.peek(pos, body)
            if sub not in (0x02000C01, 0x02000C02):
                self.unexpected(sub, pos, 16)
            used, a = self.data_array(pos, body)
            j["arrays"]["indices" if sub == 0x02000C01 else "weights"] = a
            pos, body = pos + used, body - used
        for name in ("indices", "weights"):
            a = j["arrays"].get(name)
            if not (j["verts"] == 0 or (a is not None and self.covers(a, j["verts"], 4, len(a["data"])))):
                raise Refused(tag, at, "%s do not cover %d entries" % (name, j["verts"]))
        return block, j

    def skinner(self, at, left):
        tag, block = self.chunk(at, left, 64)
        s = dict(tag=tag, block=block, mesh=self.u32(at + 12), bind=self.f(at + 16, 12), joints=[])
        pos, body = at + 64, block - 64
        while body > 0:
            sub = self.peek(pos, body)
            if sub != 0x02204000:
                self.unexpected(sub, pos, 17)
            used, j = self.joint(pos, body)
            s["joints"].append(j)
            pos, body = pos + used, body - used
        return block, s

    def channel(self, at, left):
        tag, block = self.chunk(at, left, 22)
        c = dict(tag=tag, block=block, type=self.u16(at + 12), prop=self.u16(at + 14), entries=self.u16(at + 16),
                 size=self.u32(at + 18), keys=b"", arrays=[])
        pos, body = at + 22, block - 22
        if c["size"]:
            if c["size"] > body:
                raise Refused(tag, at, "a key block of %d bytes passes the %d bytes left" % (c["size"], body))
            c["keys"] = self.d[pos:pos + c["size"]]
            pos, body = pos + c["size"], body - c["size"]
        while body > 0:
            sub = self.peek(pos, body)
            if (sub >> 10) & 0x7FF != 3:
                self.unexpected(sub, pos, 15)
            used, a = self.data_array(pos, body)
            c["arrays"].append(a)
            pos, body = pos + used, body - used
        if c["entries"] == 0:
            raise Refused(tag, at, "the channel has no keys")
        member = tag & 0x3FF
        for i, a in enumerate(c["arrays"]):
            if member == 2 and i == 0:
                key = 16
            elif member in (1, 3) and 1 <= (a["tag"] & 0x3FF) <= 3:
                key = 4
            else:
                continue
            space = c["size"] if c["size"] else len(a["data"])
            if not self.covers(a, c["entries"], key, space):
                raise Refused(tag, at, "the keys of data array %d pass the %d bytes of their block" % (i + 1, space))
        return block, c

    def animation(self, at, left):
        tag, block = self.chunk(at, left, 20)
        a = dict(tag=tag, block=block, duration=self.u32(at + 12), target=self.u32(at + 16), channels=[])
        pos, body = at + 20, block - 20
        while body > 0:
            sub = self.peek(pos, body)
            if (sub >> 10) & 0x7FF != 15:
                self.unexpected(sub, pos, 14)
            used, c = self.channel(pos, body)
            a["channels"].append(c)
            pos, body = pos + used, body - used
        return block, a

    TOP = {0x02401001: "object", 0x02401002: "object", 0x02401403: "mesh", 0x02402004: "light",
           0x02402405: "camera", 0x02402806: "texture", 0x02403407: "material", 0x02403808: "animation",
           0x02404409: "skinner"}

    def read(self):
        d = self.d
        if len(d) < 4 or d[:4] != b"Px3D":
            shown = "".join(chr(c) if 0x20 <= c < 0x7F else "?" for c in d[:4]).ljust(4, "?")
            return None, "ERROR:  Px3DFile::load : Invalid file id %s" % shown
        header = None
        if len(d) < 26:
            header = (len(d), "the stream ends inside the header")
        else:
            reserved0, version, size, hsize, reserved1, reserved2 = struct.unpack_from("<HIIIII", d, 4)
            if version != 1:
                header = (6, "version %d is not 1" % version)
            elif size != len(d):
                header = (10, "file size %d is not the stream size %d" % (size, len(d)))
            elif hsize != 26:
                header = (14, "header size %d is not 26" % hsize)
            elif reserved2 != 0 and zlib.crc32(d[26:]) & 0xFFFFFFFF != reserved2:
                header = (22, "the contents' checksum %08X is not the header's %08X"
                          % (zlib.crc32(d[26:]) & 0xFFFFFFFF, reserved2))
        if header:
            return None, "ERROR:  Px3DFile::load : file header refused at byte %d: %s" % header
        tables = dict(objects=[], animation=[], skinner=[], texture=[], material=[])
        try:
            pos, left = 26, len(d) - 26
            while left > 0:
                tag = self.peek(pos, left)
                kind = self.TOP.get(tag)
                if kind is None:
                    self.unexpected(tag, pos, 0)
                if kind == "object":
                    used, rec = self.scene_object(pos, left)
                    rec["kind"] = "object"
                else:
                    used, rec = getattr(self, kind)(pos, left)
                tables["objects" if kind in ("object", "mesh", "light", "camera") else kind].append(rec)
                pos, left = pos + used, left - used
        except Refused as r:
            return None, "ERROR:  Px3DFile::load : chunk 0x%08x at byte %d refused: %s" % (r.tag, r.offset, r.reason)
        return ((reserved0, version, size, hsize, reserved1, reserved2), tables), None


def dump(header, tables):
    out = ["Px3D version %d size %d header %d reserved %d %d %d" % (header[1], header[2], header[3], header[0],
                                                                    header[4], header[5])]

    def line(depth, s):
        out.append("  " * depth + s)

    def array(depth, label, a):
        if a is None:
            return
        line(depth, "%s 0x%08x data block %d type %d elements %d stride %d offset %d size %d entry %d crc %s" %
             (label, a["tag"], a["block"], a["type"], a["elements"], a["stride"], a["offset"], len(a["data"]),
              a["entry"], crc(a["data"])))

    def obj(depth, head, o):
        line(depth, "%s guid %d luid %d parent %d t %s s %s r %s sort %d name %s volumes %d" %
             (head, o["guid"], o["luid"], o["parent"], nums(o["t"]), nums(o["s"]), nums(o["r"]), o["sort"],
              text(o["name"]), len(o["volumes"])))
        for v in o["volumes"]:
            line(depth + 1, "0x%08x volume block %d shape %d t %s r %s params %d%s" %
                 (v["tag"], v["block"], v["shape"], nums(v["t"]), nums(v["r"]), len(v["params"]),
                  (" " + nums(v["params"])) if v["params"] else ""))

    def head(tag, kind, block):
        return "0x%08x %s block %d" % (tag, kind, block)

    counts = dict(meshes=0, cameras=0, lights=0)
    for o in tables["objects"]:
        if o["kind"] == "mesh":
            counts["meshes"] += 1
            line(1, "%s verts %d faces %d primitive %d strips %d uvsets %d flags 0x%x culling %d interleaved %d "
                    "strip-crc %s interleaved-crc %s materials %d" %
                 (head(o["tag"], "mesh", o["block"]), o["verts"], o["faces"], o["primitive"], o["strips"],
                  o["uvsets"], o["flags"], o["culling"], o["interleaved"], crc(o["strip_data"]),
                  crc(o["block_data"]), len(o["refs"])))
            obj(2, "object", o["object"])
            for name in ("positions", "normals", "colours", "binormals", "tangents"):
                array(2, name, o["slots"].get(name))
            for i, a in enumerate(o["uv"]):
                array(2, "uv%d" % (i + 1), a)
            array(2, "faces", o["slots"].get("faces"))
            for r in o["refs"]:
                line(2, "%s material %d" % (head(r["tag"], "matref", r["block"]), r["material"]))
        elif o["kind"] == "light":
            counts["lights"] += 1
            line(1, "%s type %d color %s intensity %s attenuation %d spot %s exponent %s aim %d" %
                 (head(o["tag"], "light", o["block"]), o["type"], nums(o["color"]), num(o["intensity"]),
                  o["attenuation"], num(o["spot"]), num(o["exponent"]), o["aim"]))
            obj(2, "object", o["object"])
        elif o["kind"] == "camera":
            counts["cameras"] += 1
            line(1, "%s near %s far %s fov %s aspect %s aim %d" %
                 (head(o["tag"], "camera", o["block"]), num(o["near"]), num(o["far"]), num(o["fov"]),
                  num(o["aspect"]), o["aim"]))
            obj(2, "object", o["object"])
        else:
            obj(1, head(o["tag"], "object", o["block"]), o)
    for a in tables["animation"]:
        line(1, "%s duration %d target %d channels %d" % (head(a["tag"], "animation", a["block"]), a["duration"],
                                                          a["target"], len(a["channels"])))
        for c in a["channels"]:
            line(2, "%s type %d prop %d entries %d data %d crc %s arrays %d" %
                 (head(c["tag"], "channel", c["block"]), c["type"], c["prop"], c["entries"], c["size"],
                  crc(c["keys"]), len(c["arrays"])))
            for x in c["arrays"]:
                array(3, "array", x)
    for s in tables["skinner"]:
        line(1, "%s mesh %d bind %s joints %d" % (head(s["tag"], "skinner", s["block"]), s["mesh"], nums(s["bind"]),
                                                  len(s["joints"])))
        for j in s["joints"]:
            line(2, "%s joint %d verts %d matrix %s" % (head(j["tag"], "joint", j["block"]), j["joint"], j["verts"],
                                                        nums(j["matrix"])))
            array(3, "indices", j["arrays"].get("indices"))
            array(3, "weights", j["arrays"].get("weights"))
    for t in tables["texture"]:
        line(1, "%s guid %d luid %d type %d mag %d min %d wrap %d %d strings %s" %
             ((head(t["tag"], "texture", t["block"]), t["guid"], t["luid"]) + tuple(t["fields"]) +
              (" ".join(text(s) for s in t["strings"]),)))
    for m in tables["material"]:
        line(1, "%s guid %d luid %d merge %d name %s passes %d" % (head(m["tag"], "material", m["block"]), m["guid"],
                                                                   m["luid"], m["merge"], text(m["name"]),
                                                                   len(m["passes"])))
        for p in m["passes"]:
            line(2, "%s properties %d" % (head(0, "pass", p["block"]), len(p["props"])))
            for q in p["props"]:
                t, b = q["type"], q["payload"]
                decoded = ""
                if b and 1 <= t <= 3:
                    decoded = " color " + nums([f32(c / 255.0) for c in b[:3]] + [1.0])
                elif b and t == 4:
                    decoded = " shininess " + num(struct.unpack("<f", b[:4])[0])
                elif b and t == 6:
                    decoded = " texture unit %d luid %d" % struct.unpack("<HI", b[:6])
                elif b and t == 7:
                    decoded = " shade %d" % struct.unpack("<H", b[:2])
                elif b and t == 8:
                    decoded = " blend %d" % struct.unpack("<H", b[:2])
                line(3, "%s type %d payload %d crc %s%s" % (head(q["tag"], "property", q["block"]), t, len(b), crc(b),
                                                            decoded))
    line(0, "tables objects %d meshes %d cameras %d lights %d animations %d skinners %d textures %d materials %d" %
         (len(tables["objects"]), counts["meshes"], counts["cameras"], counts["lights"], len(tables["animation"]),
          len(tables["skinner"]), len(tables["texture"]), len(tables["material"])))
    return out


def main(paths):
    status = 0
    for path in paths:
        if len(paths) > 1:
            print("== %s" % path)
        with open(path, "rb") as f:
            data = f.read()
        loaded, error = File(data).read()
        if error:
            print(error)
            status = 1
        else:
            print("\n".join(dump(*loaded)))
    return status


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.stderr.write("usage: pxs_reference.py FILE...\n")
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
