#include "screens/vUIDock.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(vUIDockIcon);
D_IMPLEMENT_CLASS(vUIDock);
D_IMPLEMENT_CLASS(vUIDockTop);
D_INSTALL_SELECTOR(vUIDockIcon, action);

namespace {

template <class T>
void retainInto(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// The art's rounding: up from 0.5, down below it.
float roundOrigin(float v) {
    return v >= 0.5f ? std::ceil(v) : std::floor(v);
}

// Takes a subview out of its superview and gives up the reference the removal hands to it.
void takeOut(UIView* view) {
    if (!view || !view->superview()) return;
    view->removeFromSuperview();
    view->release();
}

}  // namespace

// --- vUIDockIcon ---

void vUIDockIcon::_set_image(UIImage* value) {
    retainInto(m_imageProperty, value);
}

void vUIDockIcon::_set_label(Kestrin::dString* value) {
    retainInto(m_labelProperty, value);
}

vUIDockIcon* vUIDockIcon::initWithImage(UIImage* image, Kestrin::dString* text, int32_t id) {
    UIManager* manager = UIManager::getInstance();
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibvUIDockIcon"),
                         manager ? manager->getUIBundle() : nullptr))
        return nullptr;
    retainInto(m_iconImage, image);
    retainInto(m_labelText, text);
    m_buttonId = id;
    return this;
}

void vUIDockIcon::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (m_button)
        for (UIControlState state :
             {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal})
            m_button->setImageForState(m_iconImage, state);
    showCaption();
}

// The caption fits its icon's width on one line, its font made smaller where the language's word is long: wider,
// it ran into its neighbours' captions (the icons stand side by side) or lost its end to "...".
void vUIDockIcon::showCaption() {
    if (!m_labelView) return;
    m_labelView->setText(m_labelText);
    m_labelView->fitOneLine(kSmallestCaption);
}

float vUIDockIcon::wantedWidth() {
    if (!m_labelView || !m_labelView->m_fullFont || !m_labelText) return kButtonWidth;
    const float caption = float(m_labelView->m_fullFont->getStringWidth(m_labelText)) + 2 * kCaptionGap;
    return std::max(kButtonWidth, std::ceil(caption));
}

void vUIDockIcon::setWidth(float width, float gap) {
    UIView* root = m_view;
    if (!root) return;
    // By its bounds about its centre: the icon may be turned (the table's side docks).
    if (root->bounds->size.width != width) {
        const CGRect b = root->bounds;
        root->bounds = CGRectMake(b.origin.x, b.origin.y, width, b.size.height);
        if (m_button) {
            const CGRect b = m_button->frame;
            m_button->frame = CGRectMake((width - b.size.width) / 2, b.origin.y, b.size.width, b.size.height);
        }
    }
    // Even at the button's own width: the layout's caption hangs past the icon's sides, where it met the next
    // icon's caption with little more than a word space between them ("Fin du tour Échanger" read as one).
    if (m_labelView) {
        const CGRect c = m_labelView->frame;
        const float gapped = std::max(0.0f, width - 2 * gap);
        if (c.origin.x == gap && c.size.width == gapped && m_labelView->m_fullFont) return;
        m_labelView->frame = CGRectMake(gap, c.origin.y, gapped, c.size.height);
        m_labelView->fitOneLine(kSmallestCaption);
        // Even at the smallest size the caption wants more: it takes some of the gap rather than lose its end.
        const float text =
            m_labelText && m_labelView->m_font ? float(m_labelView->m_font->getStringWidth(m_labelText)) : 0.0f;
        if (text > gapped && gap > kLeastCaptionGap) {
            const float least = std::max(kLeastCaptionGap, std::floor((width - text) / 2));
            m_labelView->frame = CGRectMake(least, c.origin.y, std::max(0.0f, width - 2 * least), c.size.height);
            m_labelView->fitOneLine(kSmallestCaption);
        }
    }
}

void vUIDockIcon::setImage(UIImage* image) {
    retainInto(m_iconImage, image);
    if (m_button)
        for (UIControlState state :
             {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal})
            m_button->setImageForState(m_iconImage, state);
}

void vUIDockIcon::setLabel(Kestrin::dString* text) {
    retainInto(m_labelText, text);
    showCaption();
}

void vUIDockIcon::setTouchedReceiver(vUIDock* receiver, const char* name) {
    m_touchedReceiver = receiver;
    m_hasTouchedAction = name != nullptr;
    m_touchedAction = name ? name : "";
}

