#pragma once
// Writes the engine UI's binary layout records: a plain element is 36 little-endian bytes; a container puts its
// container type after the id and follows its record with a 16-bit child count and the children. The bytes that
// tell the reader's factory which class to make go in front of each record and belong to the factory, so the
// writer copies them from the record as they are.

#include <cstdint>
#include <vector>

#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::UiLayout {

struct ElementRecord {
    std::vector<uint8_t> classBytes;  // written in front of the record
    uint32_t id = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    uint8_t alignH = 0, alignV = 0, anchorH = 0, anchorV = 0;
    uint16_t paddingX = 0, paddingY = 0;
    float alpha = 1.0f;
    uint16_t zIndex = 0;
    uint8_t fill[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    uint16_t frameWidth = 0;
    uint8_t frame[4] = {0, 0, 0, 0};

    bool container = false;
    uint8_t containerType = 0;
    std::vector<ElementRecord> children;  // containers only
};

// Appends the record (and, for a container, its children) to out. False when a container holds more than 65535
// children or the writer fails; what was written up to then stays.
bool writeElementRecord(const ElementRecord& record, Qel::IO::ByteWriter& out);
std::vector<uint8_t> elementRecordBytes(const ElementRecord& record);

}  // namespace Quorvane::Content::UiLayout
