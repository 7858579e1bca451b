/*
 * Draws the players' status: boxes with bubble, token, cash and trade and jail icons, a bar that
 * lines bubbles up on a tray with a sliding highlight, and a tabletop variant. A PlayerBox stores
 * index, token, money and elimination at any time but draws them only once its view is loaded;
 * viewDidLoad then draws whatever was stored before. The bar must be given its bubbles first and
 * then finalizeShelf, which works out the positions that later highlight moves reuse. Redraws and
 * animations are bracketed by SpecialView states 0 and -1, so a new path that sends the one must
 * also send the other. References are counted by hand: removing a view from its parent hands the
 * parent's reference to the caller.
 */
#include "screens/ingame/PlayerBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "runtime/trace/Log.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/ImageViewVariants.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(PlayerBox);
D_IMPLEMENT_CLASS(PlayerBoxTableTopController);
D_IMPLEMENT_CLASS(PlayerBoxHighlight);
D_IMPLEMENT_CLASS(PlayerBar);
D_IMPLEMENT_CLASS(PlayerBoxTableTop);
D_IMPLEMENT_CLASS(PlayerQuadContainer);
// The timer and the animation blocks below name their callbacks as strings, so a renamed method
// needs its line here and those strings changed along with it.
D_INSTALL_SELECTOR(PlayerBar, setHighlightedPlayerComplete);
D_INSTALL_SELECTOR(PlayerBox, pulseToken);
D_INSTALL_SELECTOR(PlayerBox, animationDidStop);
D_INSTALL_SELECTOR(PlayerBox, setAlphaAnimationComplete);
D_INSTALL_SELECTOR(PlayerBoxTableTop, pulseToken);

namespace {

// Gives back what the controller's initWithNibName returns, which the callers test for null.
// Without a UI manager the layout is asked for with a null bundle.
UIViewController* NameLayout(UIViewController* controller, const char* layout) {
    UIManager* manager = UIManager::getInstance();
    return controller->initWithNibName(Kestrin::dString::stringWithCString(layout),
                                       manager ? manager->getUIBundle() : nullptr);
}

// The rule pack's money short form (thousands and millions).
bool BoxShortMoney() {
    // Manager, services, content and rule set are looked up in turn; if one of them is missing the
    // answer is false and the cash is written in the long form.
    UIManager* manager = UIManager::getInstance();
    IControllerServices* services = manager ? manager->getControllerServices() : nullptr;
    ContentManager* content = ContentManager::getInstance();
    const ContentManager::Content_Rules* rules =
        services && content ? content->getRuleSet(services->getUIRuleSet()) : nullptr;
    return rules && rules->m_shortMoney;
}

// A tray picture of the UI bundle in a new image view (one reference, the bar's).
UIImageView* TrayImage(const char* name) {
    UIImageView* view = UIImageView::_alloc_impl();
    view->init();
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    Kestrin::dString* path = bundle ? bundle->pathForResource(Kestrin::dString::stringWithCString(name),
                                                              Kestrin::dString::stringWithCString("png"))
                                    : nullptr;
    // Without the picture the view is still returned, with no image and the frame it got from
    // init, so the caller has no null to handle but may get a piece without a useful width.
    if (UIImage* image = path ? UIImage::imageWithContentsOfFile(path) : nullptr) {
        view->image = image;
        const CGSize* size = image->GetSize();
        if (size) view->frame = CGRectMake(0, 0, size->width, size->height);
    }
    return view;
}

// Adds the child unless it is in the parent already; the parent takes a reference of its own.
void AddOnce(UIView* parent, UIView* child) {
    if (child && child->superview() != parent) parent->addSubview(child);
}

// Undoes both references to a view that its holder created and AddOnce put into a parent: the
// parent's, if it was ever added, and the holder's own. A tray piece of a bar that was never
// finalized has no parent, so only the second release happens. The pointer ends up null, which
// makes a second call do nothing.
template <class View>
void TakeOut(View*& view) {
    if (!view) return;
    if (view->superview()) {
        view->removeFromSuperview();
        view->release();  // the reference the removal handed over
    }
    view->release();
    view = nullptr;
}

constexpr const char* kPulseGrow = "pbtsi";
constexpr const char* kPulseShrink = "pbtso";
constexpr double kPulseInterval = 0.6;
// Growing and shrinking take 0.2 s each, so a beat lasts 0.4 s and is over before the timer's next
// tick at 0.6 s.
constexpr double kPulseHalf = 0.2;

// Compares the animation's name, the first argument, by its characters and not by pointer, since
// the name is a new string object in each block. An empty list or a first argument that is no
// string counts as no match.
bool NameIs(Kestrin::dArray* arguments, const char* expected) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    return name && name->chars() && std::string_view(name->chars()) == expected;
}

}  // namespace

