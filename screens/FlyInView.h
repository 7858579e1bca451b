#pragma once
// Fly-in texts. A FlyInView's sub-views (the layout puts gradient labels outside the visible area) fly in
// 0.5 s from where the layout put them to the container's centre, then grow from half to full size over
// 1.5 s while fading out over its last half second; when the growth ends the screen manager is told with
// ScreenEvents::kRollTextShownRelay. A FlyInPulseView instead pulses its first sub-view once it has arrived (half size,
// growing to full while fading out, 1.5 s a pulse) for as long as it stays in a superview.
//
// The starting state of every sub-view (centre and alpha) is recorded by myInit, which the layout calls after
// adding the sub-views; playAnimation resets them to it and starts over. Main thread only.

#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dDict.h"
#include "uikit/foundation/dObject.h"
#include "uikit/views/UIView.h"

class ViewStartingData : public Kestrin::dObject {
    D_DECLARE_CLASS(ViewStartingData, Kestrin::dObject)

public:
    ViewStartingData() = default;

    D_PROPERTY(ViewStartingData, CGPoint, center);
    D_PROPERTY(ViewStartingData, float, alpha);
    virtual void _set_center(const CGPoint& value) { m_center = value; }
    virtual CGPoint _get_center() const { return m_center; }
    virtual void _set_alpha(const float& value) { m_alpha = value; }
    virtual float _get_alpha() const { return m_alpha; }

    ViewStartingData* initWithCenter(CGPoint centre, float alpha);

    CGPoint m_center = CGPointMake(0, 0);
    float m_alpha = 0;

protected:
    ~ViewStartingData() override = default;
};

class FlyInView : public UIView {
    D_DECLARE_CLASS(FlyInView, UIView)

public:
    // How long the sub-views take to fly to the centre.
    static constexpr float kFlightSeconds = 0.5f;
    // How many fly-ins are on their way to their centres now (started and not yet there).
    static int FlightsUnderway();

    FlyInView() = default;

    Kestrin::dObject* init() override { return Kestrin::dObject::init(); }
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;

    // The did-stop actions of the blocks.
    virtual Kestrin::dObject* finishedAnimatingToCenter(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* finishedAnimating(Kestrin::dArray* arguments);

    // Records every sub-view's centre and alpha afresh, then resetView.
    void myInit();
    // Records the current state as the new start.
    void updateStartingData();
    // Every sub-view hidden at half size, back at its recorded centre and alpha (a sub-view without a record
    // keeps its place and alpha).
    void resetView();
    void playAnimation();

    Kestrin::NSMutableDictionary* m_startingData = nullptr;  // retained

protected:
    ~FlyInView() override = default;

    ViewStartingData* startingDataOf(UIView* view) const;
    void setFlying(bool flying);

private:
    bool m_flying = false;
};

class FlyInPulseView : public FlyInView {
    D_DECLARE_CLASS(FlyInPulseView, FlyInView)

public:
    FlyInPulseView() = default;
    // One pulse of the first sub-view, then the next, while the view has a superview.
    Kestrin::dObject* finishedAnimatingToCenter(Kestrin::dArray* arguments) override;

protected:
    ~FlyInPulseView() override = default;
};
