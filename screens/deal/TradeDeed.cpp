/*
 * Fills one reusable card and drives the fade of the backdrop behind it. postLoad records the
 * backdrop's alpha from the layout and gathers the house outlets into an array; setProperty then
 * writes picture, price, stamp and buildings into the outlets and can run again for another card
 * without a reload. show and hide both drop the backdrop to alpha 0, and animationDidStop raises
 * it to the recorded value once the bounce block ends. The outlets are not released here, only set
 * to null on unload and dealloc.
 */
#include "screens/deal/TradeDeed.h"

#include <cstdint>
#include <string_view>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "runtime/trace/Log.h"
#include "screens/deal/DealScreen.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(TradeDeed);
D_INSTALL_SELECTOR(TradeDeed, animationDidStop);

namespace {

constexpr size_t kDeedUnits = 256;
constexpr int kDeedKeyBack = 8, kDeedKeyMenu = 16;

void ShowDeedView(UIView* view, bool shown) {
    if (view) view->hidden = shown ? 0 : 1;
}

}  // namespace

// --- touches and keys ---

bool TradeDeed::touchesEnded(NSSet*, UIEvent*) {
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kTradeDeedHide, intptr_t(0));
    return true;
}

void TradeDeed::hardwareKeyPressed(int key) {
    if (key == kDeedKeyBack || key == kDeedKeyMenu) hide();
}

Kestrin::dObject* TradeDeed::animationDidStop(Kestrin::dArray* arguments) {
    // The base works on its own list, so nothing it does to it can disturb the arguments, which
    // are read again below for the block's name.
    Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
    copy->init();
    for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
    BaseViewController::animationDidStop(copy);
    copy->release();
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    if (name && name->chars() && std::string_view(name->chars()) == "scale_anim_bounce" && m_pBackdrop) {
        // Zero is set outside the animation block and the target inside it, so the commit fades
        // from transparent to the recorded alpha over half a second.
        m_pBackdrop->alpha = 0.0f;
        UIView::beginAnimations(nullptr, nullptr);
        UIView::setAnimationDuration(0.5);
        // The end of this fade is reported here too. The block has no name, so it fails the
        // comparison above and the fade does not start again.
        UIView::setAnimationDelegate(this);
        m_pBackdrop->alpha = m_fBackdropAlpha;
        UIView::commitAnimations();
    }
    return nullptr;
}

void TradeDeed::show() {
    BaseViewController::show();
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
}

void TradeDeed::hide() {
    BaseViewController::hide();
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
}

// --- life ---

void TradeDeed::postLoad() {
    BaseViewController::postLoad();
    m_animationType = kScreenAnimationScale;
    // Has to be read before the first show or hide, which overwrite the view's alpha with 0.
    // Without a backdrop the member keeps its default of 0.9.
    if (m_pBackdrop) m_fBackdropAlpha = m_pBackdrop->alpha;
    ShowDeedView(m_pMortgagedStamp, false);
    m_apHouse[0] = m_pHouseImage1;
    m_apHouse[1] = m_pHouseImage2;
    m_apHouse[2] = m_pHouseImage3;
    m_apHouse[3] = m_pHouseImage4;
    if (m_pMortgagedStamp) {
        // The image view keeps its own reference.
        UIImage* stamp = DealScreen::RetainedLocalizedImage("mortgagedStamp");
        m_pMortgagedStamp->image = stamp;
        if (stamp) stamp->release();
    }
}

// m_apHouse points at the same views as the four house outlets, so both sets are cleared together;
// otherwise the array would keep pointers to views that are gone.
void TradeDeed::forgetOutlets() {
    m_pWindow = m_pBackdrop = nullptr;
    m_pDeedImage = m_pMortgagedStamp = m_pHotel = nullptr;
    m_pHouseImage1 = m_pHouseImage2 = m_pHouseImage3 = m_pHouseImage4 = nullptr;
    m_pPriceLabel = nullptr;
    for (UIImageView*& house : m_apHouse) house = nullptr;
}

void TradeDeed::postUnload() {
    BaseViewController::postUnload();
    forgetOutlets();
}

void TradeDeed::dealloc() {
    forgetOutlets();
    BaseViewController::dealloc();
}

// --- the card ---

void TradeDeed::setProperty(const char* deedImage, int32_t price, uint8_t mortgaged, int8_t houses,
                            int8_t housesPerHotel) {
    if (m_pDeedImage) m_pDeedImage->image = DealScreen::BoardPicture(deedImage);

    char16_t format[kDeedUnits] = {};
    char16_t money[kDeedUnits] = {};
    char16_t line[kDeedUnits] = {};
    // The template serves as the format string and takes the finished money text as its one
    // argument. The sizes passed are counts of char16_t units, not bytes.
    Utils::getString(kPriceTemplate, format, kDeedUnits);
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, price, money, kDeedUnits,
                               DealScreen::UsesShortMoney(), true);
    pellix::PxUString::_snprintf(line, kDeedUnits, format, money);
    // Ends the text even when it fills all 256 units.
    line[kDeedUnits - 1] = 0;
    if (m_pPriceLabel) m_pPriceLabel->setText(convertToNSString(line));

    ShowDeedView(m_pMortgagedStamp, mortgaged != 0);
    // A negative count shows no houses rather than all four.
    int count = houses;
    if (count < 0) {
        Qel::Log::Error("trade deed: a house count of %d shows no houses", count);
        count = 0;
    }
    // With housesPerHotel 4, a count of 5 shows the hotel and no houses, while a count of 3 shows
    // entries 0 to 2. With housesPerHotel 3 the hotel already stands at a count of 4.
    const bool hotel = count == int(housesPerHotel) + 1;
    ShowDeedView(m_pHotel, hotel);
    for (int i = 0; i < kHouses; ++i) ShowDeedView(m_apHouse[i], !hotel && i < count);
}

// --- orientation ---

void TradeDeed::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    if (!m_pWindow) return;
    if (DealScreen::IsTabletopMode()) {
        DealScreen::FaceSeat(m_pWindow, orientation);
    } else {
        DealScreen::CentreOnScreen(m_pWindow);
        // Clears a turn the window may still have from an earlier orientation.
        m_pWindow->transform = CGAffineTransformIdentity;
    }
}
