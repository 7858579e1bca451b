// The text pxsdump prints for a loaded model file: the header, one indented line per chunk reader object (tag in
// hex, kind, block size, ids, name, counts, sizes and CRC-32s of raw blocks), then the eight table sizes. A file
// the reader refuses prints nothing here: the reader's own error line stands for it. The same text is what
// tests/engine/world/pxs_reference.py prints from its own reading of the file.
#pragma once

#include <string>

namespace pellix {
class Px3DFile;
}

namespace Quorvane::Tools {

// The lines for a file that loaded; every line ends in a line break.
std::string DumpModelFile(const pellix::Px3DFile& file);

}  // namespace Quorvane::Tools
