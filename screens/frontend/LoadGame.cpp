// The load-game screen and its slot entries.

#include "screens/frontend/LoadGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/stdc/DateTime.h"
#include "runtime/trace/Log.h"
#include "screens/IScreenRootView.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/frontend/MenuWiring.h"
#include "screens/frontend/SaveSlotButton.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dValue.h"

D_IMPLEMENT_CLASS(LoadGame);
D_IMPLEMENT_CLASS(SaveSlotButton);
// These methods are reached by name. The strings loadViews hands to each entry must match
// saveSlotPressed and saveSlotDeleted exactly, so a rename has to change both places.
D_INSTALL_SELECTOR(LoadGame, resumeButtonPressed);
D_INSTALL_SELECTOR(LoadGame, saveSlotPressed);
D_INSTALL_SELECTOR(LoadGame, saveSlotDeleted);
D_INSTALL_SELECTOR(SaveSlotButton, mainButtonPressed);
D_INSTALL_SELECTOR(SaveSlotButton, trashButtonPressed);

namespace {

// The table's text with its first "%i" (or "%d") replaced by the number. The texts come from a translated
// table, so they are never handed to printf as a format.
std::string WithNumber(uint32_t id, long value) {
    // Without a text for the id the result is empty and the number is dropped.
    Kestrin::dString* text = BaseViewController::getString(id);
    std::string out = text && text->chars() ? text->chars() : "";
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        // Dropping one sign of a "%%" and stepping past the other keeps an escaped percent from
        // being taken for a placeholder: "%%i" becomes "%i" and stays text.
        if (out[i] == '%' && out[i + 1] == '%') {
            out.erase(i, 1);
            continue;
        }
        if (out[i] == '%' && (out[i + 1] == 'i' || out[i + 1] == 'd')) {
            out.replace(i, 2, std::to_string(value));
            // One number is given, so the scan ends at the first placeholder.
            break;
        }
    }
    return out;
}

}  // namespace

// --- the slot entry ---

SaveSlotButton* SaveSlotButton::initWithDelegate(Kestrin::dObject* delegate, const char* mainSelector,
                                                 const char* trashSelector, Kestrin::dString* dateText,
                                                 Kestrin::dString* detailsText, int32_t buttonId) {
    UIManager* manager = UIManager::getInstance();
    // On failure the entry is not released here; the caller still holds its reference and must
    // drop it, as loadViews does.
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibSaveSlotButton"),
                         manager ? manager->getUIBundle() : nullptr))
        return nullptr;
    setDelegate(delegate, mainSelector, trashSelector);
    // The texts are retained because the labels may not exist yet; viewDidLoad writes them once
    // they do.
    FrontEnd::AssignRetained(m_pDateText, dateText);
    FrontEnd::AssignRetained(m_pDetailsText, detailsText);
    m_buttonId = buttonId;
    return this;
}

// The delegate is stored without a retain: the screen owns its entries, and a reference back would
// keep both alive. The selector names are kept as bare pointers, so they must outlive the entry;
// loadViews passes literals.
void SaveSlotButton::setDelegate(Kestrin::dObject* delegate, const char* mainSelector, const char* trashSelector) {
    m_pDelegate = delegate;
    m_pMainSelector = mainSelector;
    m_pTrashSelector = trashSelector;
}

// Keeps the texts as well as showing them, so an entry whose labels are not there yet gets them in
// viewDidLoad.
void SaveSlotButton::setTexts(Kestrin::dString* dateText, Kestrin::dString* detailsText) {
    FrontEnd::AssignRetained(m_pDateText, dateText);
    FrontEnd::AssignRetained(m_pDetailsText, detailsText);
    if (m_dateLabel) m_dateLabel->_set_text(m_pDateText);
    if (m_infoLabel) m_infoLabel->_set_text(m_pDetailsText);
}

void SaveSlotButton::viewDidLoad() {
    UIViewController::viewDidLoad();
    // An entry made without texts keeps the layout's.
    if (m_dateLabel && m_pDateText) m_dateLabel->_set_text(m_pDateText);
    if (m_infoLabel && m_pDetailsText) m_infoLabel->_set_text(m_pDetailsText);
}

// The delegate receives the entry's number, not the button that was pressed. For this screen that
// number is the row in the list, which slotOf turns into a save.
Kestrin::dObject* SaveSlotButton::mainButtonPressed(Kestrin::dArray*) {
    if (m_pMainSelector && m_pDelegate)
        m_pDelegate->performSelector(m_pMainSelector, Kestrin::dNumber::numberWithInteger(m_buttonId));
    return nullptr;
}

