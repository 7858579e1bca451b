/*
 * Shifts the texture of the pictures a button already holds, and tests the display's sides for the
 * house rules window's 600 form.
 */
#include "layouts/frontend/SetupKit.h"

#include "uikit/gl/glimage.h"
#include "uikit/views/UIImage.h"

namespace Layouts::Setup {

void OffsetStateImages(UIButton* button, float u, float v) {
    for (UIControlState state :
         {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal}) {
        auto held = button->m_images.find(state);
        // A state without a picture is passed over, so a button with none is left unchanged.
        if (held == button->m_images.end() || !held->second) continue;
        if (CGLImage* image = held->second->getGLImage()) image->SetTextureUVOffset(u, v);
    }
}

bool HouseRulesSmallForm() {
    const FrontEnd::Sides sides = FrontEnd::ReadDisplaySides();
    return sides.shortSide == 600 || sides.longSide == 600;
}

}  // namespace Layouts::Setup
