#pragma once
// The base of every screen of the game: a view controller with a slot in the screen manager's table, built from
// two generated layouts. The main layout is what the screen shows; the optional alternate layout is built once,
// only to record where each tagged element sits in the landscape interface orientations (3 and 4), and its view
// tree is dropped at the first unload. The frames (and a label's alignment) of every tagged element are recorded
// for both layouts and applied to the live views whenever the orientation changes.
//
// A screen loads and unloads its views on demand (its root view goes under the main view controller), and shows
// and hides itself with its style: none, a scale with a bounce (0.1 -> 1.2 -> 1.0 in 0.3 s in, -> 0.1 and
// transparent in 0.15 s out) or a fade (0.15 s). While a show or hide runs, show, hide and rotations wait: a
// rotation that arrives then is applied by update once the screen is visible and still.
//
// Subclasses override the hooks (postLoad, postUnload, changeOrientation, animationDidStop, hardwareKeyPressed)
// and call the base where they extend it. show, hide, setVisible, loadViews, unloadViews and update are not
// virtual: a screen that needs more defines its own of the same name that calls this one.
//
// The string helpers share two scratch buffers: each result is a new string, valid until the pool drains.
// Main thread only.

#include <cstdint>
#include <map>

#include "game/controller/IScreenManager.h"
#include "game/events/ScreenButtons.h"
#include "game/events/SoundEffects.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/CGGeometry.h"
#include "uikit/views/UIViewController.h"

class EventHandler;
class IMainViewController;
class UIImageView;
class vUILabel;
class vUITextView;

class BaseViewController : public UIViewController, public IViewController {
    D_DECLARE_CLASS(BaseViewController, UIViewController)

public:
    static constexpr int kMaxLayouts = 256;
    enum AnimationType : int32_t { kScreenAnimationNone = 0, kScreenAnimationScale = 1, kScreenAnimationFade = 2 };

    // A tagged view of a layout as recorded: its tag (above 0), its frame and, for a label, its alignment.
    struct UIElementLayout {
        uint32_t m_tag = 0;
        CGRect m_frame = CGRectMake(0, 0, 0, 0);
        int32_t m_alignment = 0;
    };

    BaseViewController();

    D_PROPERTY(BaseViewController, int, visible);
    D_PROPERTY(BaseViewController, int, viewsLoaded);

    // --- virtual operations ---
    void dealloc() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    // Resizes the UI through the screen manager, then re-applies the recorded frames (later, while animating).
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    virtual void hardwareKeyPressed(int) {}  // a screen without a back key ignores the keys
    virtual void _set_visible(const int& value) { m_visible = value != 0; }
    virtual int _get_visible() const { return m_visible; }
    virtual void _set_viewsLoaded(const int& value) { m_viewsLoaded = value != 0; }
    virtual int _get_viewsLoaded() const { return m_viewsLoaded; }
    // Builds the main layout (and records both layouts); null when the toolkit's initialisation fails. The new
    // screen's root view is not under the main view controller yet and not hidden.
    using UIViewController::initWithNibName;
    virtual BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                                Kestrin::dBundle* bundle, IMainViewController* main,
                                                EventHandler* uiManager, EventHandler* gameController);
    // The main layout's frames for every orientation but 3 and 4, which take the alternate layout's.
    virtual void changeOrientation(UIInterfaceOrientation orientation);
    virtual void postLoad() {}  // each screen fills its freshly built views here; the base has none
    virtual void postUnload() { m_animating = m_hiding = false; }
    // The named action of the show and hide blocks: {name, duration, context}.
    virtual Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments);

    // --- the screen port ---
    bool isVisible() const override { return m_visible; }
    bool isAnimating() const override { return m_animating; }
    // True from a hide that animates to its end.
    bool isHiding() const { return m_hiding; }
    // Closes the open popups; true when one was open.
    bool hideAllPopups() override;

    // --- life ---
    void loadViews();
    void unloadViews();
    bool areViewsLoaded() const { return m_viewsLoaded; }
    void show();
    void hide();
    // The flag and the root view's hidden flag at once; false also ends a running show or hide's bookkeeping.
    void setVisible(bool visible);
    // Runs a rotation that waited for an animation to end.
    void update();
    int getType() const { return m_type; }
    // The record of a tag among the leading records of one table; null before the recording or for no record.
    const UIElementLayout* getLayoutForItem(uint32_t tag, bool alternate) const;

    // --- helpers ---
    // Plays a sound effect through the screen manager's controller services (nothing without them).
    static void playSound(SFX sound);
    // Posts a button's press (its row of game/events/ScreenButtons.h) to its queue, with its row's value or the
    // given one; nothing without that queue.
    void postPress(const ButtonPress& press, intptr_t param = 0) const;
    // Autoreleased, like the other string helpers' results.
    static Kestrin::dString* getString(uint32_t id);
    Kestrin::dString* getMoneyAsString(int amount, bool format);
    // At most 512 units, never more whole characters than the 1026-byte buffer holds with its terminator.
    Kestrin::dString* convertToNSString(const char16_t* text) { return convertToNSString_s(text); }
    Kestrin::dString* convertToNSString(const void* text) { return convertToNSString_s(text); }
    static Kestrin::dString* convertToNSString_s(const char16_t* text);
    static Kestrin::dString* convertToNSString_s(const void* text) {
        return convertToNSString_s(static_cast<const char16_t*>(text));
    }
    // The string's bytes as UTF-16 into out, which holds length + 1 units.
    static void convertToUCHAR(Kestrin::dString* text, char16_t* out, int length);
    // The label as tall as its text (at least the text view's height), the text view's content its size.
    static void sizeTextViewToLabel(vUITextView* textView, vUILabel* label);
    // The frame with the superviews' origins added (transforms ignored).
    static CGRect getScreenPositionOf(UIView* view);
    // The screen rectangle of the view's last render.
    static CGRect getAbsoluteScreenPositionOf(UIView* view);

    // --- fields ---
    UIElementLayout* m_mainLayouts[kMaxLayouts] = {};
    UIElementLayout* m_alternateLayouts[kMaxLayouts] = {};
    // Tag to the retained view of the loaded main layout; null for a screen without an alternate layout.
    std::map<uint32_t, UIView*>* m_viewsByTag = nullptr;
    bool m_layoutsCached = false;
    UIImageView* m_logoImageView = nullptr;  // outlet of some layouts, one reference
    int m_type = 0;
    bool m_viewsLoaded = false;
    IMainViewController* m_mainViewController = nullptr;  // not owned
    bool m_visible = false;
    EventHandler* m_uiManager = nullptr;       // not owned
    EventHandler* m_gameController = nullptr;  // not owned
    int32_t m_animationType = kScreenAnimationNone;
    bool m_animating = false;
    bool m_hiding = false;
    CGAffineTransform m_baseTransform = CGAffineTransformIdentity;
    bool m_rotationPending = false;
    UIInterfaceOrientation m_pendingOrientation = 0;
    Kestrin::dString* m_alternateNibName = nullptr;       // owned copy
    BaseViewController* m_alternateController = nullptr;  // owned

protected:
    ~BaseViewController() override = default;

private:
    void _cacheLayouts(Kestrin::dBundle* bundle, Kestrin::dString* alternateNibName);
    void _recursiveViewParse(UIView* view, UIElementLayout** table, int& count, bool registerViews);
    void _clearLayouts();
    void clearViewsByTag();
    void unloadViewsOf(BaseViewController* controller);
    void animate(const char* name);
};
