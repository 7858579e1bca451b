/*
 * Makes front-end views and writes into them their frame, their look and the values that depend on
 * their class. A StoredRows object marks the layout being built: while it lives, every view
 * reported to Made takes the next row of stored values, and the configuring functions fetch that
 * row through Of. Views must therefore be made in the order of the rows, and before they are
 * configured. Where a row holds kStandard, the standard of the view's family is used. The current
 * layout and the waiting variant frame are file-level state without a lock, so layouts have to be
 * built on one thread.
 */
#include "layouts/frontend/FrontEndKit.h"

#include <cstring>
#include <optional>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "runtime/trace/Log.h"
#include "screens/SpecialView.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIScrollView.h"
#include "uikit/views/UISlider.h"

namespace Layouts::FrontEnd {

namespace {

// The innermost layout being built, or null outside of one; Made then does nothing and Of returns
// standard values.
StoredRows* s_current = nullptr;
// Adds up over all layouts and is never set back here.
int s_mismatches = 0;

// The length passed includes the terminating zero, so "abc" is interned with 4. The text must not
// be null, because strlen reads it.
Kestrin::dString* Constant(const char* text) {
    return Kestrin::dString::_intern(text, std::strlen(text) + 1);
}

// The families in the order a class is tested against them: the first it derives from decides.
enum class Family { kView, kImage, kLabel, kButton, kScroll, kSlider, kActivity, kControl };

// Buttons and sliders are controls too, so UIControl has to be tested after them; put first, it
// would claim both and give them a plain control's standards. The order of these lines decides,
// not the numbers of the enum. A class that matches none counts as a plain view.
Family FamilyOf(UIView* view) {
    if (Kestrin::dobj_cast<UIScrollView>(view)) return Family::kScroll;
    if (Kestrin::dobj_cast<UISlider>(view)) return Family::kSlider;
    if (Kestrin::dobj_cast<UIButton>(view)) return Family::kButton;
    if (Kestrin::dobj_cast<UILabel>(view)) return Family::kLabel;
    if (Kestrin::dobj_cast<UIImageView>(view)) return Family::kImage;
    if (Kestrin::dobj_cast<UIActivityIndicatorView>(view)) return Family::kActivity;
    if (Kestrin::dobj_cast<UIControl>(view)) return Family::kControl;
    return Family::kView;
}

// Only the exact marker kStandard falls back. A button's mask row with kStandard gives 36; any
// other stored value is used as it is.
int Or(int value, int standard) {
    return value == kStandard ? standard : value;
}

// The family's standard values of the stored-only view members.
struct Standards {
    // The tables below fill these by position: {0, 1, 1, 1} for a scroll view means no mask, but
    // clipping, opaque and multiple touch on.
    int mask, clips, opaque, multipleTouch;
};

// Plain views and images leave the switch and share the final return, opaque and nothing else. A
// new family without a case would end up there as well.
Standards StandardsOf(Family family) {
    switch (family) {
        case Family::kLabel:
            return {0, 1, 0, 0};
        case Family::kButton:
            return {36, 0, 0, 0};
        case Family::kScroll:
            return {0, 1, 1, 1};
        case Family::kActivity:
            return {37, 0, 0, 0};
        case Family::kSlider:
        case Family::kControl:
            return {0, 0, 0, 0};
        case Family::kView:
        case Family::kImage:
            break;
    }
    return {0, 0, 1, 0};
}

using Attribute = UIView::XibAttribute;

// Holds a frame for one view at most; empty when no variant is waiting.
std::optional<CGRect> s_thenFrame;

// The design frame, then the variant ThenFrame left for this view.
void ApplyFrame(UIView* view, const CGRect& frame) {
    // With a variant waiting, the design frame is written first and then replaced, so the variant
    // wins. The reset makes it count once, or every later view would get the same frame.
    view->frame = frame;
    if (s_thenFrame) {
        view->frame = *s_thenFrame;
        s_thenFrame.reset();
    }
}

void Put(UIView* view, Attribute attribute, int value) {
    view->m_xibAttributes[attribute] = value;
}

}  // namespace

// --- rows ---

StoredRows::StoredRows(const char* layout, UIView* root, const Stored* rows, size_t count)
    : m_layout(layout), m_root(root), m_rows(rows), m_count(count), m_outer(s_current) {
    // The count includes the root's row, so this is room enough for all the views the rows allow
    // for.
    m_views.reserve(count);
    // The initializer list has already saved the previous value in m_outer, so a layout built
    // inside another one can hand back to it.
    s_current = this;
}

StoredRows::~StoredRows() {
    // Gives the outer layout its place back. This holds only if the objects end in reverse order
    // of their creation, as locals do.
    s_current = m_outer;
    // Dropped here so that it can't land on the first view of the next layout.
    if (s_thenFrame) {
        s_thenFrame.reset();
        Qel::Log::Error("layout %s: a variant frame was left for a view that was never configured", m_layout);
    }
    // Row 0 belongs to the root, so 5 rows call for 4 views. Adding 1 on the left avoids
    // subtracting from an unsigned count, which would wrap for 0 rows.
    if (m_views.size() + 1 != m_count) {
        ++s_mismatches;
        Qel::Log::Error("layout %s: %zu views made besides the root, its stored values have %zu rows", m_layout,
                        m_views.size(), m_count);
    }
}

// The place in this list is what ties a view to its row, so a view reported twice, or the root
// reported at all, would shift the rows of all that follow.
void StoredRows::Made(const UIView* view) {
    if (s_current) s_current->m_views.push_back(view);
}

// The reference points into the layout's rows or at the static standard, never at a temporary. A
// view that isn't listed, or has no row left, gets the standard, so the lookup can't fail.
const Stored& StoredRows::Of(const UIView* view) {
    static const Stored standard;
    const StoredRows* rows = s_current;
    if (!rows) return standard;
    if (view == rows->m_root) return rows->m_count ? rows->m_rows[0] : standard;
    // Runs from the newest view to the oldest, so one that was just made is found at once. The
    // test comes before the decrement: with 3 views i takes 2, 1 and 0, and the unsigned index is
    // not used after wrapping.
    for (size_t i = rows->m_views.size(); i-- > 0;)
        if (rows->m_views[i] == view) return i + 1 < rows->m_count ? rows->m_rows[i + 1] : standard;
    return standard;
}

int StoredRows::MismatchCount() {
    return s_mismatches;
}

// --- the form ---

void ThenFrame(const CGRect& frame) {
    // Call it right before configuring the view it is meant for: the next view configured takes
    // the frame, whichever that is. A second call before then replaces the first.
    s_thenFrame = frame;
}

// Values come from three places: the caller's look, the view's stored row with the family's
// standard behind it, and constants that are the same for all. The casts give null for other
// classes, so each block for controls, buttons or images is skipped where it doesn't apply; a
// button goes through both the control and the button lines.
void Configure(UIView* view, const CGRect& frame, const Look& look) {
    const Family family = FamilyOf(view);
    const Standards standard = StandardsOf(family);
    const Stored& stored = StoredRows::Of(view);
    auto* control = Kestrin::dobj_cast<UIControl>(view);
    auto* button = Kestrin::dobj_cast<UIButton>(view);
    ApplyFrame(view, frame);
    if (button) {
        button->m_adjustsImageWhenDisabled = 1;
        button->m_adjustsImageWhenHighlighted = 1;
    }
    view->alpha = look.alpha;
    Put(view, UIView::kXibAutoresizesSubviews, 1);
    Put(view, UIView::kXibAutoresizingMask, Or(stored.mask, standard.mask));
    // Without a colour in the look, the background the view already has stays.
    if (look.background) view->backgroundColor = look.background;
    Put(view, UIView::kXibClearsContextBeforeDrawing, 1);
    Put(view, UIView::kXibClipsToBounds, Or(stored.clips, standard.clips));
    if (control) control->m_contentHorizontalAlignment = Or(stored.hAlign, 0);
    view->m_contentMode = UIViewContentMode(look.contentMode);
    view->contentStretch = look.stretch;
    if (control) {
        control->m_contentVerticalAlignment = Or(stored.vAlign, 0);
        control->m_enabled = 1;
    }
    view->hidden = look.hidden;
    if (control) control->m_highlighted = 0;
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) image->m_highlighted = 0;
    Put(view, UIView::kXibMultipleTouchEnabled, Or(stored.multipleTouch, standard.multipleTouch));
    Put(view, UIView::kXibOpaque, Or(stored.opaque, standard.opaque));
    if (button) button->m_reversesTitleShadowWhenHighlighted = 0;
    if (control) control->m_selected = 0;
    if (button) button->m_showsTouchWhenHighlighted = 0;
    view->m_tag = look.tag;
    // Images and labels always get their own interaction flag switched off, and look.interaction
    // is ignored for them. A look that turns interaction on therefore has no effect on an image,
    // while a button follows it.
    if (family == Family::kImage)
        Kestrin::dobj_cast<UIImageView>(view)->m_ownUserInteractionEnabled = 0;
    else if (family == Family::kLabel)
        Kestrin::dobj_cast<UILabel>(view)->m_ownUserInteractionEnabled = 0;
    else
        view->m_userInteractionEnabled = look.interaction;
}

