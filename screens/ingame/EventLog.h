#pragma once
// The event log (slot 16, "xibEventLog"): a small window with a half-transparent panel holding the scroll view of
// the entries and its indicator, and a close button, on a full-screen pass-through layer; and one entry
// ("xibEventLogLabelView"): a bullet in the entry's colour and its text, on an EventLogLabel root.
//
// The log keeps the last 36 lines in a ring, also while its views are unloaded, and rebuilds its rows from it on
// every load. Lines are stacked newest at the bottom; a change of player leaves 22 points between two lines. A
// short log sits on the box's bottom edge; a long one keeps its newest line in view until the player touches the
// list (then not again until the next load). The close button and the back keys ask the screen manager to close
// the log (kHideEventLog); the button not while the log or the pass-device prompt animates.
//
// loadFromBuffer and saveToBuffer read and write the log as a block (EventLogBlock.h); a refused block leaves
// the log empty. Main thread only.

#include <cstddef>
#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/ScreenProtocols.h"
#include "screens/ingame/EventLogBlock.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class EventLogLabelView;
class GhostView;
class QuorvaneButton;
class ScrollIndicator;
class UIColor;
class UIView;
class vUILabel;

class EventLog : public BaseViewController, public EventLogProtocol, public QuorvaneScrollViewDelegate {
    D_DECLARE_CLASS(EventLog, BaseViewController)

public:
    static constexpr int32_t kMaxEvents = 36;
    static constexpr float kPlayerEventBufferSpace = 22;
    // The block's head and its longest line text, in bytes (EventLogBlock.h).
    static constexpr int32_t kBufferSize = int32_t(EventLogBlock::kMaxTextBytes);
    static constexpr int32_t kEventLogVersionFlag = EventLogBlock::kVersionFlag;
    static constexpr int32_t kEventLogVersion = EventLogBlock::kVersion;

    // One line of the ring and the row that shows it (made with the screen, reused).
    struct EventLogEntry {
        Kestrin::dString* m_pText = nullptr;  // one reference
        int32_t m_nPlayer = -1;
        EventLogLabelView* m_pLabelView = nullptr;  // one reference
    };

    EventLog() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* actionClose(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void dealloc() override;
    void postLoad() override;
    void postUnload() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void hardwareKeyPressed(int key) override;
    // Handled when it lands on the list or the close button of the visible, still log.
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet*, UIEvent*) override { return false; }

    // --- the screen manager's port ---
    // Takes its own copy of the text.
    void addEvent(Kestrin::dString* text, int32_t player) override;
    void clearEvents() override;

    // --- the scroll view ---
    void scrollViewTouched() override { m_bAutoScroll = false; }

    // Replaces the log by the block's lines; the bytes read, or -1 (the log left empty) for a refused block.
    int32_t loadFromBuffer(const uint8_t* block, size_t length) override;
    // The log as a block; the bytes written, or -1 (nothing written) when it does not fit the capacity.
    int32_t saveToBuffer(uint8_t* block, size_t capacity) const;

    // The lines held, oldest first (0 to 36).
    int32_t lineCount() const;
    // The entry of the i-th line from the oldest; null outside the lines held.
    const EventLogEntry* line(int32_t i) const;
    bool autoScrolls() const { return m_bAutoScroll; }

    // Outlets of the layout (plain pointers into the view tree).
    GhostView* m_pGhostLayer = nullptr;
    UIView* m_pWindow = nullptr;
    QuorvaneButton* m_pCloseButton = nullptr;
    QuorvaneScrollView* m_pLogScrollView = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;

    EventLogEntry* m_aEntries = nullptr;  // kMaxEvents, owned
    int32_t m_nNewest = -1;
    int32_t m_nOldest = -1;
    int32_t m_nLastPlayer = -1;
    float m_fLogHeight = 0;
    bool m_bAutoScroll = true;

protected:
    ~EventLog() override = default;

private:
    void fitRows();
    void _regenerateLog();
    void releaseEntries();
    // The line's row shows no text in the neutral colour and leaves the list.
    void emptyEntry(EventLogEntry& entry);
    static UIColor* colourOf(int32_t player);
};

class EventLogLabel : public UIView {
    D_DECLARE_CLASS(EventLogLabel, UIView)

public:
    EventLogLabel() = default;

    void setController(EventLogLabelView* controller) { m_pController = controller; }
    EventLogLabelView* getController() const { return m_pController; }

    EventLogLabelView* m_pController = nullptr;  // not retained

protected:
    ~EventLogLabel() override = default;
};

class EventLogLabelView : public UIViewController {
    D_DECLARE_CLASS(EventLogLabelView, UIViewController)

public:
    EventLogLabelView() = default;

    // Names "xibEventLogLabelView" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    // The layout named and its view built at once; the text shows only after setText. Null on failure.
    EventLogLabelView* initWithText(Kestrin::dString* text, UIColor* colour);
    void viewDidLoad() override;
    void dealloc() override;

    // Neither is retained: the entry that owns the row keeps its text alive.
    void setText(Kestrin::dString* text, UIColor* colour);
    // The row one line high (35 in the layout) plus a line height for every further line of the text.
    void _updateFrameFromText();

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pBulletView = nullptr;
    vUILabel* m_pEntryLabel = nullptr;

    Kestrin::dString* m_pText = nullptr;  // not retained
    UIColor* m_pColour = nullptr;         // not retained
    float m_fBaseHeight = 0;

protected:
    ~EventLogLabelView() override = default;
};
