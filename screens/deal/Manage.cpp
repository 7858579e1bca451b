/*
 * Fills a card with one property's figures and reports what the player pressed. Each showing
 * enters through init, which loads the views when needed, sets the mortgage state, picks the
 * controls the player may use, formats the lines and calls show last. Presses are only posted; the
 * mortgage state changes when setMortgaged is called. When the scale-out block ends,
 * animationDidStop sends the closing events. Outlets are set to null without a release, whereas
 * the mortgage icon is a reference of the card's own that cleanup gives back.
 */
#include "screens/deal/Manage.h"

#include <string_view>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/IMainViewController.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIResources.h"
#include "screens/deal/DealScreen.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(Manage);
D_INSTALL_SELECTOR(Manage, actionBack);
D_INSTALL_SELECTOR(Manage, actionMortgage);
D_INSTALL_SELECTOR(Manage, animationDidStop);

namespace {

// Size of the text buffers in char16_t units, terminator included, so a finished line holds at
// most 255 units.
constexpr size_t kManageUnits = 256;
constexpr int kManageKeyBack = 8, kManageKeyMenu = 16;
// Bound for the owner index in init: 0 to 3 pass.
constexpr int kManagePlayers = 4;

// An outlet the layout does not fill, or one already forgotten, is passed over, so callers need no
// test of their own.
void SetManageText(vUILabel* label, Kestrin::dString* text) {
    if (label) label->setText(text);
}

void ShowManageView(UIView* view, bool shown) {
    if (view) view->hidden = shown ? 0 : 1;
}

// The template of the id formatted with the money text of the amount.
Kestrin::dString* ManageMoneyLine(uint32_t id, int32_t amount, bool shortMoney) {
    char16_t format[kManageUnits] = {};
    char16_t money[kManageUnits] = {};
    char16_t line[kManageUnits] = {};
    Utils::getString(id, format, kManageUnits);
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, amount, money, kManageUnits, shortMoney,
                               true);
    // The amount is already text here, in the short or long money form, so the template takes one
    // string argument and no number.
    pellix::PxUString::_snprintf(line, kManageUnits, format, money);
    // Ends the text even when the formatted line fills the whole buffer.
    line[kManageUnits - 1] = 0;
    return BaseViewController::convertToNSString_s(line);
}

// The template of a count: the singular form when one is asked for and the table has it, else the plural.
void GetCountedTemplate(uint32_t singular, uint32_t plural, char16_t (&format)[kManageUnits]) {
    // The reset makes the emptiness test below mean "nothing fetched". init uses one buffer for
    // the landed line and then the house rent line: without the reset the landed template would
    // still be there, and a rent line without a singular id would be formatted with it.
    format[0] = 0;
    if (singular) Utils::getString(singular, format, kManageUnits);
    if (!format[0]) Utils::getString(plural, format, kManageUnits);
}

}  // namespace

// --- actions ---

Kestrin::dObject* Manage::actionBack(Kestrin::dArray*) {
    if (!m_animating) postPress(ManageButtons::kPresses[ManageButtons::Close]);
    return nullptr;
}

Kestrin::dObject* Manage::actionMortgage(Kestrin::dArray*) {
    // Neither the flag nor the label is flipped here. They follow when setMortgaged brings the new
    // state, so the card does not show a change before the game has made it.
    if (!m_animating) postPress(ManageButtons::kPresses[ManageButtons::Mortgage]);
    return nullptr;
}

void Manage::hardwareKeyPressed(int key) {
    // Both keys post the same press as the back button, so whoever receives it handles one case.
    if (key == kManageKeyBack || key == kManageKeyMenu) postPress(ManageButtons::kPresses[ManageButtons::Close]);
}

Kestrin::dObject* Manage::animationDidStop(Kestrin::dArray* arguments) {
    // The base gets its own list, so whatever it does to it, the block's name can still be read
    // from the original below. The copy shares the elements, and null arguments give the base an
    // empty list.
    Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
    copy->init();
    for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
    BaseViewController::animationDidStop(copy);
    copy->release();
    // The ends of other blocks, such as the scale-in, go no further than the base. Each receiver
    // is tested by itself, so a missing one does not hold back the events for the other.
    if (DealScreen::BlockName(arguments) == "scale_anim_out") {
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventManageShown, intptr_t(0));
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kManageClosed, intptr_t(0));
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventManageTutorial, intptr_t(0));
    }
    return nullptr;
}

// --- life ---