// A label's counterpart to Configure, to be used instead of it. Text properties the caller left at
// kUnset come from kLabels, while mask, lines, fitting and minimum font size come from the stored
// row.
void ApplyLabel(vUILabel* view, const CGRect& frame, const Font& font, const char* text, LabelLook label,
                const Look& look) {
    const Standards standard = StandardsOf(Family::kLabel);
    const Stored& stored = StoredRows::Of(view);
    ApplyFrame(view, frame);
    view->setAdjustsFontSizeToFitWidth(Or(stored.fitWidth, 0));
    view->alpha = look.alpha;
    if (look.background) view->backgroundColor = look.background;
    Put(view, UIView::kXibAutoresizesSubviews, 1);
    Put(view, UIView::kXibAutoresizingMask, Or(stored.mask, standard.mask));
    view->setBaselineAdjustment(label.baseline != kUnset ? label.baseline : kLabels.baseline);
    Put(view, UIView::kXibClearsContextBeforeDrawing, 1);
    Put(view, UIView::kXibClipsToBounds, Or(stored.clips, standard.clips));
    view->m_contentMode = UIViewContentMode(look.contentMode);
    view->contentStretch = look.stretch;
    view->setEnabled(1);
    view->font = UIFont::fontWithName(Constant(font.family), font.size, font.weight);
    NoteFont(view, font);
    view->hidden = look.hidden;
    if (label.highlightedTextColor) view->setHighlightedTextColor(label.highlightedTextColor);
    view->setLineBreakMode(label.lineBreak != kUnset ? label.lineBreak : kLabels.lineBreak);
    // A negative size marks a row without a value and becomes 10; a stored 0 is kept as 0.
    view->setMinimumFontSize(stored.minimumFontSize < 0 ? 10.0f : stored.minimumFontSize);
    Put(view, UIView::kXibMultipleTouchEnabled, Or(stored.multipleTouch, standard.multipleTouch));
    view->setNumberOfLines(Or(stored.lines, 1));
    Put(view, UIView::kXibOpaque, Or(stored.opaque, standard.opaque));
    if (label.shadowColor) view->shadowColor = label.shadowColor;
    // Any offset, zero included, could be meant, so a separate flag says whether the caller gave
    // one.
    view->setShadowOffset(label.shadowOffsetSet ? label.shadowOffset : kLabels.shadowOffset);
    view->setShadow(label.shadow != kUnset ? label.shadow : kLabels.shadow);
    view->m_tag = look.tag;
    view->_set_text(Constant(text));
    view->setTextAlignment(label.alignment != kUnset ? label.alignment : kLabels.alignment);
    // A null colour means opaque black.
    view->textColor = label.colour ? label.colour : UIColor::colorWithRed(0, 0, 0, 1);
    view->m_ownUserInteractionEnabled = 0;
    view->resizeToText = label.resizeToText;
}