// --- PlayerBox ---

Kestrin::dObject* PlayerBox::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBox");
}

// The fields get their "nothing set" values first because the setters return early on an unchanged
// value: index -1 lets player 0 through. The view does not exist while the setters run, so they
// only store; hideHighlight then asks for the view, and viewDidLoad draws the stored values in one
// go.
PlayerBox* PlayerBox::initWithIndex(uint32_t index, uint32_t token, bool eliminated) {
    UIViewController::init();
    if (!NameLayout(this, "xibPlayerBox")) return nullptr;
    m_bEliminated = false;
    m_bHighlightHidden = true;
    m_nToken = 0;
    m_nIndex = -1;
    m_nMoney = 0;
    setIndex(index);
    setToken(token);
    setEliminated(eliminated);
    hideHighlight(true);  // builds the view, so the box is complete
    return isViewLoaded() ? this : nullptr;
}

void PlayerBox::setIndex(uint32_t index) {
    if (int32_t(index) == m_nIndex) return;
    m_nIndex = int32_t(index);
    doSetIndex();
}

void PlayerBox::setToken(uint32_t token) {
    if (token == m_nToken) return;
    m_nToken = token;
    doSetToken();
}

// Going out puts up the blank bubble; coming back lets doSetIndex restore the player's colour. The
// flag has to change before that call, as doSetIndex refuses to colour an eliminated player.
// Before the view is loaded only the flag is kept, and viewDidLoad acts on it.
void PlayerBox::setEliminated(bool eliminated) {
    if (eliminated == m_bEliminated) return;
    m_bEliminated = eliminated;
    if (!isViewLoaded()) return;
    if (eliminated) {
        if (m_pBubbleImage)
            if (UIResources* resources = UIResources::resources())
                m_pBubbleImage->image = resources->getPlayerBubbleOut();
    } else {
        doSetIndex();
    }
    applyHighlight();
}

// The flag is stored before the view is asked for: that may build the view, and its viewDidLoad
// already reads the flag through applyHighlight.
void PlayerBox::hideHighlight(bool hide) {
    m_bHighlightHidden = hide;
    UIView* root = view;
    SpecialView::setSpecialViewState(0, root);
    applyHighlight();
    SpecialView::setSpecialViewState(-1, root);
}

// Two labels hold the same cash text, one for each look, and exactly one of them shows at a time.
// An eliminated player shows neither, whatever the highlight flag says; the flag is kept and
// counts again if the player comes back.
void PlayerBox::applyHighlight() {
    if (!isViewLoaded()) return;
    if (m_bEliminated) {
        if (m_pCashLabel) m_pCashLabel->hidden = 1;
        if (m_pCashLabelHiLi) m_pCashLabelHiLi->hidden = 1;
        return;
    }
    if (m_pCashLabel) m_pCashLabel->hidden = m_bHighlightHidden ? 0 : 1;
    if (m_pCashLabelHiLi) m_pCashLabelHiLi->hidden = m_bHighlightHidden ? 1 : 0;
}

// The amount is kept even without a view, for viewDidLoad to write later.
void PlayerBox::setMoney(int32_t amount) {
    m_nMoney = amount;
    UIView* root = isViewLoaded() ? m_view : nullptr;
    SpecialView::setSpecialViewState(0, root);
    doSetMoney();
    SpecialView::setSpecialViewState(-1, root);
}

void PlayerBox::setTradeIconVisible(bool visible) {
    fadeIcon(m_pTradeIcon, visible);
}

void PlayerBox::setJailIconVisible(bool visible) {
    fadeIcon(m_pJailIcon, visible);
}

// Both icons share this fade and its end callback. The block has no name because the callback
// needs none: it gives back one hold per finished fade, whichever icon it was.
void PlayerBox::fadeIcon(UIImageView* icon, bool visible) {
    UIView* root = isViewLoaded() ? m_view : nullptr;
    // Each fade holds the container live until its own end, so overlapping fades are all drawn.
    SpecialView::setSpecialViewState(0, root);
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("setAlphaAnimationComplete");
    if (icon) icon->alpha = visible ? 1.0f : 0.0f;
    UIView::commitAnimations();
}