void Manage::postLoad() {
    BaseViewController::postLoad();
    // Only a starting value: init loads the views first and calls setMortgaged afterwards. In the
    // reverse order this line would wipe out the requested state. The mortgage label gets its text
    // there too, which is why it is not set here.
    m_bMortgaged = false;
    SetManageText(m_pBackLabel, getString(kBackText));
    SetManageText(m_pCentreBackLabel, getString(kBackText));
    SetManageText(m_pTitleLabel, getString(kTitleText));
    // postLoad runs again on every load; the icon of the last one goes first.
    cleanup();
    m_pMortgageIcon = DealScreen::RetainedLocalizedImage("icon_mortgage");
    // The same icon goes in for all four states, so the button looks alike whether pressed,
    // disabled or selected.
    if (m_pMortgageButton)
        for (UIControlState state :
             {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal})
            m_pMortgageButton->setImage(m_pMortgageIcon, state);
    // animationDidStop waits for the scale-out block by its name, so a different animation type
    // needs a matching name there or the closing events are not sent.
    m_animationType = kScreenAnimationScale;
    DealScreen::FitToScreen(m_view);
    DealScreen::CentreOnScreen(m_pWindow);
}

// Runs from postLoad, postUnload and dealloc, so it may run twice in a row; clearing the pointer
// keeps the icon from being released a second time.
void Manage::cleanup() {
    if (m_pMortgageIcon) m_pMortgageIcon->release();
    m_pMortgageIcon = nullptr;
}

// The other methods test these pointers before use, so after an unload they do nothing instead of
// touching freed views. A new outlet needs its place here.
void Manage::forgetOutlets() {
    m_pWindow = m_pBackGroup = m_pCentreBackGroup = nullptr;
    m_pTitleLabel = m_pOwnerHeading = nullptr;
    m_pLandedLabel = m_pRentLabel = m_pIncomeLabel = m_pInvestedLabel = m_pGroupIncomeLabel = m_pGroupInvestedLabel =
        nullptr;
    m_pBackLabel = m_pCentreBackLabel = m_pMortgageLabel = nullptr;
    m_pDeedImage = m_pOwnerToken = nullptr;
    m_pOwnerBadge = nullptr;
    m_pBackButton = m_pCentreBackButton = m_pMortgageButton = nullptr;
}

void Manage::postUnload() {
    // Icon and outlets go before the base takes the views down, so no pointer outlives the view it
    // names.
    cleanup();
    forgetOutlets();
    BaseViewController::postUnload();
}

void Manage::dealloc() {
    cleanup();
    forgetOutlets();
    BaseViewController::dealloc();
}

// --- the card ---

void Manage::setMortgaged(bool mortgaged) {
    // Changes the flag and the label only. Whether the button is visible and enabled stays as init
    // decided.
    m_bMortgaged = mortgaged;
    SetManageText(m_pMortgageLabel, getString(mortgaged ? kPayBackText : kMortgageText));
}

