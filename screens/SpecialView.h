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
    void drawRect(const CGRect&, const pellix::PxColor&) override {}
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
};