Kestrin::dObject* vUIDockIcon::action(Kestrin::dArray*) {
    buttonPressed();
    return nullptr;
}

void vUIDockIcon::buttonPressed() {
    if (m_hasTouchedAction && m_touchedReceiver)
        m_touchedReceiver->buttonPressed(Kestrin::dNumber::numberWithInteger(m_buttonId));
}

void vUIDockIcon::fakeTouch(uint8_t down) {
    if (!m_button) return;
    if (down)
        m_button->highlight(nullptr);
    else
        m_button->removeHighlight(nullptr);
}

void vUIDockIcon::setAnimating(uint8_t on) {
    if (m_button) m_button->setAnimating(on);
}

void vUIDockIcon::dealloc() {
    retainInto(m_iconImage, static_cast<UIImage*>(nullptr));
    retainInto(m_labelText, static_cast<Kestrin::dString*>(nullptr));
    retainInto(m_imageProperty, static_cast<UIImage*>(nullptr));
    retainInto(m_labelProperty, static_cast<Kestrin::dString*>(nullptr));
    m_button = nullptr;
    m_labelView = nullptr;
    UIViewController::dealloc();
}

// --- vUIDock ---

Kestrin::dObject* vUIDock::init() {
    UIView::init();
    doInit();
    return this;
}

UIView* vUIDock::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) doInit();
    return self;
}

UIView* vUIDock::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) doInit();
    return self;
}

void vUIDock::doInit() {
    m_leftEndCap = nullptr;
    m_fill = nullptr;
    m_rightEndCap = nullptr;
    m_enabledCount = 0;
    m_iconRotation = 0;
    m_iconTouchedReceiver = nullptr;
    m_hasIconTouchedAction = false;
    m_iconTouchedAction.clear();
    m_acceptInput = 1;
}

vUIDockIcon* vUIDock::iconOf(int32_t id) const {
    for (vUIDockIcon* icon : m_icons)
        if (icon->m_buttonId == id) return icon;
    return nullptr;
}

void vUIDock::dropIcons() {
    for (vUIDockIcon* icon : m_icons) {
        if (icon->isViewLoaded()) {
            takeOut(icon->m_view);
            icon->_set_view(nullptr);
        }
        icon->release();
    }
    m_icons.clear();
}

void vUIDock::setItems(const DockInitData* items, int32_t count) {
    UIView* container = superview();
    SpecialView::setSpecialViewState(0, container);
    // The earlier icons' views go with them: left in the dock they would be drawn and touched with their
    // controllers gone.
    dropIcons();
    const CGRect b = bounds;
    m_icons.reserve(size_t(count > 0 ? count : 0));
    for (int32_t i = 0; items && i < count; ++i) {
        vUIDockIcon* icon = vUIDockIcon::_alloc_impl();
        icon->init();
        if (!icon->initWithImage(items[i].image, items[i].label, items[i].buttonId)) {
            icon->release();
            continue;
        }
        m_icons.push_back(icon);
        if (UIView* v = icon->view) {
            addSubview(v);
            v->hidden = 1;
            v->center = CGPointMake(b.size.width / 2, b.size.height / 2);
        }
        icon->setTouchedReceiver(this, "buttonPressed");
    }
    m_enabledCount = 0;
    setIconRotation(m_iconRotation);
    SpecialView::setSpecialViewState(-1, container);
}

void vUIDock::setDockEndCap(Kestrin::dString* endCapName, Kestrin::dString* fillName, Kestrin::dBundle* bundle) {
    for (UIView** slot : {reinterpret_cast<UIView**>(&m_leftEndCap), reinterpret_cast<UIView**>(&m_fill),
                          reinterpret_cast<UIView**>(&m_rightEndCap)}) {
        takeOut(*slot);
        if (*slot) (*slot)->release();
        *slot = nullptr;
    }
    Kestrin::dString* png = Kestrin::dString::stringWithCString("png");
    Kestrin::dString* capPath = bundle ? bundle->pathForResource(endCapName, png) : nullptr;
    Kestrin::dString* fillPath = bundle ? bundle->pathForResource(fillName, png) : nullptr;
    UIImage* cap = capPath ? UIImage::imageWithContentsOfFile(capPath) : nullptr;
    UIImage* fill = fillPath ? UIImage::imageWithContentsOfFile(fillPath) : nullptr;
    m_leftEndCap = UIImageView::_alloc_impl()->initWithImage(cap);
    m_fill = UIImageView::_alloc_impl()->initWithImage(fill);
    m_rightEndCap = static_cast<MirroredImageView*>(MirroredImageView::_alloc_impl()->initWithImage(cap));
    // The dock keeps a reference of its own to each besides the subview array's, so that a later call can
    // take them out whatever else moved them.
    insertSubview(m_leftEndCap, 0);
    insertSubview(m_fill, 0);
    insertSubview(m_rightEndCap, 0);
    setNeedsLayout();
}