void Manage::init(const ManageInit& request) {
    // A card made at start-up has its views built but not yet in the main view: loading puts them there, or
    // the first card of a game would never be drawn nor touched.
    UIView* root = isViewLoaded() ? m_view : nullptr;
    // One of three conditions is enough to load: views not loaded, no root, or a root the main
    // view does not hold. Without a main view controller the last is skipped. This has to come
    // first, since the outlets used below are filled by loading.
    if (!m_viewsLoaded || !root || (m_mainViewController && !m_mainViewController->HasChild(root))) loadViews();
    setMortgaged(request.m_bMortgaged != 0);

    const bool owned = request.m_bUnowned == 0;
    // Decides the dock: the mortgage controls with the back button beside them, or the centred
    // back button alone. An owned property with m_bMayManage at 0 gets the latter, so exactly one
    // of the two back groups is shown.
    const bool mayChange = owned && request.m_bMayManage != 0;
    ShowManageView(m_pMortgageLabel, mayChange);
    ShowManageView(m_pMortgageButton, mayChange);
    if (m_pMortgageButton) m_pMortgageButton->m_enabled = mayChange ? 1 : 0;
    ShowManageView(m_pBackGroup, mayChange);
    ShowManageView(m_pCentreBackGroup, !mayChange);

    // The owner's plate is one of four: an owner outside them has neither plate nor token.
    const bool ownerKnown = owned && request.m_iOwner >= 0 && request.m_iOwner < kManagePlayers;
    // An owner of 4 on an owned property is logged and loses plate and token, but the figures
    // below are still shown. An unowned property is not logged.
    if (owned && !ownerKnown) Qel::Log::Note("manage: owner %d is no player; no owner shown", request.m_iOwner);
    ShowManageView(m_pOwnerBadge, ownerKnown);
    ShowManageView(m_pOwnerToken, ownerKnown);
    // The owner is used as an index into the plates, so this block must stay behind the range
    // test.
    if (ownerKnown) {
        UIResources* resources = UIResources::resources();
        UIImage* const* plates = resources ? resources->getPlayerTabletop() : nullptr;
        if (m_pOwnerBadge) m_pOwnerBadge->image = plates ? plates[request.m_iOwner] : nullptr;
        if (m_pOwnerToken)
            m_pOwnerToken->setImage(resources ? resources->getTokenImageForType(0, uint32_t(request.m_iOwnerToken), 0u)
                                              : nullptr);
    }

    char16_t format[kManageUnits] = {};
    char16_t line[kManageUnits] = {};
    // A count of 1 asks for the singular template and falls back to the plural one; a count of 3
    // passes 0 and goes straight to the plural. Zero has a fixed text of its own.
    if (request.m_iLandedCount != 0) {
        GetCountedTemplate(request.m_iLandedCount == 1 ? kLandedOnceTemplate : 0, kLandedTemplate, format);
        pellix::PxUString::_snprintf(line, kManageUnits, format, int(request.m_iLandedCount));
    } else {
        // A text without arguments is copied, never used as a format.
        Utils::getString(kNeverLandedText, line, kManageUnits);
    }
    line[kManageUnits - 1] = 0;
    SetManageText(m_pLandedLabel, convertToNSString(line));

    // Rent, income and investment need an owner and are hidden without one; the heading and the
    // landed line stay visible in both cases.
    for (vUILabel* l : {m_pRentLabel, m_pIncomeLabel, m_pInvestedLabel, m_pGroupIncomeLabel, m_pGroupInvestedLabel})
        ShowManageView(l, owned);
    if (!owned) {
        SetManageText(m_pOwnerHeading, getString(kUnownedHeading));
    } else {
        SetManageText(m_pOwnerHeading, getString(kOwnedHeading));
        const bool shortMoney = request.m_bShortMoney != 0;
        // Group 9, or group 3 without houses, gets the plain rent line. The hotel flag is looked
        // at only after this test, so a hotel must come with a house count above 0 to get its own
        // line.
        if (request.m_iGroup > kLastBuildableGroup || request.m_iHouses <= 0) {
            SetManageText(m_pRentLabel, ManageMoneyLine(kRentTemplate, request.m_iRent, shortMoney));
        } else if (request.m_bHotel) {
            SetManageText(m_pRentLabel, ManageMoneyLine(kHotelRentTemplate, request.m_iRent, shortMoney));
        } else {
            // Built here and not by ManageMoneyLine because this template takes two arguments, the
            // house count and then the money text. With 3 houses the plural template receives 3
            // and the rent.
            char16_t money[kManageUnits] = {};
            pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
            Utils::convertCashToString(resources ? resources->getStrings() : nullptr, request.m_iRent, money,
                                       kManageUnits, shortMoney, true);
            GetCountedTemplate(request.m_iHouses == 1 ? kOneHouseRentTemplate : 0, kHousesRentTemplate, format);
            pellix::PxUString::_snprintf(line, kManageUnits, format, int(request.m_iHouses), money);
            line[kManageUnits - 1] = 0;
            SetManageText(m_pRentLabel, convertToNSString(line));
        }
        SetManageText(m_pIncomeLabel, ManageMoneyLine(kIncomeTemplate, request.m_iIncome, shortMoney));
        SetManageText(m_pInvestedLabel, ManageMoneyLine(kInvestedTemplate, request.m_iValue, shortMoney));
        SetManageText(m_pGroupIncomeLabel, ManageMoneyLine(kGroupIncomeTemplate, request.m_iGroupIncome, shortMoney));
        SetManageText(m_pGroupInvestedLabel,
                      ManageMoneyLine(kGroupInvestedTemplate, request.m_iGroupValue, shortMoney));
    }

    if (m_pDeedImage) m_pDeedImage->setImage(DealScreen::BoardPicture(request.m_pDeedImage));
    // Last, so the card starts to scale in with its texts and pictures already set.
    show();
}

// --- orientation ---

void Manage::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    DealScreen::FitToScreen(m_view);
    // Without a window, as after an unload, only the root is fitted.
    if (!m_pWindow) return;
    if (DealScreen::IsTabletopMode()) {
        DealScreen::FaceSeat(m_pWindow, orientation);
    } else {
        DealScreen::FitToScreen(m_view);
        DealScreen::CentreOnScreen(m_pWindow);
    }
}

// --- the tutorial ---

CGPoint Manage::getMortgageButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pMortgageButton);
}

bool Manage::isMortgageButtonHidden() {
    // A missing button counts as hidden. Ask this before using getMortgageButtonPosition, which
    // answers (0, 0) in that case. Only the button's own flag is read, not those of the views
    // around it.
    return !m_pMortgageButton || int(m_pMortgageButton->hidden) != 0;
}

void Manage::fakeTouchMortgageButton(bool pressed) {
    DealScreen::FakeTouch(m_pMortgageButton, pressed);
}
