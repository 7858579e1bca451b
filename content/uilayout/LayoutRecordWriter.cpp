/*
 * Flattens a tree of UI elements into one run of bytes, each parent before its children, by
 * calling itself for every child.
 */
#include "content/uilayout/LayoutRecordWriter.h"

namespace Quorvane::Content::UiLayout {

bool writeElementRecord(const ElementRecord& r, Qel::IO::ByteWriter& out) {
    out.bytes(r.classBytes.data(), r.classBytes.size());
    out.u32(r.id);
    // With this byte and the child count, a container's own part takes 39 bytes where a plain
    // element takes 36.
    if (r.container) out.u8(r.containerType);
    out.i16(r.x);
    out.i16(r.y);
    out.i16(r.width);
    out.i16(r.height);
    out.u8(r.alignH);
    out.u8(r.alignV);
    out.u8(r.anchorH);
    out.u8(r.anchorV);
    out.u16(r.paddingX);
    out.u16(r.paddingY);
    out.f32(r.alpha);
    out.u16(r.zIndex);
    out.bytes(r.fill, 4);
    out.u16(r.frameWidth);
    out.bytes(r.frame, 4);
    if (!r.container) return out.ok();
    // The count field has 16 bits: 65536 children would be stored as 0.
    if (r.children.size() > 0xFFFF) return false;
    out.u16(static_cast<uint16_t>(r.children.size()));
    for (const ElementRecord& child : r.children) {
        if (!writeElementRecord(child, out)) return false;
    }
    return out.ok();
}

std::vector<uint8_t> elementRecordBytes(const ElementRecord& record) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    writeElementRecord(record, out);
    return bytes;
}

}  // namespace Quorvane::Content::UiLayout
