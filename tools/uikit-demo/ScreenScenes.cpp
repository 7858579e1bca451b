// The screen framework's scenes of uikit-demo: the game's labels, text view and scroll indicator, the special
// container, and a 2D particle effect.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/ImageViewVariants.h"
#include "screens/ParticleEffect2DView.h"
#include "screens/ParticleEffectFactory.h"
#include "screens/Particles2d.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/vUILabel.h"
#include "screens/vUILabelVariants.h"
#include "screens/vUITextView.h"
#include "tools/uikit-demo/Scenes.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace UikitDemo {

namespace {

Kestrin::dString* Text(const char* text) {
    return Kestrin::dString::stringWithUTF8String(text);
}

// The scroll indicator's arrows: the layout the indicator's controller loads, made here as the layouts will.
void* BuildScrollIndicator(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 40, 200);
    auto* arrows = static_cast<ScrollIndicatorController*>(controller);
    UIImageView* top = UIImageView::_alloc_impl()->init();
    top->initWithImage(UIImage::imageNamed(Text("ScrollArrowTop.png")));
    top->frame = CGRectMake(0, 0, 40, 20);
    UIImageView* bottom = UIImageView::_alloc_impl()->init();
    bottom->initWithImage(UIImage::imageNamed(Text("ScrollArrowBottom.png")));
    bottom->frame = CGRectMake(0, 180, 40, 20);
    root->addSubviewNoRetain(top);
    root->addSubviewNoRetain(bottom);
    arrows->m_topArrow = top;
    arrows->m_bottomArrow = bottom;
    return nullptr;
}
CRegistrator s_scrollIndicator("xibScrollIndicator", &BuildScrollIndicator, "ScrollIndicatorController", "UIView", 40,
                               200);

// A clock far from its start: the scroll views' indicators, which fade after a scroll, stay out of the picture.
CFAbsoluteTime LateClock() {
    return 1000.0;
}

template <class T>
T* Place(UIView* root, T* label, UIFont* font, UIColor* colour, int mode, int alignment, const char* text) {
    label->font = font;
    label->textColor = colour;
    label->setLineBreakMode(mode);
    label->m_textAlignment = alignment;
    label->setText(Text(text));
    root->addSubviewNoRetain(label);
    return label;
}

// Labels made as the layouts make them (alloc and init: no label defaults), at whole-pixel frames.
template <class T>
T* LayoutLabel(float x, float y, float w, float h) {
    T* label = T::_alloc_impl();
    label->init();
    label->frame = CGRectMake(x, y, w, h);
    return label;
}

}  // namespace

