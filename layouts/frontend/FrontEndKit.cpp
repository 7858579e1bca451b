#include "layouts/frontend/FrontEndKit.h"

#include <cstring>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "screens/SpecialView.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIScrollView.h"

namespace Layouts::FrontEnd {

void SetBackgroundButton(UIButton* button, const char* name) {
    button->m_enabled = 1;
    for (UIControlState state :
         {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal})
        button->setBackgroundImageForState(UIImage::imageNamed(Kestrin::dString::_intern(name, std::strlen(name) + 1)),
                                           state);
    SetButton(button, {});
}

SheenView* NewSheen(const CGRect& frame, int tag) {
    SheenView* sheen = MakeWithFrame<SheenView>(frame);
    Configure(sheen, frame, {.alpha = 0.998f, .tag = tag});
    SetImage(sheen, "LogoSheen_000.png");
    return sheen;
}

void ConfigureScroll(UIScrollView* view, bool horizontalIndicator, bool verticalIndicator) {
    view->m_bounces = 1;
    view->m_pagingEnabled = 0;
    view->m_showsHorizontalScrollIndicator = horizontalIndicator ? 1 : 0;
    view->m_showsVerticalScrollIndicator = verticalIndicator ? 1 : 0;
}

vUILabel* NewTitle(const CGRect& frame, float weight, bool shadow, int tag) {
    vUILabel* title = NewLabel(frame, {"Quorvane Sans", 24, weight}, "Quorvane Sans Bold",
                               {.colour = Rgba(1, 1, 1, 1),
                                .shadow = shadow ? 1 : 0,
                                .shadowOffsetSet = true,
                                .shadowOffset = CGSizeMake(1, 1),
                                .shadowColor = Rgba(0, 0, 0, 1)},
                               {.tag = tag, .contentMode = kLabelContentMode});
    title->setAdjustsFontSizeToFitWidth(1);
    return title;
}

Sides ReadDisplaySides() {
    const unsigned W = unsigned(Qel::QuorvaneZerirad::GameApplicationGetWidth());
    const unsigned H = unsigned(Qel::QuorvaneZerirad::GameApplicationGetHeight());
    return W < H ? Sides{W, H} : Sides{H, W};
}

SignedSides ReadScreenSides() {
    const int w = pellix::PxDeviceInfo::getScreenWidth();
    const int h = pellix::PxDeviceInfo::getScreenHeight();
    return h > w ? SignedSides{w, h} : SignedSides{h, w};
}

}  // namespace Layouts::FrontEnd
