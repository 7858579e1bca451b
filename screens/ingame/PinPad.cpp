#include "screens/ingame/PinPad.h"

#include <cstdio>
#include <string>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/UIStringBuffer.h"
#include "screens/WindowFit.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(PinPad);
D_INSTALL_SELECTOR(PinPad, action);
D_INSTALL_SELECTOR(PinPad, animationDidStop);

namespace {

constexpr int kPinPadKeyBack = 8, kPinPadKeyMenu = 16;

// The centred panel, 618 high with its dock and captions: on a display 600 high they reached past the bottom
// edge, so it is moved in.
void FitPanel(UIView* panel) {
    if (panel) WindowFit::FitOnDisplay(panel);
}

// The mark between groups of three digits in the language in use: a comma in English, where a comma never marks
// decimals; a no-break space in French and a full stop in Italian, German and Spanish, where a comma does.
const char* DigitGroupMark() {
    const LanguageSelectionData* language = UIManager::getLanguageData();
    switch (language ? language->m_uiLanguage : 0) {
        case 2:
            return "\xC2\xA0";
        case 3:
        case 4:
        case 5:
            return ".";
        default:
            return ",";
    }
}

// The digits grouped by three from the right: 1234567 -> "1,234,567" (in English).
std::string GroupedDigits(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", int(value));
    const std::string plain = digits;
    const char* mark = DigitGroupMark();
    std::string out;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) out += mark;
        out += plain[i];
    }
    return out;
}

// The amount as every other money text of the language writes it: its template puts the currency sign ("$", which
// the label draws as the pack's sign) before the amount in English and after it in French, German, Spanish and
// Italian. Without a template the sign goes in front.
std::string MoneyDisplay(uint32_t value) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    const pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    const char16_t* format = strings ? strings->getString(Utils::kMoneyUnits) : nullptr;
    const std::string digits = GroupedDigits(value);
    if (!format || !*format) return "$" + digits;
    char16_t digits16[32], line[64];
    pellix::PxUString::utf8ncpy(digits16, digits.c_str(), 31);
    digits16[31] = 0;
    pellix::PxUString::_snprintf(line, 64, format, digits16);
    line[63] = 0;
    char out[192] = {};
    ScreenText::ConvertToUTF8Bounded(out, sizeof out, line, 64);
    return out;
}

}  // namespace

BaseViewController* PinPad::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                            Kestrin::dBundle* bundle, IMainViewController* main,
                                            EventHandler* uiManager, EventHandler* gameController) {
    m_value = 0;
    m_digitCount = 0;
    for (QuorvaneButton*& b : m_digitButtons) b = nullptr;
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

Kestrin::dObject* PinPad::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (!sender) return nullptr;
    if (sender == m_pCancelButton) {
        OverlayScreen::Post(m_uiManager, ScreenEvents::kPinPadCancelled);
    } else if (sender == m_pAcceptButton) {
        OverlayScreen::Post(m_uiManager, ScreenEvents::kPinPadEntered);
    } else if (sender == m_pBackspaceButton) {
        if (m_digitCount > 0) {
            --m_digitCount;
            m_value /= 10;
            _refreshDisplay();
        }
    } else {
        for (uint32_t d = 0; d < 10; ++d) {
            if (sender != m_digitButtons[d]) continue;
            if (m_digitCount >= kMaxDigits || (d == 0 && m_digitCount == 0)) break;
            m_value = m_value * 10 + d;
            ++m_digitCount;
            _refreshDisplay();
            break;
        }
    }
    return nullptr;
}

void PinPad::hardwareKeyPressed(int key) {
    if (key == kPinPadKeyBack || key == kPinPadKeyMenu)
        OverlayScreen::Post(m_uiManager, ScreenEvents::kPinPadCancelled);
}

void PinPad::setValue(int32_t value) {
    m_value = uint32_t(value);
    m_digitCount = 0;
    for (uint32_t v = m_value; v != 0; v /= 10) ++m_digitCount;
    _refreshDisplay();
}

void PinPad::_refreshDisplay() {
    if (!m_pDisplayLabel) return;
    const std::string text = MoneyDisplay(m_value);
    m_pDisplayLabel->setText(Kestrin::dString::stringWithUTF8String(text.c_str()));
}

