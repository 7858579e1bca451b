#pragma once
// The bar of action icons at the edge of the in-game HUD. The dock holds one icon per item the HUD gives it
// (setItems), shows only the icons the HUD enables (setElement), and packs the shown ones side by side about
// the middle of its bounds, a fill strip exactly behind them and an end cap just outside each side; a dock
// with no icon shown fades out. Each change of the shown icons requests a layout, and until that layout has
// run the dock reports that it is not safe to accept input. A touched icon's button id goes to the HUD
// (DockButtonReceiver). vUIDockTop is the same dock with its caps and fill turned for the far side of the
// table. Each icon is a small controller built from the layout "xibvUIDockIcon": a game button with the
// icon's image that sends "action" to it on touch up inside, and a label.
//
// Icon origins land on whole pixels: a coordinate of 0.5 or more is rounded up, below 0.5 down (12.2 gives
// 13, 0.49 gives 0, -3.7 gives -4), as the art was placed. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class MirroredImageView;
class QuorvaneButton;
class UIImage;
class UIImageView;
class vUIDock;
class vUILabel;

// What the HUD implements to hear of dock touches (the number holds the button id, 0 to 19).
class DockButtonReceiver {
public:
    virtual void dockButtonPressed(Kestrin::dNumber* buttonId) = 0;

protected:
    ~DockButtonReceiver() = default;
};

// One dock item as the HUD gives it.
struct DockInitData {
    UIImage* image = nullptr;
    Kestrin::dString* label = nullptr;
    int32_t buttonId = 0;
};

class vUIDockIcon : public UIViewController {
    D_DECLARE_CLASS(vUIDockIcon, UIViewController)

public:
    vUIDockIcon() = default;

    // Kept in storage of their own, each with a reference; nothing draws them.
    D_OBJECT_PROPERTY(vUIDockIcon, UIImage, image);
    D_OBJECT_PROPERTY(vUIDockIcon, Kestrin::dString, label);
    virtual void _set_image(UIImage* image);
    virtual UIImage* _get_image() { return m_imageProperty; }
    virtual void _set_label(Kestrin::dString* label);
    virtual Kestrin::dString* _get_label() { return m_labelProperty; }

    // initWithNibName ("xibvUIDockIcon", the UI bundle), then keeps the image and the text (a reference each)
    // and the id. Null when the controller cannot be initialised.
    vUIDockIcon* initWithImage(UIImage* image, Kestrin::dString* label, int32_t buttonId);
    // The image for the button's four states and the label's text.
    void viewDidLoad() override;
    void dealloc() override;

    // The named action of the icon's button.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // Replace the image (all four button states) and the text; nothing in the game calls them.
    void setImage(UIImage* image);
    void setLabel(Kestrin::dString* text);
    // The dock told of touches; a null action name silences the icon.
    void setTouchedReceiver(vUIDock* receiver, const char* action);
    void buttonPressed();
    // Highlights (down) or unhighlights the button; no action is fired.
    void fakeTouch(uint8_t down);
    void setAnimating(uint8_t on);
    void initSubviews() {}  // the layout builds the button's subviews
    int32_t buttonId() const { return m_buttonId; }

    // The smallest size a caption's font is made to fit its icon's width, the button's width (the layout's icon) and
    // the space kept clear on each side of a caption: two neighbours' captions stand at least twice it apart, more
    // than a word space of the caption's font, so that they read as two.
    static constexpr float kSmallestCaption = 9.0f;
    static constexpr float kButtonWidth = 80.0f;
    static constexpr float kCaptionGap = 5.0f;
    // What a caption still too wide at the smallest size keeps of the gap on each side.
    static constexpr float kLeastCaptionGap = 2.0f;

    // How wide the icon would be for its caption at the layout's size: the button's width at least.
    float wantedWidth();
    // The icon's width: the button stays centred in it, the caption spans it less the gaps and fits it.
    void setWidth(float width, float gap = kCaptionGap);

    // The layout's outlets (not retained: the view tree holds them).
    QuorvaneButton* m_button = nullptr;
    vUILabel* m_labelView = nullptr;
    int32_t m_buttonId = 0;
    UIImage* m_iconImage = nullptr;
    Kestrin::dString* m_labelText = nullptr;
    vUIDock* m_touchedReceiver = nullptr;  // not retained
    bool m_hasTouchedAction = false;
    std::string m_touchedAction;

protected:
    ~vUIDockIcon() override = default;

private:
    // The caption's text, its font fitted to the icon's width.
    void showCaption();