// All four states get the same picture, so the background doesn't change when the button is
// pressed, disabled or selected.
void SetBackgroundButton(UIButton* button, const char* name) {
    for (UIControlState state :
         {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal})
        button->setBackgroundImageForState(UIImage::imageNamed(Constant(name)), state);
    SetButton(button, {});
}

SheenView* NewSheen(const CGRect& frame, int tag) {
    SheenView* sheen = MakeWithFrame<SheenView>(frame);
    // The frame is given again after creation because this is where a waiting variant frame takes
    // its place.
    FrontEnd::Configure(sheen, frame, {.alpha = 0.998f, .tag = tag});
    SetImage(sheen, "LogoSheen_000.png");
    return sheen;
}

// Stands in for Configure on scroll views and sets the scrolling members as well. Only the four
// values in flags differ between callers; the rest is fixed.
void ConfigureScroll(UIScrollView* view, const CGRect& frame, const Look& look, const ScrollFlags& flags) {
    const Standards standard = StandardsOf(Family::kScroll);
    const Stored& stored = StoredRows::Of(view);
    ApplyFrame(view, frame);
    view->alpha = look.alpha;
    view->m_alwaysBounceHorizontal = flags.alwaysBounceHorizontal;
    view->m_alwaysBounceVertical = 0;
    Put(view, UIView::kXibAutoresizesSubviews, 1);
    Put(view, UIView::kXibAutoresizingMask, Or(stored.mask, standard.mask));
    if (look.background) view->backgroundColor = look.background;
    view->m_bounces = 1;
    view->m_bouncesZoom = 1;
    view->m_canCancelContentTouches = 1;
    Put(view, UIView::kXibClearsContextBeforeDrawing, 1);
    Put(view, UIView::kXibClipsToBounds, Or(stored.clips, standard.clips));
    view->m_contentMode = UIViewContentMode(look.contentMode);
    view->contentStretch = look.stretch;
    view->m_delaysContentTouches = 1;
    view->m_directionalLockEnabled = flags.directionalLock;
    view->hidden = look.hidden;
    view->m_indicatorStyle = 0;
    // Equal limits of 1 leave no range to zoom in, even with bouncesZoom on.
    view->m_maximumZoomScale = 1;
    view->m_minimumZoomScale = 1;
    Put(view, UIView::kXibMultipleTouchEnabled, Or(stored.multipleTouch, standard.multipleTouch));
    Put(view, UIView::kXibOpaque, Or(stored.opaque, standard.opaque));
    view->m_pagingEnabled = 0;
    view->m_scrollEnabled = 1;
    view->m_showsHorizontalScrollIndicator = flags.horizontalIndicator;
    view->m_showsVerticalScrollIndicator = flags.verticalIndicator;
    view->m_tag = look.tag;
    view->m_userInteractionEnabled = look.interaction;
}

