/*
 * Builds a strip of thumbnail buttons, one per environment the content manager lists, and keeps
 * the chosen level id in the shared set-up record. A press runs from action to _setSelectedLevel,
 * which changes the preview, moves the highlight, writes the record and queues kSetupSyncCheck;
 * setupScreenFromGameSetupData runs the other way, from the record to the views. Closing goes
 * through events: the play button queues kHideEnvironment, and the end of the scale-out animation
 * queues kEnvironmentClosed if m_bReturnOnHide is still set. The preview array is built by
 * postLoad and freed by cleanup alone.
 */
#include "screens/frontend/EnvironmentSelect.h"

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIScrollView.h"

D_IMPLEMENT_CLASS(EnvironmentSelect);
D_INSTALL_SELECTOR(EnvironmentSelect, action);
D_INSTALL_SELECTOR(EnvironmentSelect, animationDidStop);

namespace {

constexpr uint32_t kTitle = 0x31E9E797, kCaption = 0xB8598F6A;

Kestrin::dObject* Sender(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

// The full path of a file in an environment's "images" folder, or "" without a folder location.
std::string ImagePath(const ContentManager& content, const std::string& folder, const std::string& file) {
    // The result is empty when getSystemFilePath reports failure, and postLoad then leaves the
    // button without a picture.
    char path[512];
    const std::string images = folder + "/images";
    return content.getSystemFilePath(path, int(sizeof path), file.c_str(), images.c_str()) ? std::string(path)
                                                                                           : std::string();
}

}  // namespace

BaseViewController* EnvironmentSelect::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName,
                                                       int slot, Kestrin::dBundle* bundle, IMainViewController* main,
                                                       EventHandler* uiManager, EventHandler* gameController) {
    // Array and count are cleared together, because cleanup and the other loops index the one by
    // the other.
    m_apPreviews = nullptr;
    m_numPreviews = 0;
    m_bControlsEnabled = 1;
    m_bReturnOnHide = 0;
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

// Entries may be null or only half filled, so each part is tested before it is released. A second
// call finds a count of 0 and a null array and does nothing.
void EnvironmentSelect::cleanup() {
    for (uint32_t i = 0; i < m_numPreviews; ++i) {
        EnvironmentPreview* p = m_apPreviews[i];
        if (!p) continue;
        if (p->m_pButton) {
            // Taken out of the strip, the button keeps the strip's reference: both go.
            if (p->m_pButton->superview()) {
                p->m_pButton->removeFromSuperview();
                p->m_pButton->release();
            }
            // Gives back the reference from _alloc_impl, which the entry has held since postLoad.
            p->m_pButton->release();
        }
        if (p->m_pPreviewPath) p->m_pPreviewPath->release();
        delete p;
    }
    delete[] m_apPreviews;
    m_apPreviews = nullptr;
    m_numPreviews = 0;
}

void EnvironmentSelect::postLoad() {
    // A load that follows another without an unload between them would otherwise leak the earlier
    // array.
    cleanup();
    BaseViewController::postLoad();
    if (m_titleLabel) m_titleLabel->_set_text(getString(kTitle));
    if (m_playLabel) m_playLabel->_set_text(getString(kCaption));
    ContentManager* content = ContentManager::getInstance();
    // Without a content manager n is 0: the loop below, which dereferences content, never runs,
    // and the strip stays empty with its arrows hidden.
    const uint32_t n = content ? content->getNumberOfContentForType(ContentManager::DLC_ENVIRONMENT) : 0;
    std::vector<ContentManager::Content_Environment*> environments(n, nullptr);
    if (n > 0) content->getEnvironments(environments.data());
    m_numPreviews = n;
    // The trailing parentheses set each pointer to null, which the loops over the array rely on.
    m_apPreviews = n > 0 ? new EnvironmentPreview*[n]() : nullptr;
    if (m_thumbnailScrollView) {
        // With a strip 500 wide, five environments need exactly 500 and do not scroll, while six
        // need 600 and bring up the arrows.
        m_thumbnailScrollView->contentSize = CGSizeMake(n * kThumbWidth, kThumbHeight);
        const bool scrolls = n * kThumbWidth > CGRect(m_thumbnailScrollView->frame).size.width;
        if (m_leftArrowImage) m_leftArrowImage->hidden = scrolls ? 0 : 1;
        if (m_rightArrowImage) m_rightArrowImage->hidden = scrolls ? 0 : 1;
        // A strip whose thumbnails all fit does not move under the finger.
        m_thumbnailScrollView->m_scrollEnabled = scrolls ? 1 : 0;
    }
    for (uint32_t i = 0; i < n; ++i) {
        auto* preview = new EnvironmentPreview();
        // Stored even when the environment turns out to be null, so that index i means the same
        // place in the strip for entries, buttons and highlight.
        m_apPreviews[i] = preview;
        const ContentManager::Content_Environment* e = environments[i];
        if (!e) continue;
        preview->m_levelId = e->m_id;
        preview->m_pPreviewPath =
            Kestrin::dString::stringWithCString(ImagePath(*content, e->m_folder, e->m_previewImage).c_str())->retain();
        UIButton* button = UIButton::_alloc_impl();
        // Thumbnail i starts at i * 100, so the fourth one stands at x = 300; _setSelectedLevel
        // places the highlight by the same product.
        button->initWithFrame(CGRectMake(i * kThumbWidth, 0, kThumbWidth, kThumbHeight));
        button->addTarget(this, "action", 64);
        const std::string icon = ImagePath(*content, e->m_folder, e->m_buttonImage);
        if (!icon.empty()) {
            UIImage* image = UIImage::imageWithContentsOfFile(Kestrin::dString::stringWithCString(icon.c_str()));
            for (UIControlState state : {1, 2, 4, 0}) button->setImage(image, state);
        }
        preview->m_pButton = button;
        if (m_thumbnailScrollView) m_thumbnailScrollView->addSubview(button);
    }
    // The buttons were added after the highlight frame and would cover it.
    if (m_thumbnailScrollView && m_highlightImage) m_thumbnailScrollView->bringSubviewToFront(m_highlightImage);
    refreshButtons();
    m_animationType = kScreenAnimationScale;
    // Set again on each load, because hideOnly clears it.
    m_bReturnOnHide = 1;
}

void EnvironmentSelect::postUnload() {
    // Runs before the base unload, while the buttons can still be taken out of their strip.
    cleanup();
    m_leftArrowImage = nullptr;
    m_windowView = nullptr;
    m_thumbnailScrollView = nullptr;
    m_previewImage = m_rightArrowImage = m_highlightImage = nullptr;
    m_titleLabel = m_playLabel = nullptr;
    m_playButton = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void EnvironmentSelect::dealloc() {
    cleanup();
    BaseViewController::dealloc();
}

// Touches the thumbnails only: the play button stays usable, so a player who may not choose can
// still close the screen.
void EnvironmentSelect::refreshButtons() {
    for (uint32_t i = 0; i < m_numPreviews; ++i)
        if (m_apPreviews[i] && m_apPreviews[i]->m_pButton) m_apPreviews[i]->m_pButton->m_enabled = m_bControlsEnabled;
}

// For ids 10, 20 and 30, choosing 30 stops at i = 2 and puts the highlight at x = 200. If no entry
// has the id, preview and highlight stay on the earlier choice.
void EnvironmentSelect::_setSelectedLevel(uint32_t levelId) {
    for (uint32_t i = 0; i < m_numPreviews; ++i) {
        EnvironmentPreview* p = m_apPreviews[i];
        if (!p || p->m_levelId != levelId) continue;
        if (m_previewImage && p->m_pPreviewPath)
            m_previewImage->image = UIImage::imageWithContentsOfFile(p->m_pPreviewPath);
        if (m_highlightImage) {
            CGRect f = m_highlightImage->frame;
            f.origin.x = i * kThumbWidth;
            m_highlightImage->frame = f;
        }
        break;
    }
    UIManager::getGameSetupData()->m_uiEnvironment = levelId;
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kSetupSyncCheck, 0);
}

void EnvironmentSelect::setupScreenFromGameSetupData() {
    // Before the views are loaded there is nothing to fill, and the record is left as it is.
    if (!areViewsLoaded()) return;
    const GameSetupData& d = *UIManager::getGameSetupData();
    _setSelectedLevel(d.m_uiEnvironment);
    const GameSetupWirelessData& w = d.m_Wireless;
    // The choice is locked for a network client and for any continued game: a host setting up a
    // new game gets 1, its clients get 0.
    m_bControlsEnabled = (w.m_bNetworked && !w.m_bHost) || w.m_bContinue ? 0 : 1;
    refreshButtons();
}

void EnvironmentSelect::hideOnly() {
    hide();
    // The flag is read when the scale-out animation ends, so this way of closing queues no
    // kEnvironmentClosed.
    m_bReturnOnHide = 0;
}

Kestrin::dObject* EnvironmentSelect::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = Sender(arguments);
    // A null sender must not reach the comparisons below, since it would equal a play button
    // outlet that is null.
    if (!sender) return nullptr;
    if (sender == m_playButton) {
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideEnvironment, 0);
        return nullptr;
    }
    for (uint32_t i = 0; i < m_numPreviews; ++i)
        if (m_apPreviews[i] && m_apPreviews[i]->m_pButton == sender) {
            _setSelectedLevel(m_apPreviews[i]->m_levelId);
            break;
        }
    return nullptr;
}

Kestrin::dObject* EnvironmentSelect::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    // The first argument is the animation's name; names other than "scale_anim_out" queue nothing
    // here.
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    if (name && name->chars() && std::string(name->chars()) == "scale_anim_out" && m_bReturnOnHide && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kEnvironmentClosed, 0);
    return nullptr;
}

void EnvironmentSelect::changeOrientation(UIInterfaceOrientation o) {
    BaseViewController::changeOrientation(o);
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    if (m_view) {
        m_view->bounds = CGRectMake(0, 0, W, H);
        m_view->frame = CGRectMake(0, 0, W, H);
    }
    if (m_windowView) {
        const CGRect f = m_windowView->frame;
        // Centres the window at its own size: 600 wide on a display 1024 wide, it starts at x =
        // 212.
        m_windowView->frame =
            CGRectMake((W - f.size.width) * 0.5f, (H - f.size.height) * 0.5f, f.size.width, f.size.height);
        // On a display 600 high the done button's caption reached past the bottom edge.
        WindowFit::FitOnDisplay(m_windowView);
    }
    if (m_logoImageView) m_logoImageView->hidden = (o == 3 || o == 4) ? 1 : 0;
}