    UIImage* m_imageProperty = nullptr;
    Kestrin::dString* m_labelProperty = nullptr;
};

class vUIDock : public UIView {
    D_DECLARE_CLASS(vUIDock, UIView)

public:
    vUIDock() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    // Clears the input flag until the layout has run.
    void setNeedsLayout() override;
    void layoutSubviews() override;

    void doInit();
    // One hidden icon per item, in order; the icons of an earlier call go, views and all.
    void setItems(const DockInitData* items, int32_t count);
    // The end caps (the right one mirrored) and the fill from the bundle's PNGs, beneath the icons.
    void setDockEndCap(Kestrin::dString* endCapName, Kestrin::dString* fillName, Kestrin::dBundle* bundle);
    // The HUD told of touches; a null action name silences the dock.
    void setIconTouchedReceiver(DockButtonReceiver* receiver, const char* action);
    // Shows or hides the icon of the id; an id without an icon changes nothing.
    void setElement(int32_t buttonId, int enabled);
    void setElementAnimating(int32_t buttonId, uint8_t on);
    // False for an id without an icon.
    bool isElementEnabled(int32_t buttonId);
    int32_t getEnabledElementCount() const { return m_enabledCount; }
    bool isSafeToAcceptInput() const { return m_acceptInput != 0; }
    // Turns every icon; ignored (and not kept) while the dock has no icons.
    void setIconRotation(float radians);
    // The width about the dock's middle that its icons and caps may take (0: the dock's own): where the shown
    // icons' buttons do not fit it, they are drawn smaller alike, captions and all, rather than reach under what
    // stands at the dock's ends (the table's corner trays).
    void setRoom(float width);
    float getIconScale() const { return m_iconScale; }
    // What a quarter-turned icon keeps clear of the dock's long edges.
    static constexpr float kTurnedMargin = 3.0f;
    // The icons are turned a quarter, one way or the other (a side seat's at the table).
    bool quarterTurned() const;
    // How far down the dock a turned icon moves from its middle to keep what it shows within the dock's edges; an
    // icon deeper than the dock keeps its caption (given) clear of the display's edge where it faces it.
    float turnedShift(UIView* icon, UIView* caption = nullptr);
    // The dock stands along the display's top edge, its outer edge up (the table's far side).
    virtual bool outerEdgeOnTop() const { return false; }
    // The centre of the icon's last drawn screen rectangle; (0, 0) for an id without an icon.
    CGPoint getDockButtonPositionOnScreen(int32_t buttonId);
    // The icon's centre in window coordinates (frame origins up the superviews, transforms ignored); (0, 0) for
    // an id without an icon.
    CGPoint getDockButtonPosition(int32_t buttonId);
    void fakeTouchDockButton(int32_t buttonId, bool down);
    // From an icon: the HUD's dockButtonPressed with the same number, when an action name is set.
    void buttonPressed(Kestrin::dNumber* buttonId);

    UIImageView* m_leftEndCap = nullptr;
    UIImageView* m_fill = nullptr;
    MirroredImageView* m_rightEndCap = nullptr;
    std::vector<vUIDockIcon*> m_icons;  // owned, in item order
    int32_t m_enabledCount = 0;
    float m_iconRotation = 0;
    float m_room = 0;
    float m_iconScale = 1;
    DockButtonReceiver* m_iconTouchedReceiver = nullptr;  // not retained
    bool m_hasIconTouchedAction = false;
    std::string m_iconTouchedAction;
    uint8_t m_acceptInput = 1;

protected:
    ~vUIDock() override = default;

    vUIDockIcon* iconOf(int32_t buttonId) const;
    // The icons' views out of the dock, the icons released.
    void dropIcons();
    // The layout of the shown icons, the fill and the caps in one animation block, then the toolkit's.
    void placeAll();
    // The shown icons' widths and their common scale before they are placed (below).
    void fitIconWidths();
    // Each icon's turn and scale.
    void applyIconTransforms();
    // The toolkit's layout, then the dock takes input again.
    void superLayoutSubviews();
};

class vUIDockTop : public vUIDock {
    D_DECLARE_CLASS(vUIDockTop, vUIDock)

public:
    vUIDockTop() = default;
    // The fill and the right cap turned by half a turn, the left cap flipped upside down, then the dock's.
    void layoutSubviews() override;
    bool outerEdgeOnTop() const override { return true; }

protected:
    ~vUIDockTop() override = default;
};