// A centred word-wrapped label with a "|" break, a truncated one, a shadowed one, the gradient money text, a
// quarter-turned and a half-turned label, and a text view beside its scroll indicator.
bool BuildLabels(UIView* root, const Options&) {
    CFAbsoluteTimeSetSource(&LateClock);
    root->backgroundColor = UIColor::colorWithRed(0.1f, 0.12f, 0.2f, 1);
    UIFont* body = UIFont::fontWithName(Text("Quorvane Sans"), 32, 400);
    UIFont* big = UIFont::fontWithName(Text("Quorvane Sans"), 64, 700);
    if (!body || !big) {
        std::fprintf(stderr, "uikit-demo: no font \"Quorvane Sans\" in the pack\n");
        return false;
    }
    Place(root, LayoutLabel<vUILabel>(20, 20, 280, 120), body, UIColor::whiteColor, 0, 1,
          "Pass the start and collect|your salary of 200 coins");
    Place(root, LayoutLabel<vUILabel>(320, 40, 240, 40), body, UIColor::yellowColor, 4, 0,
          "Mortgage every property you own");
    vUILabel* shadowed = LayoutLabel<vUILabel>(20, 160, 400, 80);
    shadowed->m_shadow = 1;
    shadowed->m_shadowBlurOn = true;
    shadowed->m_shadowPasses = 4;
    shadowed->m_shadowOffset = CGSizeMake(4, 4);
    Place(root, shadowed, big, UIColor::orangeColor, 1, 0, "Bankrupt!");
    vUIGradientLabel* money = LayoutLabel<vUIGradientLabel>(20, 250, 300, 80);
    money->m_gradient = true;
    money->m_gradientTopColor = 0xFF0000FFu;
    money->m_gradientBottomColor = 0xFF00FFFFu;
    money->m_useTextCache = true;
    Place(root, money, big, UIColor::whiteColor, 1, 0, "+1,500");
    // The quarter turn exchanges its sides about the centre (500, 440) at its first render.
    Place(root, LayoutLabel<RotatedvUILabel90C>(480, 340, 40, 200), body, UIColor::cyanColor, 1, 0, "Player 2");
    Place(root, LayoutLabel<RotatedvUILabel180>(20, 350, 200, 40), body, UIColor::greenColor, 1, 0, "Player 3");

    vUITextView* textView = vUITextView::_alloc_impl();
    textView->initWithFrame(CGRectMake(20, 420, 300, 200));
    textView->label->font = body;
    textView->label->textColor = UIColor::whiteColor;
    textView->label->resizeToText = 0;
    textView->text = Text(
        "Houses go up four to a street before a hotel can stand there, and every one of them "
        "raises the rent the other players pay.");
    // Sized as the screens size a text view to its label: the label as tall as its text, the content as well.
    vUILabel* label = textView->label;
    const float fitted = label->sizeThatFits(CGSizeZero).height;
    label->frame = CGRectMake(10, 10, 280, fitted);
    textView->contentSize = CGSizeMake(300, fitted + 20);
    root->addSubviewNoRetain(textView);
    ScrollIndicator* indicator = ScrollIndicator::_alloc_impl();
    indicator->initWithFrame(CGRectMake(330, 420, 40, 200));
    root->addSubviewNoRetain(indicator);
    indicator->initialize();
    indicator->refresh(textView);
    // The label and its text view hold each other; the scene ends with the program.
    return true;
}

// Four player boxes (a coloured panel, a name and an amount each) in one special container, a sheen sweeping
// across the container's superview and a pulsing button over the boxes. With --cached 1 the container captures
// its sub-tree in the first frame and draws the picture from then on; the sheen and the button animate, so they
// stay out of the picture and draw themselves at their current place in both modes.
bool BuildSpecial(UIView* root, const Options& options) {
    root->backgroundColor = UIColor::colorWithRed(0.08f, 0.1f, 0.16f, 1);
    UIFont* font = UIFont::fontWithName(Text("Quorvane Sans"), 28, 400);
    UIImage* streak = UIImage::imageNamed(Text("LogoSheen_000.png"));
    UIImage* face = UIImage::imageNamed(Text("button_normal.png"));
    if (!font || !streak || !face) {
        std::fprintf(stderr,
                     "uikit-demo: the pack lacks the font \"Quorvane Sans\", LogoSheen_000.png or button_normal.png\n");
        return false;
    }
    SpecialView* container = SpecialView::_alloc_impl();
    container->initWithFrame(CGRectMake(40, 100, 520, 400));
    root->addSubviewNoRetain(container);
    UIView* boxes = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 520, 400));
    container->addSubviewNoRetain(boxes);
    static const float kColours[4][3] = {
        {0.2f, 0.4f, 0.9f}, {0.95f, 0.8f, 0.1f}, {0.6f, 0.25f, 0.8f}, {0.9f, 0.2f, 0.2f}};
    static const char* const kNames[4] = {"Ada", "Brook", "Cyan", "Dale"};
    static const char* const kMoney[4] = {"1,500", "870", "2,240", "35"};
    for (int k = 0; k < 4; ++k) {
        const float x = float(k % 2) * 270, y = float(k / 2) * 210;
        UIView* box = UIView::_alloc_impl()->initWithFrame(CGRectMake(x, y, 250, 190));
        box->backgroundColor = UIColor::colorWithRed(kColours[k][0], kColours[k][1], kColours[k][2], 1);
        boxes->addSubviewNoRetain(box);
        Place(box, LayoutLabel<vUILabel>(10, 20, 230, 50), font, UIColor::whiteColor, 1, 1, kNames[k]);
        Place(box, LayoutLabel<vUILabel>(10, 110, 230, 50), font, UIColor::blackColor, 1, 2, kMoney[k]);
    }
    SheenView* sheen = SheenView::_alloc_impl();
    sheen->initWithFrame(CGRectMake(0, 100, 40, 100));
    sheen->image = streak;
    sheen->m_startDelay = 0.1f;  // under way within the frames a picture is taken after
    boxes->addSubviewNoRetain(sheen);
    QuorvaneButton* button = QuorvaneButton::_alloc_impl();
    button->initWithFrame(CGRectMake(200, 170, 120, 40));
    button->setBackgroundImage(face, 0);
    boxes->addSubviewNoRetain(button);
    button->setAnimating(1);
    if (options.cached) SpecialView::setSpecialViewState(-1, container);
    return true;
}

