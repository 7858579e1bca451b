#pragma once
// What the board picture letters on its side squares, for the checks of its lettering.

#include <string>
#include <vector>

#include "content/models/BoardLettering.h"

namespace Quorvane::Content::Models {

// The box a side square's name is set in on the board picture, in the picture's pixels: up to three lines, above
// the price on a square with one.
TextBox SideSquareNameBox(int square, bool priced);

// A square's name as the board picture of a language letters it (with the soft hyphens where it may break).
struct BoardSquareName {
    std::u16string name;
    bool priced;
};
std::vector<BoardSquareName> BoardSquareNames(const std::string& locale);

}  // namespace Quorvane::Content::Models