Kestrin::dObject* PlayerBox::setAlphaAnimationComplete(Kestrin::dArray*) {
    SpecialView::setSpecialViewState(-1, isViewLoaded() ? m_view : nullptr);
    return nullptr;
}

// Starts or stops the repeating beat and holds the view live in between. The timer pointer doubles
// as the "on" flag, so switching on twice takes one hold and one timer, and switching off without
// a timer gives nothing back. Stopping ends only the ticks: a beat that is under way still shrinks
// back through animationDidStop, so the token is not left enlarged.
void PlayerBox::setPulseToken(bool on) {
    UIView* root = isViewLoaded() ? m_view : nullptr;
    if (on) {
        if (m_pPulseTimer) return;
        Kestrin::dTimer* timer =
            Kestrin::dTimer::scheduledTimerWithTimeInterval(kPulseInterval, this, "pulseToken", nullptr, true);
        m_pPulseTimer = timer ? timer->retain() : nullptr;
        SpecialView::setSpecialViewState(0, root);
        return;
    }
    if (!m_pPulseTimer) return;
    if (m_pPulseTimer->isValid()) m_pPulseTimer->invalidate();
    m_pPulseTimer->release();
    m_pPulseTimer = nullptr;
    SpecialView::setSpecialViewState(-1, root);
}

// One beat's first half: the token grows to 1.2 times its size under the name "pbtsi". m_bPulsing
// stays set until the second half has ended, so a tick that arrives during a slow beat is skipped
// instead of starting another growth on top.
Kestrin::dObject* PlayerBox::pulseToken(Kestrin::dArray*) {
    if (!isViewLoaded() || m_bPulsing) return nullptr;
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kPulseGrow), nullptr);
    UIView::setAnimationDuration(kPulseHalf);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    if (m_pTokenImage) m_pTokenImage->transform = CGAffineTransformMakeScale(1.2f, 1.2f);
    UIView::commitAnimations();
    m_bPulsing = true;
    return nullptr;
}

// Chains the two halves of a beat by name: the end of "pbtsi" starts the shrink back to scale 1,
// and the end of "pbtso" clears m_bPulsing so the next tick may start. The icon fades do not come
// here, as they name a different selector.
Kestrin::dObject* PlayerBox::animationDidStop(Kestrin::dArray* arguments) {
    if (!isViewLoaded()) return nullptr;
    if (NameIs(arguments, kPulseGrow)) {
        UIView::beginAnimations(Kestrin::dString::stringWithCString(kPulseShrink), nullptr);
        UIView::setAnimationDuration(kPulseHalf);
        UIView::setAnimationDelegate(this);
        UIView::setAnimationDidStopSelector("animationDidStop");
        if (m_pTokenImage) m_pTokenImage->transform = CGAffineTransformMakeScale(1.0f, 1.0f);
        UIView::commitAnimations();
    } else if (NameIs(arguments, kPulseShrink)) {
        m_bPulsing = false;
    }
    return nullptr;
}

// Leaves the bubble alone while no index is set (-1) or the player is eliminated, so a late
// setIndex cannot paint a colour over the blank bubble. Index 0 to 3 picks the picture from the
// array of normal bubbles; a missing picture keeps the one shown.
void PlayerBox::doSetIndex() {
    if (!isViewLoaded() || m_bEliminated || m_nIndex < 0 || !m_pBubbleImage) return;
    UIResources* resources = UIResources::resources();
    if (!resources) return;
    // Only four colours exist: a player beyond them shows the blank bubble rather than another's colour.
    if (m_nIndex > 3) {
        if (UIImage* blank = resources->getPlayerBubbleOut()) m_pBubbleImage->image = blank;
        return;
    }
    if (UIImage* bubble = resources->getPlayerBubblesNormal()[m_nIndex]) m_pBubbleImage->image = bubble;
}

// Token 0 means none chosen yet and leaves the layout's picture in place, as does a token without
// a picture.
void PlayerBox::doSetToken() {
    if (!isViewLoaded() || m_nToken == 0 || !m_pTokenImage) return;
    if (UIResources* resources = UIResources::resources())
        if (UIImage* token = resources->getTokenImageForType(0, m_nToken, 0)) m_pTokenImage->setImage(token);
}

// Formats the stored amount into a fixed buffer of 64 units, whose last one is forced to zero so
// the text ends there at the latest, and leaves the fitting to setCashText.
void PlayerBox::doSetMoney() {
    if (!isViewLoaded()) return;
    char16_t money[64] = {};
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, m_nMoney, money, 64, BoxShortMoney(),
                               true);
    money[63] = 0;
    setCashText(BaseViewController::convertToNSString_s(money));
}

