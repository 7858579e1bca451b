// Adds glyphs of one TrueType font to another: the outlines of the characters the target lacks, scaled to the
// target's units per em and without hinting, with their metrics and character map entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/fonts/Sfnt.h"

namespace Quorvane::Content::Fonts {

// Copies from source the glyph of every listed code point that the source has and the target lacks, or, with
// replace, every one the source has (components of composite glyphs come along). Returns the number of code
// points added, or -1 with a message.
int AddMissingGlyphs(Sfnt& target, const Sfnt& source, const std::vector<uint32_t>& codePoints, std::string& error,
                     bool replace = false);

}  // namespace Quorvane::Content::Fonts
