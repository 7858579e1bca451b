#include "tools/uikit-demo/Scenes.h"

#include <cstdio>
#include <vector>

#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIScrollView.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"

namespace UikitDemo {

namespace {

UIView* Add(UIView* parent, int tag, float x, float y, float w, float h, float r, float g, float b, float a) {
    UIView* v = UIView::_alloc_impl()->initWithFrame(CGRectMake(x, y, w, h));
    v->setTag(tag);
    v->backgroundColor = UIColor::colorWithRed(r, g, b, a);
    parent->addSubviewNoRetain(v);
    return v;
}

// Nested frames, backgrounds at 0.1 (not filled), 0.11 and 0.5 in a half-transparent parent, a turned and a
// scaled child, a turned parent with a scaled child, a hidden subtree and a child sliding 200 pixels to the
// right over one second at constant speed (4 pixels a frame from the third frame on).
bool BuildTree(UIView* root, const Options&) {
    root->setTag(1);
    root->backgroundColor = UIColor::colorWithRed(0.1f, 0.1f, 0.15f, 1);
    UIView* a = Add(root, 2, 40, 40, 520, 300, 0.2f, 0.3f, 0.5f, 1);
    Add(a, 3, 20, 20, 150, 100, 1, 1, 0, 0.1f);
    Add(a, 4, 190, 20, 150, 100, 1, 1, 0, 0.11f);
    UIView* half = Add(a, 5, 360, 20, 140, 260, 0, 1, 0, 1);
    half->alpha = 0.5f;
    Add(half, 6, 20, 20, 100, 100, 1, 0, 0, 0.5f);
    UIView* moving = Add(a, 7, 20, 150, 60, 60, 1, 0.5f, 0, 1);

    UIView* b = Add(root, 8, 40, 380, 520, 400, 0.3f, 0.2f, 0.4f, 1);
    UIView* turned = Add(b, 9, 60, 60, 160, 80, 0, 0.8f, 0.8f, 1);
    turned->transform = CGAffineTransformMakeRotation(0.5f);
    UIView* scaled = Add(b, 10, 300, 60, 120, 80, 0.9f, 0.9f, 0.9f, 1);
    scaled->transform = CGAffineTransformMakeScale(1.5f, 0.5f);
    UIView* turnedParent = Add(b, 11, 100, 220, 200, 120, 0.5f, 0.5f, 0, 1);
    turnedParent->transform = CGAffineTransformMakeRotation(-0.3f);
    UIView* inner = Add(turnedParent, 12, 20, 20, 60, 40, 0, 0, 1, 1);
    inner->transform = CGAffineTransformMakeScale(0.5f, 2);
    UIView* hidden = Add(b, 13, 350, 220, 120, 120, 1, 0, 1, 1);
    Add(hidden, 14, 10, 10, 50, 50, 1, 1, 1, 1);
    hidden->hidden = 1;

    UIView::beginAnimations(Kestrin::dString::stringWithCString("slide"), nullptr);
    UIView::setAnimationDuration(1.0);
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    moving->frame = CGRectMake(220, 150, 60, 60);
    UIView::commitAnimations();
    return true;
}

Kestrin::dString* S(const char* text) {
    return Kestrin::dString::stringWithCString(text);
}

// A picture of the UI pack's bundle; a missing file is reported (it draws nothing).
UIImage* Bundled(const char* name, bool& ok) {
    UIImage* image = UIImage::imageNamed(S(name));
    if (image->GetSize()->width == 0) {
        std::fprintf(stderr, "uikit-demo: %s is not in the UI pack's bundle\n", name);
        ok = false;
    }
    return image;
}

UIImageView* ImageView(UIView* parent, UIImage* image, CGRect frame, UIViewContentMode mode) {
    UIImageView* view = UIImageView::_alloc_impl()->init();
    view->initWithImage(image);
    view->frame = frame;
    view->m_contentMode = mode;
    parent->addSubviewNoRetain(view);
    return view;
}

// One touch at a window point, as the application makes them; handed to one handler.
template <class Handler>
void Touch(int x, int y, Handler handler) {
    UITouch* touch = UITouch::_alloc_impl();
    touch->m_location = {x, y};
    Kestrin::dSet* set = Kestrin::dSet::_alloc_impl();
    set->init();
    set->addObject(touch);
    touch->release();
    UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
    handler(set, event);
    event->release();
    set->release();
}

// Nine-part and three-part images and a plain one, the four content modes of one picture, a button (pressed
// with --press), a text drawn by a font into a texture, a scroll view under a finger with its indicator, and
// a slider. The pictures are the UI pack's.
bool BuildWidgets(UIView* root, const Options& options) {
    bool ok = true;
    root->backgroundColor = UIColor::colorWithRed(0.12f, 0.12f, 0.16f, 1);
    ImageView(root, Bundled("panel_nine.png", ok)->stretchableImageWithLeftCapWidth(8, 8), CGRectMake(20, 20, 260, 120),
              UIViewContentModeScaleToFill);
    ImageView(root, Bundled("bar_three.png", ok)->stretchableImageWithLeftCapWidth(10, 0), CGRectMake(300, 20, 200, 20),
              UIViewContentModeScaleToFill);
    ImageView(root, Bundled("tile_quarters.png", ok), CGRectMake(520, 20, 50, 50), UIViewContentModeLeft);
    const UIViewContentMode modes[] = {UIViewContentModeScaleToFill, UIViewContentModeScaleAspectFit,
                                       UIViewContentModeLeft, UIViewContentModeCenter};
    for (int i = 0; i < 4; ++i)
        ImageView(root, Bundled("tile_quarters.png", ok), CGRectMake(20 + 140 * float(i), 180, 100, 40), modes[i]);

    UIButton* button = static_cast<UIButton*>(UIButton::buttonWithType(0)->initWithFrame(CGRectMake(20, 260, 120, 40)));
    button->setImage(Bundled("button_normal.png", ok), UIControlStateNormal);
    button->setImage(Bundled("button_pressed.png", ok), UIControlStateHighlighted);
    root->addSubview(button);
    if (options.press) Touch(80, 280, [&](NSSet* set, UIEvent* event) { button->touchesBegan(set, event); });

    // The text: the font's buffer (bottom row first, R, G, B, coverage) as an image of its own size.
    UIFont* font = UIFont::fontWithName(S("Quorvane Sans"), 32, 400);
    if (!font) {
        std::fprintf(stderr, "uikit-demo: no font \"Quorvane Sans\" in the pack\n");
        ok = false;
    } else {
        std::vector<uint32_t> pixels(256 * 64, 0);
        font->drawStringInMem("Bid and build!", 4, 4, pixels.data(), 256, 64, 0xFFFFE080u, 1, CGSizeMake(4, 4), true, 4,
                              false, 0, 0);
        UIImage* text = UIImage::imageWithData(reinterpret_cast<const unsigned char*>(pixels.data()), 256, 64, 4);
        ImageView(root, text, CGRectMake(200, 250, 256, 64), UIViewContentModeLeft);
    }

    // A scroll view of nine stripes, held by a finger 120 pixels up its content.
    UIScrollView* scroll = UIScrollView::_alloc_impl();
    scroll->initWithFrame(CGRectMake(20, 400, 300, 300));
    root->addSubviewNoRetain(scroll);
    for (int i = 0; i < 9; ++i) {
        UIView* stripe = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 100 * float(i), 300, 100));
        stripe->backgroundColor = UIColor::colorWithRed(0.2f + 0.08f * float(i), 0.5f, 0.9f - 0.08f * float(i), 1);
        scroll->addSubviewNoRetain(stripe);
    }
    scroll->contentSize = CGSizeMake(300, 900);
    Touch(170, 650, [&](NSSet* set, UIEvent* event) { scroll->touchesBegan(set, event); });
    Touch(170, 530, [&](NSSet* set, UIEvent* event) { scroll->touchesMoved(set, event); });