// Writes the same amount again, so that the text picks up the strings and money form now in force.
void PlayerBox::retext() {
    if (!isViewLoaded()) return;
    setMoney(m_nMoney);
}

namespace {

// The width of the label's widest line as its wrap broke the text.
float WidestLine(vUILabel* label) {
    // Measures the lines in the font the label has now, so it must run after the font is set and
    // the text wrapped. lineEnd is taken as the last character's index, and spaces at the end are
    // dropped before measuring: a line "12 " from 0 to 2 is measured as "12". A line of spaces
    // alone is skipped, and without text or font the width is 0.
    Kestrin::dString* text = label->text;
    UIFont* font = label->_get_font();
    const char* s = text ? text->chars() : nullptr;
    if (!s || !font) return 0;
    const int n = int(std::strlen(s));
    float widest = 0;
    for (int k = 0; k < label->getNumLines() && k < label->maxLines(); ++k) {
        const int a = std::max(0, label->lineStart(k));
        int z = std::min(n - 1, label->lineEnd(k));
        while (z >= a && s[z] == ' ') --z;
        if (z < a) continue;
        const std::string line(s + a, s + z + 1);
        widest = std::max(widest, float(font->getStringWidth(line.c_str())));
    }
    return widest;
}

}  // namespace

// Tries sizes from the layout's downwards in steps of one and stops at the first where no word is
// split, the wrapped text is no higher than the label and no line is wider than the room. If none
// passes, the text stays at the last size tried. The two cash labels are fitted separately, each
// to its own bounds.
void PlayerBox::setCashText(Kestrin::dString* text) {
    constexpr float kSmallest = 10;
    Kestrin::dString* family = Kestrin::dString::stringWithCString("Quorvane Sans");
    UIFont* layoutFont = UIFont::fontWithName(family, m_fCashFontSize, 400);
    const float reserve = layoutFont ? float(layoutFont->getStringWidth("...")) : 0;
    for (vUILabel* label : {m_pCashLabel, m_pCashLabelHiLi}) {
        if (!label) continue;
        const CGRect b = label->bounds;
        // The lines take no more than they may at the layout's size (the label's width less the "..." its wrap
        // keeps free), also when they are set smaller: a label wider than its text's room by that much keeps the
        // text in the room about its middle.
        const float room = float(b.size.width) - reserve;
        for (float size = m_fCashFontSize; size >= kSmallest; --size) {
            // The fonts come in whole sizes below 13, a request there giving the next size up: the size drawn is
            // the one asked for.
            const float asked = size < 13.0f ? size - 1.0f : size;
            if (UIFont* font = UIFont::fontWithName(family, asked, 400)) label->_set_font(font);
            label->setText(text);
            label->crudeWordWrap();
            if (!label->textExtent().splitWord && label->getTextHeight() <= float(b.size.height) &&
                WidestLine(label) <= room)
                break;
        }
    }
}

// Catches up on everything set before the view existed; each of these calls returned early until
// now. The blank bubble is set here as well, because doSetIndex skips eliminated players. Both
// icons start transparent, so a later fade to 1 is what brings them in.
void PlayerBox::viewDidLoad() {
    UIViewController::viewDidLoad();
    doSetIndex();
    doSetToken();
    doSetMoney();
    applyHighlight();
    if (m_bEliminated && m_pBubbleImage)
        if (UIResources* resources = UIResources::resources()) m_pBubbleImage->image = resources->getPlayerBubbleOut();
    if (m_pTradeIcon) m_pTradeIcon->alpha = 0.0f;
    if (m_pJailIcon) m_pJailIcon->alpha = 0.0f;
}

namespace {

// The new label is retained before the old one is released: if both are the same object, the other
// order could free it in between.
void Retain(vUILabel*& field, vUILabel* label) {
    if (label) label->retain();
    if (field) field->release();
    field = label;
}

}  // namespace

void PlayerBox::_set_moneyLabel(vUILabel* label) {
    Retain(m_pMoneyLabelProperty, label);
}

void PlayerBox::_set_moneyLabelHiLi(vUILabel* label) {
    Retain(m_pMoneyLabelHiLiProperty, label);
}

