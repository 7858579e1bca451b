#pragma once
// The tutorial overlay (slot 29, "xibTutorial"): the host with a speech balloon whose text scrolls, the next and
// close signs, two pointers, and a full-screen button without images under the host that reports touches.
//
// It pages through one of 30 tutorials (64 pages in all), one page per tap, and can run several in a row (a
// chain); once the last page has closed (0.15 s scale-out) it posts the answer the requester asked for. A page's
// balloon settles 0.7 s after show (0.3 s out, 0.3 s in and 0.1 s on a page turn); then a finger pointer shows
// the control the page talks about: it asks the screen manager (or, for the board marker, the game controller)
// for the control's screen points with a TutorialPointerAnimData record (kTutorialPointer), walks a path of named
// animations over them and presses the control for show (kTutorialFakeTouch with a copy of the fake touch, which the
// receiver frees). Page 25 instead swipes the board selection to and fro (kEventBuildDiscardNext and
// kEventBuildDiscardPrevious).
//
// The pointer records are the screen's while an animation carries them and the receiver's while an event does.
// An animation carries a token the screen keeps, never the record itself, so an animation that ends after its
// record has gone finds nothing. A record whose page has turned, or that was asked before the last rotation,
// starts nothing and is freed. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "game/controller/ControllerRecords.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class RoundedImageView;
class ScrollIndicator;
class UIImageView;
class UIView;
class vUILabel;
class vUITextView;

class Tutorial : public BaseViewController, public TutorialProtocol {
    D_DECLARE_CLASS(Tutorial, BaseViewController)

public:
    static constexpr int kTutorials = 30;
    static constexpr int kPages = 64;

    struct TutorialRange {
        int32_t firstPage;
        int32_t pageCount;
    };
    struct TutorialPageData {
        uint32_t m_stringId = 0;
        float m_landscapeOffsetX = 0, m_landscapeOffsetY = 0;
        float m_portraitOffsetX = 0, m_portraitOffsetY = 0;
    };

    // True from show to the next hide: the device's rotations are not followed meanwhile.
    static bool m_LockOrientation;

    Tutorial() = default;

