#pragma once
// A render cache for a sub-tree of views: an image view with exactly one sub-view that draws that sub-view's
// whole sub-tree once into an offscreen texture (its own image, the picture) and then draws the picture every
// frame instead, until it is told that the content changes. Views of the sub-tree that animate stay out of the
// picture and draw themselves on top of it (the view tree asks each view's nearest container, view type 1).
//
// The game's views bracket changes of what they show with the static setSpecialViewState: 0 before (the
// container goes live at once and holds), -1 after (the last hold released schedules a capture at the next draw).
// States: 0 live, -1 capture pending, 1 cached. Captures render through the GL ES 2.0 renderer's framebuffer
// (one framebuffer name for every container); with another renderer the capture step is skipped and the
// container goes cached on the picture it has. A container without a picture in state 1 draws nothing, and the
// step after the sub-tree ends only a capture its own draw began that frame.
//
// After the application regains focus (UIManager::onApplicationResume) every container drawn in the next frame
// goes live, its holds unchanged. Main thread only, inside the frame's draw.

#include <cstdint>

#include "engine/core/PxRect.h"
#include "uikit/views/UIImageView.h"

class SpecialView : public UIImageView {
    D_DECLARE_CLASS(SpecialView, UIImageView)

public:
    SpecialView();

    // The nearest container from the view itself upwards receives the state; none: nothing.
    static void setSpecialViewState(int state, UIView* view);
    void setSpecialViewState(int state);
    int getSpecialViewState() override { return m_specialViewState; }
    virtual bool isSpecialViewContainer() { return true; }
    void _Render(float alpha) override;
    void _PostChildsRender(float alpha) override;
    void drawRect(const CGRect&, const pellix::PxColor&) override {}  // a container draws nothing of its own
    int holdCount() const { return m_holdCount; }

    int32_t m_specialViewState = 0;
    int32_t m_holdCount = 0;
    pellix::PxRect m_savedViewport;
    bool m_resetSeen = false;
    // A capture begun by this frame's _Render, for _PostChildsRender to end.
    bool m_captureBegun = false;

    static uint32_t sv_FboId;
    static bool s_resetAllSpecialViews;

protected:
    ~SpecialView() override = default;

private:
    bool beginCapture();
    // The captured picture where the sub-tree drew it; the image and its GL image are there.
    void drawPicture(float alpha);
};

// A streak of light swept across its superview again and again: 2.5 s of rest at alpha 0, then a 1.2 s sweep
// from just left of the superview to its right edge, fading in to 0.998 over 0.7333 s and out to 0.3 over the
// last 0.4667 s. It always counts as animating, so a special container never bakes it into its picture. The
// cycle starts whenever the sheen gets a superview and repeats until it is taken out with removeFromSuperview()
// or freed; the running animations then finish without a restart.
class SheenView : public UIImageView {
    D_DECLARE_CLASS(SheenView, UIImageView)

public:
    SheenView() = default;

    void dealloc() override;
    bool isAnimating() override { return true; }  // a sheen sweeps for as long as it is up
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void didMoveToSuperview() override;
    void myInit() override;
    virtual Kestrin::dObject* easeInDidStop(Kestrin::dArray*);
    virtual Kestrin::dObject* easeOutDidStop(Kestrin::dArray*);
    virtual Kestrin::dObject* swooshDidStop(Kestrin::dArray*);
    // Ends the cycle, then the image view's removal.
    Kestrin::dObject* removeFromSuperview(Kestrin::dArray* unused = nullptr) override;

    float m_easeInDuration = 0;
    float m_easeOutDuration = 0;
    float m_startDelay = 0;
    bool m_active = false;
    bool m_oneDone = false;

protected:
    ~SheenView() override = default;

private:
    void generateInitialAnimations();
    void generateEaseInAnimation();
    void generateEaseOutAnimation();
    void generateSwooshAnimation();
    void generateInitialState();
    void generateTerminalState();
    void endOfSweep();
};