// The two label properties own a reference and go through their setters; the outlets own none and
// are just cleared. The timer repeats and calls this object, so it is invalidated before the base
// class tears down, not merely released.
void PlayerBox::dealloc() {
    _set_moneyLabel(nullptr);
    _set_moneyLabelHiLi(nullptr);
    m_pBubbleImage = m_pJailIcon = m_pTradeIcon = nullptr;
    m_pTokenImage = nullptr;
    m_pCashLabel = m_pCashLabelHiLi = nullptr;
    if (m_pPulseTimer) {
        if (m_pPulseTimer->isValid()) m_pPulseTimer->invalidate();
        m_pPulseTimer->release();
        m_pPulseTimer = nullptr;
    }
    UIViewController::dealloc();
}

// --- PlayerBoxTableTopController ---

Kestrin::dObject* PlayerBoxTableTopController::init() {
    UIViewController::init();
    m_fCashFontSize = 20;
    if (!NameLayout(this, "xibPlayerBoxTableTop")) return nullptr;
    m_bEliminated = false;
    m_nToken = 0;
    m_nIndex = -1;
    m_bHighlightHidden = false;
    setEliminated(false);
    UIView* built = view;  // built at once
    return built ? this : nullptr;
}

void PlayerBoxTableTopController::viewDidLoad() {
    PlayerBox::viewDidLoad();
    showNextLabel(false);
}

// The base call comes first as it builds the view if need be, and the two tray pictures are set
// only with the layout. They then swap just like the two cash labels: the lit one shows when the
// highlight does.
void PlayerBoxTableTopController::hideHighlight(bool hide) {
    PlayerBox::hideHighlight(hide);
    if (m_pTrayImageHiLi) m_pTrayImageHiLi->hidden = hide ? 1 : 0;
    if (m_pTrayImage) m_pTrayImage->hidden = hide ? 0 : 1;
}

// The caption is read from the strings each time, so it is in the current language when it
// appears.
void PlayerBoxTableTopController::showNextLabel(bool show) {
    if (!m_pNextLabel) return;
    setNextCaption();
    m_pNextLabel->hidden = show ? 0 : 1;
}

void PlayerBoxTableTopController::retext() {
    PlayerBox::retext();
    if (m_pNextLabel) setNextCaption();
}

void PlayerBoxTableTopController::setNextCaption() {
    // The caption takes no arguments: it is copied, never used as a format, so a "%s" in a translation shows as
    // it stands instead of reading an argument that is not there.
    char16_t caption[32] = {};
    const char16_t* text = nullptr;
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        if (pellix::PxDictionary* strings = resources->getStrings()) text = strings->getString(0x5C137DED);
    if (text) pellix::PxUString::strncpy(caption, text, 32);
    m_pNextLabel->setText(BaseViewController::convertToNSString_s(caption));
    // Beside the puck there is room for one short word: a longer one in some languages ("PROSSIMO", "SIGUIENTE") is
    // set smaller rather than cut, within the label's frame, which ends short of the display's edge (the layout's
    // moves).
    m_pNextLabel->fitOneLine(kSmallestNextCaption);
}

Kestrin::dObject* PlayerBoxHighlight::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBoxHighlight");
}

// --- PlayerBar ---

Kestrin::dObject* PlayerBar::init() {
    UIView::init();
    _myInit();
    return this;
}

UIView* PlayerBar::initWithCoder(NSCoder* coder) {
    if (!UIView::initWithCoder(coder)) return nullptr;
    _myInit();
    return this;
}

// Shared by both ways of creating the bar; an existing container marks it as done, so a second
// call does not create the pieces again. Nothing is added to the bar yet: finalizeShelf does that
// once the bubbles are known. The highlight's view is built here because the later methods use it
// only if it is already loaded.
void PlayerBar::_myInit() {
    if (m_pContainer) return;
    m_nBubbleCount = 0;
    m_nHighlightedPlayer = 0;
    m_bFinalized = false;
    m_nFirstPlayerX = m_nHighlightOffset = m_nPlayerWidth = 0;
    const CGRect own = frame;
    m_pContainer = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, own.size.width, own.size.height));
    m_pHighlight = PlayerBoxHighlight::_alloc_impl();
    if (!m_pHighlight->init()) {
        m_pHighlight->release();
        m_pHighlight = nullptr;
    } else {
        UIView* built = m_pHighlight->view;  // built at once
        (void)built;
    }
    m_pTrayLeft = TrayImage("playersTray_left");
    m_pTrayRight = TrayImage("playersTray_right");
    m_pTrayFill = TrayImage("playersTray_fill");
}