void vUIDock::setIconTouchedReceiver(DockButtonReceiver* receiver, const char* name) {
    m_iconTouchedReceiver = receiver;
    m_hasIconTouchedAction = name != nullptr;
    m_iconTouchedAction = name ? name : "";
}

void vUIDock::setElement(int32_t id, int enabled) {
    vUIDockIcon* icon = iconOf(id);
    UIView* v = icon ? icon->m_view : nullptr;
    if (!v) return;
    const bool shown = int(v->hidden) == 0;
    if (enabled && !shown) ++m_enabledCount;
    if (!enabled && shown) --m_enabledCount;
    v->hidden = enabled ? 0 : 1;
    if (enabled) bringSubviewToFront(v);
    setNeedsLayout();
}

void vUIDock::setElementAnimating(int32_t id, uint8_t on) {
    if (vUIDockIcon* icon = iconOf(id)) icon->setAnimating(on);
}

bool vUIDock::isElementEnabled(int32_t id) {
    vUIDockIcon* icon = iconOf(id);
    return icon && icon->m_view && int(icon->m_view->hidden) == 0;
}

void vUIDock::setIconRotation(float radians) {
    if (m_icons.empty()) return;
    const bool changed = radians != m_iconRotation;
    m_iconRotation = radians;
    // Another turn lays the icons out anew: a quarter turn more or less changes their scale and their extent along
    // the dock, and any turn where they stand across it (upright again, an icon kept the shift that had held its
    // caption clear of the edge while upside down).
    if (changed)
        placeAll();
    else
        applyIconTransforms();
}

void vUIDock::applyIconTransforms() {
    const CGAffineTransform t =
        CGAffineTransformScale(CGAffineTransformMakeRotation(m_iconRotation), m_iconScale, m_iconScale);
    for (vUIDockIcon* icon : m_icons)
        if (UIView* v = icon->view) v->transform = t;
}

void vUIDock::setRoom(float width) {
    if (m_room == width) return;
    m_room = width;
    setNeedsLayout();
}