    UISlider* slider = static_cast<UISlider*>(UISlider::_alloc_impl()->initWithFrame(CGRectMake(20, 730, 305, 24)));
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setMinimumTrackImage(Bundled("slider_minimum.png", ok), 0);
    slider->setMaximumTrackImage(Bundled("slider_maximum.png", ok), 0);
    slider->setThumbImage(Bundled("slider_thumb.png", ok), 0);
    slider->setValue(0.6f, false);
    root->addSubviewNoRetain(slider);
    return ok;
}

}  // namespace

FrameHooks& Hooks() {
    static FrameHooks hooks;
    return hooks;
}

const std::vector<Scene>& AllScenes() {
    static const std::vector<Scene> scenes = {
        {"tree", "nested frames, alphas, turns and scales, a hidden subtree, a moving child", BuildTree},
        {"widgets", "images, content modes, a button, a text, a scroll view and a slider", BuildWidgets},
        {"labels", "the game's labels: wrapped, truncated, shadowed, gradient, turned; a text view and its arrows",
         BuildLabels},
        {"special",
         "player boxes in a special container (live, or with --cached 1 its picture), a sheen, a pulsing button",
         BuildSpecial},
        {"particles", "a 2D particle effect read from --effect F, stepped 1/30 s a frame", BuildParticles},
        {"variants", "the picture of --image F as drawn, mirrored, flipped and turned by 180, 270 and 90 degrees",
         BuildVariants},
        {"dock", "a dock of 20 icons with the pack's end caps and fill, three icons shown", BuildDock},
        {"popup", "a popup list of --items N items opened from its left side", BuildPopup},
    };
    return scenes;
}

}  // namespace UikitDemo