// The order of the calls is the order on the shelf: the first bubble added stands for player 0.
// The bar takes no reference here, so the caller must keep the view alive until finalizeShelf puts
// it in the container.
void PlayerBar::addBubble(UIView* bubble) {
    if (!bubble) return;
    if (m_nBubbleCount >= kMaxBubbles) {
        Qel::Log::Error("screens: the player bar holds %u bubbles; one more is ignored", kMaxBubbles);
        return;
    }
    m_aBubbles[m_nBubbleCount++] = bubble;
}

// Empties only the list. Views already placed stay in the container, and the tray keeps its size
// until finalizeShelf runs with new bubbles.
void PlayerBar::clearBubbles() {
    for (UIView*& bubble : m_aBubbles) bubble = nullptr;
    m_nBubbleCount = 0;
}

float PlayerBar::RoundGap(float gap) {
    // Half a point goes away from zero, less than half towards it: 220.5 gives 221, 220.4 gives 220, -0.5 -1.
    return std::round(gap);
}

// Sizes the tray to its bubbles and centres it in the bar. Example: a bar 1024 wide, end pieces of
// 20 and 30 and three bubbles of 100 give a first player at 30, a total of 2 * 30 + 300 = 360 and
// a container at (1024 - 360) / 2 = 332. Without bubbles it returns at once, which also keeps the
// average below from dividing by zero. It may run again: the pieces are moved and not added twice.
void PlayerBar::finalizeShelf() {
    if (m_nBubbleCount == 0 || !m_pContainer) return;
    const CGRect own = frame;
    const int B = int(own.size.width);
    const int L = int(static_cast<CGRect>(m_pTrayLeft->frame).size.width);
    const int R = int(static_cast<CGRect>(m_pTrayRight->frame).size.width);
    const int d = R - L;
    // The wider end piece sets the margin on both sides, so the bubbles stay centred although the
    // two ends differ.
    m_nFirstPlayerX = d > 0 ? R : L;
    int T = 2 * m_nFirstPlayerX;
    uint32_t widths = 0;
    for (uint32_t i = 0; i < m_nBubbleCount; ++i) {
        const int w = int(static_cast<CGRect>(m_aBubbles[i]->bounds).size.width);
        T += w;
        widths += uint32_t(w);
    }
    // Every player gets the same width, the average in whole points: bubbles of 100, 101 and 101
    // are all set to 100, and the two points left over stay at the right.
    m_nPlayerWidth = int32_t(widths / m_nBubbleCount);
    UIView* highlight = m_pHighlight && m_pHighlight->isViewLoaded() ? m_pHighlight->m_view : nullptr;
    const CGRect lit = highlight ? static_cast<CGRect>(highlight->frame) : CGRectMake(0, 0, 0, 0);
    // Centres the highlight on a bubble; it is negative when the highlight is the wider one: 100
    // against 110 gives -5.
    m_nHighlightOffset = (m_nPlayerWidth - int(lit.size.width)) >> 1;
    const float x = RoundGap(float(B - T) / 2);
    m_pContainer->frame = CGRectMake(x, 0, float(T), own.size.height);
    AddOnce(this, m_pContainer);
    const auto place = [this](UIImageView* piece, float px, float width) {
        const CGRect f = piece->frame;
        piece->frame = CGRectMake(px, 0, width, f.size.height);
        AddOnce(m_pContainer, piece);
    };
    // A narrower left piece moves in to touch the fill: with ends of 20 and 30 it lies at 10 and
    // ends at 30, where the fill begins. The right piece starts where the fill ends, at 330 of
    // 360.
    place(m_pTrayLeft, float(d > 0 ? d : 0), float(L));
    place(m_pTrayFill, float(m_nFirstPlayerX), float(T - 2 * m_nFirstPlayerX));
    place(m_pTrayRight, float(T - m_nFirstPlayerX), float(R));
    // Added after the tray pieces and before the bubbles, so on the first run it comes between
    // them in the order of subviews. Its place follows the player last set, even if that was
    // before the shelf was laid out.
    if (highlight) {
        AddOnce(m_pContainer, highlight);
        highlight->frame =
            CGRectMake(float(m_nFirstPlayerX + m_nHighlightedPlayer * m_nPlayerWidth + m_nHighlightOffset), 0,
                       lit.size.width, lit.size.height);
    }
    for (uint32_t i = 0; i < m_nBubbleCount; ++i) {
        UIView* bubble = m_aBubbles[i];
        const CGRect f = bubble->frame;
        bubble->frame =
            CGRectMake(float(m_nFirstPlayerX + m_nPlayerWidth * int32_t(i)), 0, float(m_nPlayerWidth), f.size.height);
        AddOnce(m_pContainer, bubble);
    }
    m_bFinalized = true;
}

