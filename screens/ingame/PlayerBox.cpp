#include "screens/ingame/PlayerBox.h"

#include <cmath>

#include "app/content/ContentManager.h"
#include "app/util/Utils.h"
#include "engine/core/PxResourceManager.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/ImageViewVariants.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(PlayerBox);
D_IMPLEMENT_CLASS(PlayerBoxTableTopController);
D_IMPLEMENT_CLASS(PlayerBoxHighlight);
D_IMPLEMENT_CLASS(PlayerBar);
D_IMPLEMENT_CLASS(PlayerBoxTableTop);
D_INSTALL_SELECTOR(PlayerBar, setHighlightedPlayerComplete);

namespace {

UIViewController* NameLayout(UIViewController* controller, const char* layout) {
    UIManager* manager = UIManager::getInstance();
    return controller->initWithNibName(Kestrin::dString::stringWithCString(layout),
                                       manager ? manager->getUIBundle() : nullptr);
}

// The rule pack's money short form (thousands and millions).
bool BoxShortMoney() {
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

}  // namespace

// --- PlayerBox ---

Kestrin::dObject* PlayerBox::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBox");
}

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

void PlayerBox::hideHighlight(bool hide) {
    m_bHighlightHidden = hide;
    UIView* root = view;
    SpecialView::setSpecialViewState(0, root);
    applyHighlight();
    SpecialView::setSpecialViewState(-1, root);
}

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

void PlayerBox::setMoney(int32_t amount) {
    m_nMoney = amount;
    UIView* root = isViewLoaded() ? m_view : nullptr;
    SpecialView::setSpecialViewState(0, root);
    doSetMoney();
    SpecialView::setSpecialViewState(-1, root);
}

void PlayerBox::doSetIndex() {
    if (!isViewLoaded() || m_bEliminated || m_nIndex < 0 || m_nIndex > 3 || !m_pBubbleImage) return;
    if (UIResources* resources = UIResources::resources())
        if (UIImage* bubble = resources->getPlayerBubblesNormal()[m_nIndex]) m_pBubbleImage->image = bubble;
}

void PlayerBox::doSetToken() {
    if (!isViewLoaded() || m_nToken == 0 || !m_pTokenImage) return;
    if (UIResources* resources = UIResources::resources())
        if (UIImage* token = resources->getTokenImageForType(0, m_nToken, 0)) m_pTokenImage->image = token;
}

void PlayerBox::doSetMoney() {
    if (!isViewLoaded()) return;
    char16_t money[64] = {};
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, m_nMoney, money, 64, BoxShortMoney(),
                               true);
    money[63] = 0;
    for (vUILabel* label : {m_pCashLabel, m_pCashLabelHiLi})
        if (label) label->setText(BaseViewController::convertToNSString_s(money));
}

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

void PlayerBox::dealloc() {
    m_pBubbleImage = m_pJailIcon = m_pTradeIcon = nullptr;
    m_pTokenImage = nullptr;
    m_pCashLabel = m_pCashLabelHiLi = nullptr;
    UIViewController::dealloc();
}

Kestrin::dObject* PlayerBoxTableTopController::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBoxTableTop");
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

void PlayerBar::addBubble(UIView* bubble) {
    if (!bubble || m_nBubbleCount >= kMaxBubbles) return;
    m_aBubbles[m_nBubbleCount++] = bubble;
}

void PlayerBar::finalizeShelf() {
    if (m_nBubbleCount == 0 || !m_pContainer) return;
    const CGRect own = frame;
    const int B = int(own.size.width);
    const int L = int(static_cast<CGRect>(m_pTrayLeft->frame).size.width);
    const int R = int(static_cast<CGRect>(m_pTrayRight->frame).size.width);
    const int d = R - L;
    m_nFirstPlayerX = d > 0 ? R : L;
    int T = 2 * m_nFirstPlayerX;
    uint32_t widths = 0;
    for (uint32_t i = 0; i < m_nBubbleCount; ++i) {
        const int w = int(static_cast<CGRect>(m_aBubbles[i]->bounds).size.width);
        T += w;
        widths += uint32_t(w);
    }
    m_nPlayerWidth = int32_t(widths / m_nBubbleCount);
    UIView* highlight = m_pHighlight && m_pHighlight->isViewLoaded() ? m_pHighlight->m_view : nullptr;
    const CGRect lit = highlight ? static_cast<CGRect>(highlight->frame) : CGRectMake(0, 0, 0, 0);
    m_nHighlightOffset = (m_nPlayerWidth - int(lit.size.width)) >> 1;
    const float gap = float(B - T) / 2;
    const float x = gap >= 0.5f ? std::ceil(gap) : std::floor(gap);
    m_pContainer->frame = CGRectMake(x, 0, float(T), own.size.height);
    AddOnce(this, m_pContainer);
    const auto place = [this](UIImageView* piece, float px, float width) {
        const CGRect f = piece->frame;
        piece->frame = CGRectMake(px, 0, width, f.size.height);
        AddOnce(m_pContainer, piece);
    };
    place(m_pTrayLeft, float(d > 0 ? d : 0), float(L));
    place(m_pTrayFill, float(m_nFirstPlayerX), float(T - 2 * m_nFirstPlayerX));
    place(m_pTrayRight, float(T - m_nFirstPlayerX), float(R));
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