void PinPad::show() {
    BaseViewController::show();
    if (m_pBackdropView) m_pBackdropView->alpha = 0;
}

void PinPad::hide() {
    BaseViewController::hide();
    if (m_pBackdropView) m_pBackdropView->alpha = 0;
}

Kestrin::dObject* PinPad::animationDidStop(Kestrin::dArray* arguments) {
    OverlayScreen::PassToBase(this, arguments);
    if (OverlayScreen::NameIs(arguments, "scale_anim_bounce")) {
        if (m_pBackdropView) {
            UIView::beginAnimations(nullptr, nullptr);
            UIView::setAnimationDelegate(this);
            UIView::setAnimationDuration(0.5);
            m_pBackdropView->alpha = m_backdropAlpha;
            UIView::commitAnimations();
        }
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_out")) {
        OverlayScreen::Post(m_uiManager, ScreenEvents::kPinPadClosed);
    }
    return nullptr;
}

CGPoint PinPad::getNumberButtonPosition(int32_t digit) {
    if (digit < 0 || digit > 9) return CGPointMake(0, 0);
    return OverlayScreen::ScreenCentreOf(m_digitButtons[digit]);
}

CGPoint PinPad::getAcceptButtonPosition() {
    return OverlayScreen::ScreenCentreOf(m_pAcceptButton);
}

void PinPad::fakeTouchAcceptButton(bool pressed) {
    OverlayScreen::FakeTouch(m_pAcceptButton, pressed);
}

void PinPad::postLoad() {
    BaseViewController::postLoad();
    if (m_pCancelLabel) m_pCancelLabel->setText(getString(kCancelText));
    if (m_pAcceptLabel) m_pAcceptLabel->setText(getString(kAcceptText));
    QuorvaneButton* const digits[10] = {m_pDigitButton0, m_pDigitButton1, m_pDigitButton2, m_pDigitButton3,
                                        m_pDigitButton4, m_pDigitButton5, m_pDigitButton6, m_pDigitButton7,
                                        m_pDigitButton8, m_pDigitButton9};
    for (int d = 0; d < 10; ++d) m_digitButtons[d] = digits[d];
    _refreshDisplay();
    m_animationType = kScreenAnimationScale;
    if (m_pBackdropView) m_backdropAlpha = m_pBackdropView->alpha;
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    // At the table the turn placed the panel between the docks by what it holds (centring its frame again would put
    // its Accept past a side seat's edge of the display).
    if (!OverlayScreen::IsTabletopMode()) {
        OverlayScreen::CentreOnScreen(m_pPanelView);
        FitPanel(m_pPanelView);
    }
}

void PinPad::cleanup() {
    m_pBackspaceButton = m_pCancelButton = m_pAcceptButton = nullptr;
    m_pBackdropView = m_pPanelView = nullptr;
    m_pDigitButton0 = m_pDigitButton1 = m_pDigitButton2 = m_pDigitButton3 = m_pDigitButton4 = nullptr;
    m_pDigitButton5 = m_pDigitButton6 = m_pDigitButton7 = m_pDigitButton8 = m_pDigitButton9 = nullptr;
    m_pDisplayLabel = m_pCancelLabel = m_pAcceptLabel = nullptr;
    for (QuorvaneButton*& b : m_digitButtons) b = nullptr;
}

void PinPad::postUnload() {
    cleanup();
    BaseViewController::postUnload();
}

void PinPad::dealloc() {
    cleanup();
    BaseViewController::dealloc();
}

void PinPad::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    if (!m_pPanelView) return;
    if (OverlayScreen::IsTabletopMode()) {
        // Between the docks: at the bottom seat its Cancel and Accept lay on the dock's captions, and past the
        // bottom edge of a display 600 high.
        WindowFit::FitAtTable(m_pPanelView, OverlayScreen::TurnAngle(orientation));
        return;
    }
    OverlayScreen::CentreOnScreen(m_pPanelView);
    m_pPanelView->transform = CGAffineTransformIdentity;
    FitPanel(m_pPanelView);
}