// Slides the highlight in 0.25 s to the place finalizeShelf would give it: with a first player at
// 30, a width of 100 and an offset of -5, player 2 is at 30 + 200 - 5 = 225. The same player again
// returns before the hold is taken, so no animation end is owed. The hold goes to the bar's parent
// and comes back in setHighlightedPlayerComplete, which looks up the parent anew.
void PlayerBar::setHighlightedPlayer(uint32_t player) {
    if (int32_t(player) == m_nHighlightedPlayer) return;
    UIView* parent = superview();
    SpecialView::setSpecialViewState(0, parent);
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("setHighlightedPlayerComplete");
    UIView::setAnimationDuration(0.25);
    if (m_pHighlight && m_pHighlight->isViewLoaded()) {
        UIView* highlight = m_pHighlight->m_view;
        CGRect f = highlight->frame;
        f.origin.x = float(m_nFirstPlayerX + int32_t(player) * m_nPlayerWidth + m_nHighlightOffset);
        f.origin.y = 0;
        highlight->frame = f;
    }
    UIView::commitAnimations();
    m_nHighlightedPlayer = int32_t(player);
}

Kestrin::dObject* PlayerBar::setHighlightedPlayerComplete(Kestrin::dArray*) {
    SpecialView::setSpecialViewState(-1, superview());
    return nullptr;
}

// The highlight's view has two references, the container's and its controller's: the first is
// released after the removal, the second goes with _set_view(nullptr). The pieces leave the
// container before it is released itself. The bubbles belong to others and are only forgotten.
void PlayerBar::dealloc() {
    if (m_pHighlight) {
        if (m_pHighlight->isViewLoaded()) {
            UIView* highlight = m_pHighlight->m_view;
            if (highlight->superview()) {
                highlight->removeFromSuperview();
                highlight->release();
            }
            m_pHighlight->_set_view(nullptr);
        }
        m_pHighlight->release();
        m_pHighlight = nullptr;
    }
    TakeOut(m_pTrayLeft);
    TakeOut(m_pTrayRight);
    TakeOut(m_pTrayFill);
    UIView* container = m_pContainer;
    m_pContainer = nullptr;
    TakeOut(container);
    for (UIView*& bubble : m_aBubbles) bubble = nullptr;
    m_nBubbleCount = 0;
    UIView::dealloc();
}

// --- PlayerBoxTableTop ---

Kestrin::dObject* PlayerBoxTableTop::init() {
    UIView::init();
    doInit();
    return this;
}

UIView* PlayerBoxTableTop::initWithFrame(const CGRect& frame) {
    if (!UIView::initWithFrame(frame)) return nullptr;
    doInit();
    return this;
}

UIView* PlayerBoxTableTop::initWithCoder(NSCoder* coder) {
    if (!UIView::initWithCoder(coder)) return nullptr;
    doInit();
    return this;
}

// Runs once, however the view was created. If the controller cannot be set up the pointer stays
// null and the view remains an empty one, which is why the methods below test it. The box takes
// this view's size but keeps the origin its layout gave it.
void PlayerBoxTableTop::doInit() {
    if (m_pController) return;
    m_contentMode = UIViewContentModeBottom;
    m_pController = PlayerBoxTableTopController::_alloc_impl();
    if (!m_pController->init()) {
        m_pController->release();
        m_pController = nullptr;
        return;
    }
    // The controller's reference is the view's only one; the dealloc below takes it back out before the
    // controller lets go of it.
    UIView* box = m_pController->m_view;
    addSubviewNoRetain(box);
    CGRect f = box->frame;
    const CGRect own = frame;
    f.size = own.size;
    box->frame = f;
}

void PlayerBoxTableTop::dealloc() {
    if (m_pController) {
        if (m_pController->isViewLoaded()) {
            UIView* box = m_pController->m_view;
            if (box->superview()) box->removeFromSuperview();  // hands back the one shared reference
            // Drops that one reference through the controller. There is no release after the
            // removal, unlike in PlayerBar::dealloc, because addSubviewNoRetain added none.
            m_pController->_set_view(nullptr);
        }
        m_pController->release();
        m_pController = nullptr;
    }
    UIView::dealloc();
}