UISlider* NewSlider(const CGRect& frame, const SliderValues& values, const Look& look) {
    // The slider has to exist before its row is looked up, as rows are found by the view's
    // address.
    UISlider* slider = Make<UISlider>();
    const Standards standard = StandardsOf(Family::kSlider);
    const Stored& stored = StoredRows::Of(slider);
    ApplyFrame(slider, frame);
    slider->alpha = look.alpha;
    Put(slider, UIView::kXibAutoresizesSubviews, 1);
    Put(slider, UIView::kXibAutoresizingMask, Or(stored.mask, standard.mask));
    Put(slider, UIView::kXibClearsContextBeforeDrawing, 1);
    Put(slider, UIView::kXibClipsToBounds, Or(stored.clips, standard.clips));
    slider->m_contentHorizontalAlignment = Or(stored.hAlign, 0);
    slider->m_contentMode = UIViewContentMode(look.contentMode);
    slider->contentStretch = look.stretch;
    slider->m_contentVerticalAlignment = Or(stored.vAlign, 0);
    slider->continuous = values.continuous;
    slider->m_enabled = 1;
    slider->hidden = look.hidden;
    slider->m_highlighted = 0;
    // Both limits go in before setValue, which keeps the value within them: with UIKit's default
    // range of 0 to 1, a value of 50 set earlier would be cut to 1.
    slider->setMaximumValue(values.maximum);
    slider->setMinimumValue(values.minimum);
    Put(slider, UIView::kXibMultipleTouchEnabled, Or(stored.multipleTouch, standard.multipleTouch));
    Put(slider, UIView::kXibOpaque, Or(stored.opaque, standard.opaque));
    slider->m_selected = 0;
    slider->m_tag = look.tag;
    slider->m_userInteractionEnabled = look.interaction;
    slider->setValue(values.value, false);
    // The picture names are optional. A null one must not reach Constant, so the slider keeps its
    // own part instead.
    if (values.thumb) slider->setThumbImage(UIImage::imageNamed(Constant(values.thumb)), UIControlStateNormal);
    if (values.minimumTrack)
        slider->setMinimumTrackImage(UIImage::imageNamed(Constant(values.minimumTrack)), UIControlStateNormal);
    if (values.maximumTrack)
        slider->setMaximumTrackImage(UIImage::imageNamed(Constant(values.maximumTrack)), UIControlStateNormal);
    return slider;
}

