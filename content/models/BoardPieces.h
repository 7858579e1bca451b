#pragma once
// The board's props as model files, shared by the content tool and the board's tests: the house and the hotel
// (each a standing model, a rise clip and a fall clip with the group it moves) and the jail bars (the bars with
// their rest clip, the rise and the fall).

#include <string>
#include <utility>
#include <vector>

#include "content/models/BoardLayout.h"
#include "content/models/ModelWriter.h"

namespace Quorvane::Content::Models {

using NamedModel = std::pair<std::string, Bytes>;

// The building colours stand apart from every square's paint, so that a building shows where it stands.
inline constexpr Rgb kHouseColour{20, 235, 20};
inline constexpr Rgb kHotelColour{250, 250, 250};

// "house_static", "housebuild", "housedestroy", "hotel_static", "hotelbuild", "hoteldestroy".
std::vector<NamedModel> BuildingModelFiles();
// "jail_model", "jailbuild", "jaildestroy".
std::vector<NamedModel> JailModelFiles();

}  // namespace Quorvane::Content::Models