// This and the following setters pass straight to the controller, which keeps the state; without
// one the call is dropped and not remembered.
void PlayerBoxTableTop::setIndex(uint32_t index) {
    if (m_pController) m_pController->setIndex(index);
}
void PlayerBoxTableTop::setToken(uint32_t token) {
    if (m_pController) m_pController->setToken(token);
}
void PlayerBoxTableTop::setEliminated(bool eliminated) {
    if (m_pController) m_pController->setEliminated(eliminated);
}
void PlayerBoxTableTop::setTradeIconVisible(bool visible) {
    if (m_pController) m_pController->setTradeIconVisible(visible);
}
void PlayerBoxTableTop::setJailIconVisible(bool visible) {
    if (m_pController) m_pController->setJailIconVisible(visible);
}
void PlayerBoxTableTop::setPulseToken(bool on) {
    if (m_pController) m_pController->setPulseToken(on);
}
void PlayerBoxTableTop::setMoney(int32_t amount) {
    if (m_pController) m_pController->setMoney(amount);
}
void PlayerBoxTableTop::hideHighlight(bool hide) {
    if (m_pController) m_pController->hideHighlight(hide);
}
void PlayerBoxTableTop::showNextLabel(bool show) {
    if (m_pController) m_pController->showNextLabel(show);
}
void PlayerBoxTableTop::retext() {
    if (m_pController) m_pController->retext();
}

// Plays a single beat on the controller's token; the argument is not passed on because
// PlayerBox::pulseToken does not read it. The repeating timer from setPulseToken calls the
// controller directly and not this method.
Kestrin::dObject* PlayerBoxTableTop::pulseToken(Kestrin::dArray*) {
    if (m_pController) m_pController->pulseToken(nullptr);
    return nullptr;
}

// --- PlayerQuadContainer ---

void PlayerQuadContainer::_set_playerBox(PlayerBox* box) {
    if (box) box->retain();
    if (m_pPlayerBoxProperty) m_pPlayerBoxProperty->release();
    m_pPlayerBoxProperty = box;
}

// Swaps the box shown here; null just takes the old one out. Asking the new box for its view
// builds it if needed, and the layout pass requested at the end aligns it.
void PlayerQuadContainer::setPlayerBox(PlayerBox* box) {
    if (m_pBox) {
        // The old view is removed only while it is still a child of this container: if it has
        // since been put elsewhere, that parent holds the reference and it must stay there.
        if (UIView* old = m_pBox->m_view; old && old->superview() == this) {
            old->removeFromSuperview();
            old->release();  // the reference the subview list handed over
        }
        m_pBox->release();
        m_pBox = nullptr;
    }
    if (!box) return;
    box->retain();
    m_pBox = box;
    if (UIView* view = box->view) addSubview(view);
    setNeedsLayout();
}

// Turns a content mode into a column and a row, each 0 for the left or top, 1 for the middle and 2
// for the right or bottom.
PlayerQuadContainer::Alignment PlayerQuadContainer::uiViewContentModeToContentAlignment(int32_t mode) {
    switch (mode) {
        case UIViewContentModeCenter:
            return {1, 1};
        case UIViewContentModeTop:
            return {1, 0};
        case UIViewContentModeBottom:
            return {1, 2};
        case UIViewContentModeLeft:
            return {0, 1};
        case UIViewContentModeRight:
            return {2, 1};
        case UIViewContentModeTopRight:
            return {2, 0};
        case UIViewContentModeBottomLeft:
            return {0, 2};
        case UIViewContentModeBottomRight:
            return {2, 2};
        default:  // the scaling modes, top left, and anything else
            return {0, 0};
    }
}

// Moves the box's view by the container's own content mode and never resizes it. Example: a view
// of 80 by 40 in a container of 200 by 100 with the bottom mode, {1, 2}, goes to x = (200 - 80) /
// 2 = 60 and y = 100 - 40 = 60. A view larger than the container gets a negative origin unless it
// is aligned left or top.
void PlayerQuadContainer::layoutSubviews() {
    if (UIView* view = m_pBox ? m_pBox->m_view : nullptr) {
        const Alignment a = uiViewContentModeToContentAlignment(m_contentMode);
        const CGRect own = frame;
        CGRect placed = view->frame;
        const float W = own.size.width, H = own.size.height, w = placed.size.width, h = placed.size.height;
        placed.origin.x = a.horizontal == 0 ? 0 : a.horizontal == 1 ? (W - w) / 2 : W - w;
        placed.origin.y = a.vertical == 0 ? 0 : a.vertical == 1 ? (H - h) / 2 : H - h;
        view->frame = placed;
    }
    UIImageView::layoutSubviews();
}

void PlayerQuadContainer::dealloc() {
    if (m_pBox) m_pBox->release();
    m_pBox = nullptr;
    _set_playerBox(nullptr);
    UIImageView::dealloc();
}