UIActivityIndicatorView* NewSpinner(const CGRect& frame, const Look& look) {
    // This path skips Make, so the spinner is reported by hand. Made has to come before Configure,
    // or Of wouldn't find the row, and before the next view is made, or the two would swap rows.
    UIActivityIndicatorView* spinner = UIActivityIndicatorView::_alloc_impl();
    spinner->initWithActivityIndicatorStyle(0);
    NoteCreated(spinner);
    StoredRows::Made(spinner);
    FrontEnd::Configure(spinner, frame, look);
    // Must come before stopAnimating, which hides a spinner whose hidesWhenStopped is on; this way
    // it stays visible while standing still.
    spinner->m_hidesWhenStopped = 0;
    spinner->stopAnimating();
    return spinner;
}

// The offset and colour of the shadow are set in either case; the shadow argument alone switches
// it on or off.
vUILabel* NewTitle(const CGRect& frame, float weight, bool shadow, int tag) {
    return NewLabel(frame, {"Quorvane Sans", 24, weight}, "Quorvane Sans Bold",
                    {.colour = Rgba(1, 1, 1, 1),
                     .shadow = shadow ? 1 : 0,
                     .shadowOffsetSet = true,
                     .shadowOffset = CGSizeMake(1, 1),
                     .shadowColor = Rgba(0, 0, 0, 1)},
                    {.tag = tag, .contentMode = kLabelContentMode});
}

// The smaller side always comes first: 1024 x 768 and 768 x 1024 both give {768, 1024}, so the
// result doesn't depend on how the display is turned.
Sides ReadDisplaySides() {
    const unsigned W = unsigned(Qel::QuorvaneZerirad::GameApplicationGetWidth());
    const unsigned H = unsigned(Qel::QuorvaneZerirad::GameApplicationGetHeight());
    return W < H ? Sides{W, H} : Sides{H, W};
}

// Sorts the same way but asks the device for its screen, not the game for its application size, so
// the two functions can give different numbers.
SignedSides ReadScreenSides() {
    const int w = pellix::PxDeviceInfo::getScreenWidth();
    const int h = pellix::PxDeviceInfo::getScreenHeight();
    return h > w ? SignedSides{w, h} : SignedSides{h, w};
}

// A long side of exactly 1280 gives 800 whatever the real short side is, so 1280 x 720 gives 800
// as well; 1024 x 768 keeps its 768.
int MainMenuShortSide() {
    const SignedSides sides = ReadScreenSides();
    return sides.longSide == 1280 ? 800 : sides.shortSide;
}

}  // namespace Layouts::FrontEnd
