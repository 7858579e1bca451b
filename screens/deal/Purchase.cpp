/*
 * Offers a property by name, price and deed picture and posts the player's choice as one of four
 * presses. The button actions meet in answer, which drops a press while the prompt animates; the
 * back keys take their own way to the pass press. Loading sets the fixed labels and the place of
 * the window, while init fills in what belongs to one property. init neither loads nor shows, so
 * the views must be loaded before it or the null tests skip its work. The end of the scale-out
 * asks the UI manager to close the prompt.
 */
#include "screens/deal/Purchase.h"

#include <string_view>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/deal/DealScreen.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"

D_IMPLEMENT_CLASS(Purchase);
D_INSTALL_SELECTOR(Purchase, actionPass);
D_INSTALL_SELECTOR(Purchase, actionManage);
D_INSTALL_SELECTOR(Purchase, actionTrade);
D_INSTALL_SELECTOR(Purchase, actionPurchase);
D_INSTALL_SELECTOR(Purchase, animationDidStop);

namespace {

// Counted in char16_t units with the terminator, so the price line holds at most 255.
constexpr size_t kPurchaseUnits = 256;
// The platform's back keys.
constexpr int kPurchaseKeyBack = 8, kPurchaseKeyMenu = 16;

void SetPurchaseText(vUILabel* label, uint32_t id) {
    if (label) label->setText(BaseViewController::getString(id));
}

}  // namespace

// --- actions ---

Kestrin::dObject* Purchase::answer(PurchaseButtons::Button button) {
    // The button value is the index into kPresses, so the table and the enumeration must keep the
    // same order. A press during the animation is dropped, not kept for later.
    if (!m_animating) postPress(PurchaseButtons::kPresses[button]);
    return nullptr;
}

Kestrin::dObject* Purchase::actionPass(Kestrin::dArray*) {
    return answer(PurchaseButtons::Pass);
}

Kestrin::dObject* Purchase::actionManage(Kestrin::dArray*) {
    return answer(PurchaseButtons::Manage);
}

Kestrin::dObject* Purchase::actionTrade(Kestrin::dArray*) {
    return answer(PurchaseButtons::Trade);
}

Kestrin::dObject* Purchase::actionPurchase(Kestrin::dArray*) {
    return answer(PurchaseButtons::Buy);
}

Kestrin::dObject* Purchase::animationDidStop(Kestrin::dArray* arguments) {
    // The base works on a copy with the same elements, which leaves the original list intact for
    // reading the name afterwards. The release balances the allocation.
    Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
    copy->init();
    for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
    BaseViewController::animationDidStop(copy);
    copy->release();
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    // The characters are tested first because a string_view must not be built from a null pointer.
    // Ends of other blocks send no event.
    if (name && name->chars() && std::string_view(name->chars()) == "scale_anim_out" && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kPurchaseClosed, intptr_t(0));
    return nullptr;
}

void Purchase::hardwareKeyPressed(int key) {
    if (key != kPurchaseKeyBack && key != kPurchaseKeyMenu) return;
    // Once the prompt is on its way out the player's choice has been taken: a late back key would ask the pass
    // question again.
    if (isHiding()) return;
    // Posted directly and not through answer, so a back key pressed while the prompt is still
    // scaling in counts as a pass.
    postPress(PurchaseButtons::kPresses[PurchaseButtons::Pass]);
}

// --- life ---

void Purchase::postLoad() {
    BaseViewController::postLoad();
    initText();
    // Goes together with the block name that animationDidStop compares: with another animation
    // type the close event would wait for a name that does not come.
    m_animationType = kScreenAnimationScale;
    UIView* root = m_view;
    DealScreen::FitToScreen(root);
    DealScreen::CentreOnScreen(m_pWindow);
}

// These texts are the same for every property, so they are set once per load; the price line is
// left to init.
void Purchase::initText() {
    SetPurchaseText(m_pPassLabel, kPassText);
    SetPurchaseText(m_pManageLabel, kManageText);
    SetPurchaseText(m_pTradeLabel, kTradeText);
    SetPurchaseText(m_pPurchaseLabel, kPurchaseText);
    SetPurchaseText(m_pTitleLabel, kTitleText);
}