Kestrin::dObject* SaveSlotButton::trashButtonPressed(Kestrin::dArray*) {
    if (m_pTrashSelector && m_pDelegate)
        m_pDelegate->performSelector(m_pTrashSelector, Kestrin::dNumber::numberWithInteger(m_buttonId));
    return nullptr;
}

void SaveSlotButton::dealloc() {
    m_mainButton = m_trashButton = nullptr;
    m_dateLabel = m_infoLabel = nullptr;
    // Assigning null gives back the references taken for the texts; the labels and buttons above
    // are merely forgotten.
    FrontEnd::AssignRetained(m_pDateText, nullptr);
    FrontEnd::AssignRetained(m_pDetailsText, nullptr);
    UIViewController::dealloc();
}

// --- the texts ---

std::string LoadGame::dateText(double saveTime) {
    // The save time is a 32-bit calendar time; anything outside reads as the epoch's limits.
    const double clamped = std::isfinite(saveTime) ? std::clamp(saveTime, 0.0, 4294967295.0) : 0.0;
    // The clamp has to come before this cast, since converting a double outside the 32-bit range
    // is undefined. A time of -5 becomes 0, and 5000000000 becomes 4294967295.
    const time_t t = time_t(uint32_t(clamped));
    tm local{};
    if (!localtime_r(&t, &local)) return "";
    // With a three-letter month the line takes 21 characters, as in "Sep 30, 2024 11:59 PM", so 30
    // bytes leave room for the terminator.
    char buffer[30] = {};
    Qel::StdC::Strftime(buffer, sizeof buffer, "%b %d, %Y %I:%M %p", &local);
    return buffer;
}

// A negative, infinite or NaN play time counts as zero, which also keeps the casts to long below
// from seeing a NaN.
std::string LoadGame::detailsText(int players, double gameTime) {
    const double seconds = std::isfinite(gameTime) && gameTime > 0 ? gameTime : 0.0;
    const long hours = long(seconds / 3600);
    // Whole minutes less those already counted as hours; leftover seconds are dropped. 7384
    // seconds give 2 hours, then 123 - 120 = 3 minutes.
    const long minutes = long(seconds / 60) - 60 * hours;
    return WithNumber(kPlayersFormat, players) + ", " + WithNumber(kHoursFormat, hours) + " " +
           WithNumber(kMinutesFormat, minutes);
}

// --- the screen ---

void LoadGame::postLoad() {
    if (m_titleLabel) m_titleLabel->_set_text(getString(kTitleText));
    if (m_returnLabel) m_returnLabel->_set_text(getString(kBackText));
    m_animationType = kScreenAnimationScale;
    // The outcome flags and the close event are cleared with each load of the views, so that a
    // result left from an earlier showing cannot be posted at the next hide.
    m_bLoadChosen = 0;
    m_bWirelessLoad = 0;
    if (m_scrollIndicator) {
        m_scrollIndicator->initialize();
        m_scrollIndicator->refresh(m_slotScrollView);
        m_scrollIndicator->doInit();
    }
    m_nCloseEvent = -1;
    BaseViewController::postLoad();
}

void LoadGame::loadViews() {
    BaseViewController::loadViews();
    // The first entry stands for the whole set. The entries survive an unload of the views, so a
    // later call finds them and builds nothing.
    if (m_apSlotButtons[0]) return;
    for (int i = 0; i < kMaxSaveGames; ++i) {
        SaveSlotButton* slot = SaveSlotButton::_alloc_impl();
        slot->init();
        Kestrin::dString* empty = Kestrin::dString::stringWithCString("");
        // The entry's number i is its place in m_apSlotButtons and equally the index into
        // m_aSlots; it is not a save id.
        if (!slot->initWithDelegate(this, "saveSlotPressed", "saveSlotDeleted", empty, empty, i)) {
            slot->release();
            Qel::Log::Error("load game: no slot entry could be made from \"xibSaveSlotButton\"");
            return;
        }
        m_apSlotButtons[i] = slot;
        // Entries start hidden and outside the list; refreshLoadButtons places and shows those
        // that have a save.
        if (UIView* v = slot->view) v->hidden = 1;
    }
}

void LoadGame::processEventShowGameLoad(SaveGameSlotData* slots) {
    // The entries must exist before the refresh, which passes over any that are missing.
    loadViews();
    show();
    processEventRefreshSlots(slots);
}