// The effect file's emitters draw into a full-screen effect view over a dark background; every frame steps the
// effect by 0.034 s, one simulation step a frame for the first 50 frames (so frame N shows N + 1 steps).
bool BuildParticles(UIView* root, const Options& options) {
    root->backgroundColor = UIColor::colorWithRed(0.1f, 0.1f, 0.2f, 1);
    std::ifstream in(options.effect, std::ios::binary);
    if (options.effect.empty() || !in) {
        std::fprintf(stderr, "uikit-demo: the particles scene needs --effect F, a readable effect file\n");
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string bundle = std::string(Kestrin::dBundle::mainBundle()->resourcePath()->cString()) +
                               "/content_full_zerirad/ui_zerirad/ui.bundle";
    ParticleFactory::getInstance()->setImageBundle(Kestrin::dBundle::bundleWithPath(Text(bundle.c_str())));
    std::string reason;
    ParticleEffect2d* effect = ParticleEffectFactory::readParticleEffect(bytes.data(), bytes.size(), reason);
    if (!effect) {
        std::fprintf(stderr, "uikit-demo: %s: %s\n", options.effect.c_str(), reason.c_str());
        return false;
    }
    auto* view = static_cast<ParticleEffect2DView*>(ParticleEffect2DView::_alloc_impl()->initWithFrame(root->frame));
    root->addSubviewNoRetain(view);
    for (auto* n = effect->getEmitters().getFirst(); n; n = n->getNext())
        static_cast<ParticleEmitter*>(n)->setRenderTarget(view);
    effect->play();
    Hooks().everyFrame = [effect] { effect->update(0.034f); };
    Hooks().cleanup = [effect] {
        delete effect;
        ParticleFactory::getInstance()->markAllImagesAsUnused();
        ParticleFactory::getInstance()->setImageBundle(nullptr);
    };
    return true;
}

// The picture of --image at its size, then each variant beside it, a quarter turn given the turned frame (its
// sides exchanged) the way a layout gives it. Places: plain (20, 20), mirrored (120, 20), flipped (220, 20),
// 180 (320, 20), 270C (20, 120) and 90C (120, 120), all on whole pixels.
bool BuildVariants(UIView* root, const Options& options) {
    UIImage* picture = options.image.empty() ? nullptr : UIImage::imageWithContentsOfFile(Text(options.image.c_str()));
    const CGSize size = picture ? *picture->GetSize() : CGSize{0, 0};
    if (!picture || size.width <= 0 || size.height <= 0) {
        std::fprintf(stderr, "uikit-demo: the variants scene needs --image F, a readable PNG\n");
        return false;
    }
    struct Place {
        UIImageView* view;
        float x, y;
        bool turned;
    };
    const Place places[] = {
        {UIImageView::_alloc_impl(), 20, 20, false},       {MirroredImageView::_alloc_impl(), 120, 20, false},
        {FlippedImageView::_alloc_impl(), 220, 20, false}, {RotatedImage180::_alloc_impl(), 320, 20, false},
        {RotatedImage270C::_alloc_impl(), 20, 120, true},  {RotatedImage90C::_alloc_impl(), 120, 120, true},
    };
    for (const Place& p : places) {
        p.view->initWithImage(picture);
        p.view->frame =
            p.turned ? CGRectMake(p.x, p.y, size.height, size.width) : CGRectMake(p.x, p.y, size.width, size.height);
        root->addSubviewNoRetain(p.view);
    }
    return true;
}

}  // namespace UikitDemo