CGPoint vUIDock::getDockButtonPositionOnScreen(int32_t id) {
    vUIDockIcon* icon = iconOf(id);
    if (!icon || !icon->m_view) return CGPointMake(0, 0);
    const CGRect r = icon->m_view->m_screenRect;
    return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

CGPoint vUIDock::getDockButtonPosition(int32_t id) {
    vUIDockIcon* icon = iconOf(id);
    if (!icon || !icon->m_view) return CGPointMake(0, 0);
    UIView* v = icon->m_view;
    const CGRect f = v->frame;
    CGPoint p = CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
    for (UIView* up = v->superview(); up; up = up->superview()) {
        const CGRect u = up->frame;
        p.x += u.origin.x;
        p.y += u.origin.y;
    }
    return p;
}

void vUIDock::fakeTouchDockButton(int32_t id, bool down) {
    if (vUIDockIcon* icon = iconOf(id)) icon->fakeTouch(down ? 1 : 0);
}

void vUIDock::buttonPressed(Kestrin::dNumber* id) {
    if (m_hasIconTouchedAction && m_iconTouchedReceiver) m_iconTouchedReceiver->dockButtonPressed(id);
}

void vUIDock::setNeedsLayout() {
    m_acceptInput = 0;
    UIView::setNeedsLayout();
}

void vUIDock::layoutSubviews() {
    placeAll();
}

namespace {

// What an icon shows, its button and caption as they reach past its bounds (the button above its top, the caption
// below its bottom), in its own coordinates.
CGRect IconSpan(UIView* icon) {
    float left = 0, top = 0, right = float(icon->bounds->size.width), bottom = float(icon->bounds->size.height);
    for (int32_t i = 0; i < icon->subviewCount(); ++i) {
        UIView* child = icon->subviewAt(i);
        if (!child || child->hidden) continue;
        const CGRect f = child->frame;
        left = std::min(left, float(f.origin.x));
        top = std::min(top, float(f.origin.y));
        right = std::max(right, float(f.origin.x + f.size.width));
        bottom = std::max(bottom, float(f.origin.y + f.size.height));
    }
    return CGRectMake(left, top, right - left, bottom - top);
}

// How tall an icon stands: what a quarter turn lays along the dock.
float IconHeight(UIView* icon) {
    return float(IconSpan(icon).size.height);
}

}  // namespace

// A caption wider than its button (the French "Utiliser la carte", the Spanish "Probabilidad") gets an icon as wide
// as it needs, so that it neither runs into its neighbours nor loses letters; where the dock's width, less its
// caps, cannot hold every shown icon so, the widths past the buttons' are cut back alike, and the captions that
// still do not fit are set smaller (vUIDockIcon::setWidth).
void vUIDock::fitIconWidths() {
    float buttons = 0, extra = 0;
    std::vector<std::pair<vUIDockIcon*, float>> shown;
    for (vUIDockIcon* icon : m_icons) {
        if (!icon->m_view || int(icon->m_view->hidden) != 0) continue;
        const float wanted = icon->wantedWidth();
        shown.emplace_back(icon, wanted);
        buttons += vUIDockIcon::kButtonWidth;
        extra += wanted - vUIDockIcon::kButtonWidth;
    }
    const float caps = 2 * (m_leftEndCap ? float(m_leftEndCap->bounds->size.width) : 0.0f);
    const float width = float(bounds->size.width);
    const float space = (m_room > 0 ? std::min(m_room, width) : width) - caps;
    // Too many buttons for the room: all of them smaller alike, each as wide as its caption wants, so that no
    // caption loses its end (the seven icons of a turn in jail on a display 600 wide: "Karte nutzen" was cut).
    m_iconScale = buttons > space && buttons > 0 ? std::max(0.0f, space) / (buttons + extra) : 1.0f;
    const float room = std::max(0.0f, (m_iconScale < 1.0f ? space / std::max(m_iconScale, 1e-3f) : space) - buttons);
    const float share = extra > room ? room / extra : 1.0f;
    // Icons drawn smaller keep their captions' gap as drawn, not as laid out.
    const float gap = vUIDockIcon::kCaptionGap / std::max(m_iconScale, 0.25f);
    for (auto& [icon, wanted] : shown)
        icon->setWidth(vUIDockIcon::kButtonWidth + std::floor((wanted - vUIDockIcon::kButtonWidth) * share), gap);
    if (quarterTurned()) {
        // Turned a quarter for a side seat at the table, an icon lies across the dock by its width, caption and
        // all, and along it by its height: the widest must keep within the dock's depth (its caption ran past the
        // display's edge), and the icons one after another within the room.
        float widest = 0, along = 0;
        for (auto& [icon, wanted] : shown) {
            widest = std::max(widest, float(icon->m_view->bounds->size.width));
            along += IconHeight(icon->m_view);
        }
        const float depth = float(bounds->size.height) - 2 * kTurnedMargin;
        float k = 1.0f;
        if (widest > depth && widest > 0) k = std::max(0.0f, depth) / widest;
        if (along * k > space && along > 0) k = std::max(0.0f, space) / along;
        m_iconScale = k;
    }
    applyIconTransforms();
}

float vUIDock::turnedShift(UIView* icon, UIView* caption) {
    if (std::fabs(std::sin(m_iconRotation)) < 1e-3f && std::cos(m_iconRotation) > 0) return 0;
    // Turned for another seat at the table, what an icon shows keeps its margin from the dock's long edges: upside
    // down along the display's top edge its caption's accents met the edge. The draw turns it about its centre, a
    // point (x, y) from there landing k (-sin x + cos y) down the dock.
    const CGRect span = IconSpan(icon);
    const float cx = float(icon->bounds->size.width) / 2, cy = float(icon->bounds->size.height) / 2;
    const float s = std::sin(m_iconRotation), c = std::cos(m_iconRotation), H = float(bounds->size.height);
    // How far down from the dock's middle a rectangle of the icon reaches, at its least and most.
    const auto reach = [&](const CGRect& r, float& low, float& high) {
        low = 1e9f, high = -1e9f;
        for (float x : {float(r.origin.x), float(r.origin.x + r.size.width)})
            for (float y : {float(r.origin.y), float(r.origin.y + r.size.height)}) {
                const float down = m_iconScale * (-s * (x - cx) + c * (y - cy));
                low = std::min(low, down);
                high = std::max(high, down);
            }
    };
    float low = 0, high = 0;
    reach(span, low, high);
    const float top = H / 2 + low, bottom = H / 2 + high;
    if (high - low > H - 2 * kTurnedMargin) {
        // Deeper than the dock less its margins (the button reaching above the icon, the caption below): a caption
        // facing the dock's outer edge, the display's, keeps its margin from it and the button gives way toward the
        // board, its picture drawn within a clear border of its own. Centred, the far seat's captions came within
        // 1 of the display's top edge, the top dock standing past it. Otherwise the icon stays centred, its button
        // as far past the display's edge as its caption past the board's side of the bar.
        if (caption && !caption->hidden && !quarterTurned()) {
            float captionLow = 0, captionHigh = 0;
            reach(caption->frame, captionLow, captionHigh);
            const bool facesTop = captionLow - low <= high - captionHigh;
            if (facesTop && outerEdgeOnTop()) return kTurnedMargin - (H / 2 + captionLow);
            if (!facesTop && !outerEdgeOnTop()) return H - kTurnedMargin - (H / 2 + captionHigh);
        }
        return -(low + high) / 2;
    }
    if (top < kTurnedMargin) return kTurnedMargin - top;
    if (bottom > H - kTurnedMargin) return H - kTurnedMargin - bottom;
    return 0;
}

bool vUIDock::quarterTurned() const {
    return std::fabs(std::sin(m_iconRotation)) > 0.5f;
}

void vUIDock::placeAll() {
    fitIconWidths();
    const CGRect b = bounds;
    const float W = b.size.width, H = b.size.height;
    // An icon's extent along the dock: its width, or its height where it is turned a quarter.
    const bool turned = quarterTurned();
    const auto along = [turned](UIView* v) { return turned ? IconHeight(v) : float(v->bounds->size.width); };
    float total = 0;
    for (vUIDockIcon* icon : m_icons)
        if (UIView* v = icon->m_view; v && int(v->hidden) == 0) total += along(v) * m_iconScale;
    const float left = W / 2 - total / 2;
    UIView::beginAnimations(nullptr, nullptr);
    float x = left;
    for (vUIDockIcon* icon : m_icons) {
        UIView* v = icon->m_view;
        if (!v || int(v->hidden) != 0) continue;
        const float w = along(v) * m_iconScale;
        x += w / 2;
        v->center = CGPointMake(x, H / 2 + turnedShift(v, icon->m_labelView));
        x += w / 2;
        const CGRect f = v->frame;
        v->frame = CGRectMake(roundOrigin(f.origin.x), roundOrigin(f.origin.y), f.size.width, f.size.height);
    }
    // The bar's pieces start and end on whole units: a picture is drawn from its frame's whole units on, so a fill
    // of scaled (or turned) icons ending at a fraction stopped short of a cap starting at the next unit, and the
    // board showed through the seam between them.
    const float barLeft = std::floor(left), barRight = std::ceil(W / 2 + total / 2);
    if (m_fill) {
        const float h = m_fill->frame->size.height;
        m_fill->frame = CGRectMake(barLeft, H / 2 - h / 2, barRight - barLeft, h);
    }
    if (m_leftEndCap) m_leftEndCap->center = CGPointMake(barLeft - m_leftEndCap->bounds->size.width / 2, H / 2);
    if (m_rightEndCap) m_rightEndCap->center = CGPointMake(barRight + m_rightEndCap->bounds->size.width / 2, H / 2);
    alpha = m_enabledCount == 0 ? 0.0f : 1.0f;
    UIView::commitAnimations();
    superLayoutSubviews();
}

void vUIDock::superLayoutSubviews() {
    UIView::layoutSubviews();
    m_acceptInput = 1;
}

void vUIDock::dealloc() {
    dropIcons();
    for (UIView* v :
         {static_cast<UIView*>(m_leftEndCap), static_cast<UIView*>(m_fill), static_cast<UIView*>(m_rightEndCap)})
        if (v) v->release();  // the dock's own references; the subview array's go with the base
    m_leftEndCap = nullptr;
    m_fill = nullptr;
    m_rightEndCap = nullptr;
    m_iconTouchedReceiver = nullptr;
    m_enabledCount = 0;
    UIView::dealloc();
}

// --- vUIDockTop ---

void vUIDockTop::layoutSubviews() {
    if (m_fill) m_fill->transform = CGAffineTransformMakeRotation(3.1415927f);
    if (m_leftEndCap) m_leftEndCap->transform = CGAffineTransformMake(1, 0, 0, -1, 0, 0);
    if (m_rightEndCap) m_rightEndCap->transform = CGAffineTransformMakeRotation(3.1415927f);
    placeAll();
}