// Takes over the record and deletes it, whether or not it listed anything. The caller must not use
// it afterwards; null is allowed and leaves the list as it is.
void LoadGame::processEventRefreshSlots(SaveGameSlotData* slots) {
    if (slots) refreshLoadButtons(*slots);
    delete slots;
}

void LoadGame::refreshLoadButtons(const SaveGameSlotData& slots) {
    int count = slots.m_iCount;
    if (count < 0 || count > kMaxSaveGames) {
        Qel::Log::Error("load game: %d saves listed, the screen shows at most %d", count, kMaxSaveGames);
        count = std::clamp(count, 0, kMaxSaveGames);
    }
    // Only what the list needs is copied: the save manager may erase a save's metadata before the next refresh.
    int shown = 0;
    for (int k = 0; k < count; ++k) {
        const SaveGameMgr::MetaData* meta = slots.m_apSlots[k];
        // Empty places are closed up: for a list of A, null, B the rows are 0 for A and 1 for B.
        // Row numbers may therefore differ from positions in the record.
        if (!meta) continue;
        m_aSlots[shown++] =
            Slot{meta->m_id, uint8_t(meta->m_type), meta->m_saveTime, meta->m_gameTime, meta->m_players};
    }
    // Blanks the rows beyond the new count, so no data of a formerly longer list stays behind.
    for (int k = shown; k < kMaxSaveGames; ++k) m_aSlots[k] = Slot{};
    m_nSlotCount = shown;
    // Hides every entry first; the loop below shows again only those in use.
    for (SaveSlotButton* slot : m_apSlotButtons)
        if (slot && slot->isViewLoaded()) slot->m_view->hidden = 1;
    // Without a list the copied saves and their count are already up to date; only the layout is
    // left out.
    if (!m_slotScrollView) return;
    const float width = CGRect(m_slotScrollView->frame).size.width;
    float y = 0;
    // Set before the entries, so that a list with none does not keep the last list's height and scroll.
    m_slotScrollView->contentSize = CGSizeMake(width, y);
    for (int k = 0; k < shown; ++k) {
        SaveSlotButton* slot = m_apSlotButtons[k];
        UIView* v = slot ? static_cast<UIView*>(slot->view) : nullptr;
        if (!v) continue;
        const CGRect f = v->frame;
        // Each entry takes its height plus 10, with 5 above and 5 below. Two entries 60 high lie
        // at 5 and 75, and the content is 140 high.
        v->frame = CGRectMake((width - f.size.width) / 2, y + 5, f.size.width, f.size.height);
        y += f.size.height + 10;
        m_slotScrollView->contentSize = CGSizeMake(width, y);
        // The list takes a reference of its own.
        if (v->superview() != m_slotScrollView) m_slotScrollView->addSubview(v);
        v->hidden = 0;
        slot->setTexts(
            Kestrin::dString::stringWithUTF8String(dateText(m_aSlots[k].saveTime).c_str()),
            Kestrin::dString::stringWithUTF8String(detailsText(m_aSlots[k].players, m_aSlots[k].gameTime).c_str()));
        v->setNeedsLayout();
    }
    // The indicator is refreshed last, when the content has its final height.
    if (m_scrollIndicator) m_scrollIndicator->refresh(m_slotScrollView);
}

// Turns the number sent by an entry into its save. Null comes back for a missing or non-numeric
// argument and for a row outside the current list. The pointer leads into m_aSlots, whose contents
// the next refresh overwrites.
const LoadGame::Slot* LoadGame::slotOf(Kestrin::dArray* arguments) const {
    auto* number = Kestrin::dobj_cast<Kestrin::dNumber>(FrontEnd::FirstArgument(arguments));
    if (!number) return nullptr;
    const int index = number->intValue();
    return index >= 0 && index < m_nSlotCount ? &m_aSlots[index] : nullptr;
}

Kestrin::dObject* LoadGame::saveSlotPressed(Kestrin::dArray* arguments) {
    if (m_animating) return nullptr;
    const Slot* slot = slotOf(arguments);
    if (!slot) return nullptr;
    // The request is made only when there is a controller to send it to, as nothing here would
    // free it otherwise.
    if (m_gameController) {
        auto* request = new LoadGameData();
        request->m_iSlot = slot->id;
        request->m_cSaveType = slot->kind;
        // The screen stays open after this. It is loadUserSelected or loadWireless that notes the
        // outcome, which animationDidStop reports once the screen has scaled out.
        postPress(LoadButtons::kPresses[LoadButtons::Slot],
                  ControllerEvents::word<ControllerEvents::kEventLoadSlot>(request));
    }
    // A table-top game is played with the device lying flat, facing the first seat.
    if (slot->kind == 3)
        if (UIManager* manager = UIManager::getInstance())
            if (IScreenRootView* root = manager->getRootView()) root->forceOrientation(2, false);
    return nullptr;
}

