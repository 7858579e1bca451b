#pragma once
// The board's animated camera flights as model files, shared by the content tool and the board's tests: each file
// holds one camera node and one clip that moves and turns it every frame (30 frames a second).
//
//   level folder:     "CameraIntro" (the descent onto the overview at a game's start) and "CameraResume" (the
//                     climb back to the overview when a saved game resumes)
//   rule-set folder:  "CameraTabletopIntro" (its node is "CameraTabletop": the table-top descent),
//                     "CameraGoToJail" (the swoop onto the jail corner), "CameraManageVert" and
//                     "CameraManageHoriz" (the 501-frame loop round the board whose view frames frame the eight
//                     colour groups and the four stations; the vertical one stands further back for the narrow
//                     portrait picture)

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/models/BoardPieces.h"
#include "content/models/ModelWriter.h"

namespace Quorvane::Content::Models {

// The rotation a model camera's node is written with so that, once the board has turned it from the authoring
// axes into the game's (+90 degrees about y, then -90 about z), it looks from the eye at the target with +y up.
Quat CameraRotation(const Vec3& eye, const Vec3& target);

// The manage loop's length and the frame of each view: the eight colour groups, then the four stations.
inline constexpr uint32_t kManageLoopFrames = 501;
inline constexpr float kManageViewFrames[12] = {0, 34, 128, 159, 253, 284, 378, 412, 19, 144, 269, 394};

// Where the manage loop looks at a view, and from where (vertical: the portrait camera).
struct CameraPose {
    Vec3 eye, target;
};
CameraPose ManageViewPose(int view, bool vertical);
// The overview the intro and resume flights end on (the board model's "CameraOverhead"). At 1024 x 600 the
// camera's opening (a half angle of 0.319 there) puts the board's far edge at row 94 and its near edge at row
// 506: the whole board lies between the player bar along the top of the screen (to row 91) and the dock along the
// bottom (from row 513), so that a token on the near row stands clear of the dock as one on the far row does of
// the bar. At 600 x 1024 the near corners stay inside the screen's sides (columns 27 and 573). On a squarer
// display the opening is narrower and the board reaches under the bars; the board widens it there
// (BoardManager::fitOverview).
inline constexpr Vec3 kOverviewEye{0, 91, 43}, kOverviewTarget{0, 0, 2.5f};
// The table-top camera narrows its view to 0.6 of the overview's: from this high the whole board fits the shorter
// side of the display, with a margin for the player boxes in the corners.
inline constexpr Vec3 kTabletopEye{0, 165, 0.5f}, kTabletopTarget{0, 0, 0};

// "CameraIntro" and "CameraResume", for each environment's models folder.
std::vector<NamedModel> LevelCameraFiles();
// "CameraTabletopIntro", "CameraGoToJail", "CameraManageVert" and "CameraManageHoriz", for the rule set's.
std::vector<NamedModel> RulesCameraFiles();

}  // namespace Quorvane::Content::Models