    // Touch down and touch up inside on the full-screen button (the first with its lower-case b).
    virtual Kestrin::dObject* handleTouchbegin(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* handleTouchEnd(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* pointerAnimationDidStop(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;

    // --- the screen manager's port ---
    // Takes the request and its texts and shows its first page; an id outside 0 to 29 starts nothing.
    void init(const TutorialInit& request, const ScreenRequestTexts& texts) override;
    using BaseViewController::init;
    void hide() override;
    void orientationChange() override;
    void passPointerData(TutorialPointerAnimData* data) override;
    int32_t shownTutorial() const override { return m_visible ? m_tutorialId : -1; }
    // Each frame while the page is up: once the screens below, standing still since the frame before, show
    // something other than when the guide took its place (the build window comes once the board's camera has
    // reached the group, after the page), the guide moves to a place that covers less of them, if one does.
    void followScreensBelow() override;

    void show();
    void setupPage();
    void setTutorialPosition();
    // Wraps the page's text in the label's design width, or short of the scroll arrows when it scrolls.
    void fitTextClearOfArrows();
    // Where the host group's centre goes for a page whose design puts it at target, at what size, and whether
    // with the figure: target, whole, unless it covers some of the controls and texts the screens below show
    // (below).
    struct GuidePlace {
        CGPoint centre;
        float scale;
        bool figure;
    };
    // A screen rectangle the guide and its pointer keep off, and how much covering it counts: a control or a
    // picture kPlain, a text kText, what the player must see at the moment kMust (a tip, the keypad, a window's
    // title, the auction's players, the control the page explains and its caption, the square or piece it names).
    struct Seen {
        CGRect rect;
        float weight;
    };
    static constexpr float kPlain = 1, kText = 30, kMust = 100;
    GuidePlace clearestPlace(const CGPoint& target, const std::vector<Seen>& readable) const;
    // The screen rectangles (with a little room round each) of what a player reads or presses on the shown screens
    // below, of the square and pieces the page names, and (withPointer) of the page's pointer on its path and the
    // controls it explains.
    std::vector<Seen> readableBelow(bool withPointer = true) const;
    // What the guide's place keeps clear of: readableBelow, or at a table only what the player must see, the
    // page's pointer on its path and what the windows of a decision show.
    std::vector<Seen> keptClear() const;
    // The weighed area of the readable rectangles the guide covers at the place; counting stops once it passes
    // bound.
    float coverAt(const GuidePlace& place, const std::vector<Seen>& readable, float bound) const;
    // The control of the screens below under a point the pointer is to press, and the texts that name or show what
    // it is (its caption, below it or on it; the value, where the point is on a text).
    struct Subject {
        bool found = false;
        bool control = false;  // else a text, its rectangle the letters'
        CGRect rect{};
        std::vector<CGRect> captions;
        // The controls of its screen alike in size (the keypad's other keys, the check boxes beside a check box).
        std::vector<CGRect> kin;
    };
    Subject subjectAt(CGPoint point) const;
    // The page is up: the guide's place again, then the pointer.
    void pageSettled();
    void setupPointerAnim(bool relayout);

    static const TutorialRange& tutorialRange(int32_t tutorial);
    static const TutorialPageData& pageData(int32_t page);
    // The pages this tutorial shows now: one less for tutorial 5 at a table.
    int32_t effectivePageCount(int32_t tutorial) const;

    // Outlets of the layout (plain pointers into the view tree).
    UIImageView* m_pPointerLowerLeft = nullptr;
    UIView* m_pHostGroup = nullptr;
    UIImageView* m_pPointerUpRight = nullptr;
    QuorvaneButton* m_pTouchButton = nullptr;
    RoundedImageView* m_pHostImage = nullptr;
    UIView* m_pBalloon = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    RoundedImageView* m_pNextIcon = nullptr;
    RoundedImageView* m_pCloseIcon = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pTextLabel = nullptr;

    int32_t m_tutorialId = -1;
    int32_t m_page = -1;
    int32_t m_chainCount = 0;
    int32_t m_nextTutorialId = 0;
    intptr_t m_userData = 0;
    std::u16string m_formatArg1, m_formatArg2;
    EventHandler* m_closeHandler = nullptr;  // not owned
    int32_t m_closeEvent = -1;
    intptr_t m_closeData = 0;
    bool m_textScrolled = false;
    int32_t m_orientation = 1;

    // The pointer.
    int32_t m_layoutCount = 0;
    int32_t m_savedPointIndex = 0;
    UIImageView* m_activePointer = nullptr;
    float m_pointerOffsetX = 0, m_pointerOffsetY = 0;
    float m_approachDX = 0, m_approachDY = 0;
    TutorialFakeTouch m_fakeTouch;

protected:
    ~Tutorial() override = default;

private:
    // A record the screen holds and the token its animations carry (one reference).
    struct HeldRecord {
        TutorialPointerAnimData* data;
        Kestrin::dObject* token;
    };

    Kestrin::dObject* hold(TutorialPointerAnimData* data);
    TutorialPointerAnimData* heldByToken(Kestrin::dObject* token) const;
    // Gives the record up to an event's receiver, or frees it.
    void releaseRecord(TutorialPointerAnimData* data, bool free);
    void postRecord(EventHandler* queue, TutorialPointerAnimData* data);
    void postFakeTouch();
    bool isStale(const TutorialPointerAnimData& data) const;
    // Ends the pointer's animations under way (of the page before, or of the path before a rotation) and frees
    // the records they carried.
    void dropPointerAnimations();

    void fadeIn(const char* name, TutorialPointerAnimData* data);
    void fadeOut(const char* name);
    void moveToPoint(const char* name, double duration, double delay, TutorialPointerAnimData* data);
    // The balloon's and (with the form's figure) the figure's rectangles at rest about the group's centre.
    std::vector<CGRect> partsOf(const GuidePlace& form) const;
    // The guide to the place: at once while not shown or when asked, else in a 0.5 s move.
    void moveTo(const GuidePlace& place, bool atOnce = false);
    // Moves the guide off the pointer's path when it stands over it.
    void keepGuideOffPointer(const TutorialPointerAnimData& data);
    void useLowerLeft(bool byOrientation);
    // Picks the pointer's picture, its way about and size, and where on each control of the path its fingertip
    // goes: whole on the screen, off the control's caption and off what the player must see (aimPointer).
    void aimPointer(TutorialPointerAnimData& data);
    void animateIndicators(bool grow);
    void cleanup();

    std::vector<HeldRecord> m_held;
    // The screen rectangles the page's pointer is drawn in along its path, and the controls it explains with their
    // captions, which the guide keeps clear of.
    std::vector<Seen> m_pointerPath;
    // The controls and captions of the path aimPointer last aimed at.
    std::vector<Seen> m_aimed;
    // The picture aimPointer put in the place of the page's own, hidden again once a path uses another.
    UIImageView* m_swappedPointer = nullptr;
    // aimPointer kept the page's own picture and offsets (a table's marker page raises its point for them).
    bool m_ownAim = true;
    // What the screens below showed when the guide last took its place, and at the last frame.
    std::vector<Seen> m_readableAtPlace, m_readableLastFrame;
    float m_textWidth = 307;  // the label's design width, taken at load
};