Kestrin::dObject* LoadGame::saveSlotDeleted(Kestrin::dArray* arguments) {
    if (m_animating) return nullptr;
    const Slot* slot = slotOf(arguments);
    if (slot && m_gameController)
        m_gameController->enqueueEvent(ControllerEvents::kEventDeleteSlotQuestion, intptr_t(slot->id));
    return nullptr;
}

Kestrin::dObject* LoadGame::resumeButtonPressed(Kestrin::dArray*) {
    if (m_animating) return nullptr;
    hide();
    // The event is held back until the hide animation has ended, so the controller hears of the
    // closing only when the window is gone.
    m_nCloseEvent = static_cast<int32_t>(LoadButtons::kPresses[LoadButtons::Back].id);
    return nullptr;
}

void LoadGame::hardwareKeyPressed(int key) {
    // Both keys act as the back button, including its refusal while an animation runs. The null
    // argument is fine because that handler does not read it.
    if (key == 8 || key == 16) resumeButtonPressed(nullptr);
}

Kestrin::dObject* LoadGame::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    // Other animations, such as the one that opens the screen, end here and must not post an
    // outcome.
    if (!FrontEnd::AnimationIs(arguments, "scale_anim_out")) return nullptr;
    // At most one outcome is posted per hide: a confirmed load comes before a network load, and
    // both come before back. A press of back followed by a confirmed load thus reports the load.
    if (m_bLoadChosen) {
        m_bLoadChosen = 0;
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventLoadStarting, 0);
    } else if (m_bWirelessLoad) {
        m_bWirelessLoad = 0;
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kLoadedGameSetup, 0);
    } else if (m_nCloseEvent != -1) {
        if (m_gameController) m_gameController->enqueueEvent(uint32_t(m_nCloseEvent), 0);
    }
    // Cleared even when a load took precedence, so that an unused back event does not fire after a
    // later hide. The value -1 means that none is waiting.
    m_nCloseEvent = -1;
    setVisible(false);
    return nullptr;
}

void LoadGame::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const float w = float(pellix::PxDeviceInfo::getScreenWidth());
    const float h = float(pellix::PxDeviceInfo::getScreenHeight());
    if (UIView* root = m_view) {
        root->bounds = CGRectMake(0, 0, w, h);
        root->frame = CGRectMake(0, 0, w, h);
    }
    if (m_windowView) {
        const CGRect f = m_windowView->frame;
        // Centres the window from its current size alone, so the result does not depend on where
        // it stood before.
        m_windowView->frame =
            CGRectMake((w - f.size.width) * 0.5f, (h - f.size.height) * 0.5f, f.size.width, f.size.height);
    }
}

void LoadGame::unloadButtons() {
    // Iterates by reference so that the array itself is emptied; loadViews takes a null first
    // entry as the sign to build the set again.
    for (SaveSlotButton*& slot : m_apSlotButtons) {
        if (!slot) continue;
        if (slot->isViewLoaded() && slot->m_view->superview()) {
            slot->m_view->removeFromSuperview();
            // Gives back the reference the list took when the view was added. The release below is
            // a different one: the screen's own hold on the entry.
            slot->m_view->release();
        }
        slot->release();
        slot = nullptr;
    }
}

void LoadGame::postUnload() {
    // The entries outlive the views, but not in a list that goes with the tree.
    for (SaveSlotButton* slot : m_apSlotButtons)
        if (slot && slot->isViewLoaded() && slot->m_view->superview()) {
            // Only the views leave the list; the entries stay in m_apSlotButtons. After the next
            // load refreshLoadButtons finds them without the new list as parent and adds them
            // again.
            slot->m_view->removeFromSuperview();
            slot->m_view->release();
        }
    m_scrollIndicator = nullptr;
    m_slotScrollView = nullptr;
    m_returnButton = nullptr;
    m_returnLabel = m_titleLabel = nullptr;
    m_windowView = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void LoadGame::dealloc() {
    // The entries go first, while the base still has its views, since their own views may lie in
    // the list.
    unloadButtons();
    BaseViewController::dealloc();
}