void Purchase::init(const PurchaseInit& request) {
    char16_t format[kPurchaseUnits] = {};
    char16_t name[kPurchaseUnits] = {};
    char16_t money[kPurchaseUnits] = {};
    char16_t line[kPurchaseUnits] = {};
    Utils::getString(kPriceTemplate, format, kPurchaseUnits);
    Utils::getString(request.m_uiNameId, name, kPurchaseUnits);
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, request.m_iPrice, money, kPurchaseUnits,
                               request.m_bShortMoney != 0, true);
    // The name goes in first and the price second, both already text, so the template takes two
    // string arguments. The property's name comes from its string id and so follows the language
    // of the string table.
    pellix::PxUString::_snprintf(line, kPurchaseUnits, format, name, money);
    // Closes the text even when a long name and the price fill the buffer.
    line[kPurchaseUnits - 1] = 0;
    if (m_pPriceLabel) m_pPriceLabel->setText(convertToNSString(line));
    // A deed without a picture hands null to the image view; the name and price are shown all the
    // same.
    if (m_pDeedImage) m_pDeedImage->setImage(DealScreen::BoardPicture(request.m_pDeedImage));
}

// Nothing is released here: the pointers are only forgotten, so that the null tests in the other
// methods hold once the views are gone.
void Purchase::cleanup() {
    m_pWindow = nullptr;
    m_pTitleLabel = m_pPriceLabel = nullptr;
    m_pDeedImage = nullptr;
    m_pPassButton = m_pManageButton = m_pTradeButton = m_pPurchaseButton = nullptr;
    m_pPassLabel = m_pManageLabel = m_pTradeLabel = m_pPurchaseLabel = nullptr;
}

void Purchase::postUnload() {
    // Before the base, so the outlets are already null when the views are taken down.
    cleanup();
    BaseViewController::postUnload();
}

void Purchase::dealloc() {
    cleanup();
    BaseViewController::dealloc();
}

// --- orientation ---

void Purchase::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval) {
    // The duration is ignored: the new layout is applied at once.
    changeOrientation(orientation);
}

void Purchase::showButtons(bool shown) {
    // The four cells and their bar are one dock in the window.
    UIView* cell = m_pPurchaseButton ? m_pPurchaseButton->superview() : nullptr;
    UIView* dock = cell ? cell->superview() : nullptr;
    // The dock is found by going up two levels from the buy button. If the cell sits directly in
    // the window, the second step ends at the window itself, and hiding that would take the whole
    // prompt away, so nothing is done.
    if (dock && dock != m_pWindow) dock->hidden = shown ? 0 : 1;
}

void Purchase::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    DealScreen::FitToScreen(root);
    // The root has been fitted by now; turning or centring needs the window, which is null after
    // cleanup.
    if (!m_pWindow) return;
    if (DealScreen::IsTabletopMode()) {
        DealScreen::FitToScreen(root);
        DealScreen::FaceSeat(m_pWindow, orientation);
    } else {
        DealScreen::FitToScreen(root);
        DealScreen::CentreOnScreen(m_pWindow);
        // FaceSeat turns the window at the table, so the upright layout takes that turn off again.
        m_pWindow->transform = CGAffineTransformIdentity;
    }
}

// --- the tutorial ---

CGPoint Purchase::getPurchaseButtonPosition() {
    // Gives (0, 0) once the outlets are forgotten, which a caller cannot tell from a button
    // centred at the screen's corner.
    return DealScreen::ScreenCentreOf(m_pPurchaseButton);
}

CGPoint Purchase::getPassButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pPassButton);
}

void Purchase::fakeTouchPurchaseButton(bool pressed) {
    // Changes only how the button looks: answer is not reached, so no press is posted. The caller
    // ends the touch with a second call passing false.
    DealScreen::FakeTouch(m_pPurchaseButton, pressed);
}

void Purchase::fakeTouchPassButton(bool pressed) {
    DealScreen::FakeTouch(m_pPassButton, pressed);
}
