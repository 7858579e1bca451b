#pragma once
// Small decorative views of the menus and the auction screen.
//
// FlareControl: a container of flare images that lights one after another on a chain of one-shot run-loop
// timers: each flare fades in and out (flareDuration each way) and the next one comes after flareDelay plus a
// random part, in sub-view order, wrapping to the first. The chain starts when the control is put into a
// superview and ends when it is taken out, when it is freed, or at the first timer that finds enableFlares
// false (the main menu sets it while its views are loaded). The run loop counts whole seconds, so the default
// 3.5 to 5.6 seconds come as 3, 4 or 5 ticks of its clock.
//
// AuctionBidFlare: an image view with the 30-frame flipbook "auctionPanel_000" to "auctionPanel_029" of the UI
// bundle, played once (one frame a drawn frame, then hidden) by startAnimating.
//
// LightBeams: the container of the two turning light-beam image views (the layouts start their turning).
//
// GraphicPop: an image view that pops its graphic in: it grows from 13 % to full size in 2 s while turning from
// one random tilt of up to 50 degrees to another, at alpha 0.65 until 1.2 s, gone at 2 s.
//
// Main thread only.

#include <cstdint>

#include "uikit/foundation/dArray.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

namespace Kestrin {
class dTimer;
}

class FlareControl : public UIView {
    D_DECLARE_CLASS(FlareControl, UIView)

public:
    FlareControl();

    D_PROPERTY(FlareControl, float, flareDelay);
    D_PROPERTY(FlareControl, float, flareDuration);

    void dealloc() override;
    // A special container never bakes a flare into its picture.
    bool isAnimating() override { return true; }
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    // Taken out of its superview (null), the pending timer ends.
    void willMoveToSuperview(UIView* superview) override;
    // Put into a superview, the chain starts afresh.
    void didMoveToSuperview() override;

    virtual void _set_flareDelay(const float& value) { m_flareDelay = value; }
    virtual float _get_flareDelay() const { return m_flareDelay; }
    virtual void _set_flareDuration(const float& value) { m_flareDuration = value; }
    virtual float _get_flareDuration() const { return m_flareDuration; }
    // The named actions.
    virtual Kestrin::dObject* flareAnimateInComplete(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* flareTimerElapsed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* flareAnimateFadeOutComplete(Kestrin::dArray* arguments);

    void doInit();
    // Every sub-view at alpha 0.
    void hideSubviews();
    void resetFlareTimer();
    void cleanupFlareTimer();
    // flareDelay plus a random part of up to m_flareDelayRange.
    float generateNextTimerDelay();
    void generateFadeInAnimation(UIView* view);
    void generateFadeOutAnimation(UIView* view);

    // Flares are lit only while this is true.
    static bool enableFlares;

    float m_flareDelay = 0;
    float m_flareDuration = 0;
    float m_flareDelayRange = 0;
    // The pending one-shot timer (the run loop owns it), or null; cleared when it fires.
    Kestrin::dTimer* m_flareTimer = nullptr;
    uint32_t m_flareIndex = 0;

protected:
    ~FlareControl() override = default;
};

class AuctionBidFlare : public UIImageView {
    D_DECLARE_CLASS(AuctionBidFlare, UIImageView)

public:
    AuctionBidFlare() = default;

    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    // The 30 frames of the UI bundle become the view's animation images.
    void doInit();

    static constexpr int kFrameCount = 30;
    // "auctionPanel_000" ... "auctionPanel_029".
    static const char* const kFlareFrames[kFrameCount];

protected:
    ~AuctionBidFlare() override = default;
};

class LightBeams : public UIView {
    D_DECLARE_CLASS(LightBeams, UIView)

public:
    LightBeams() = default;

    void dealloc() override;
    UIView* initWithFrame(const CGRect& frame) override;
    // Records sub-views 0 and 1 as the beams (an absent or non-image sub-view records none).
    UIView* initWithCoder(NSCoder* coder) override;
    Kestrin::dObject* removeFromSuperview(Kestrin::dArray* unused = nullptr) override;
    // The named action; nothing.
    virtual Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments);

    void setupImages();
    // The beams turn by their image views' own rotation, which the layouts start.
    void setupAnimations() {}

    bool m_active = false;
    UIImageView* m_firstBeam = nullptr;   // retained
    UIImageView* m_secondBeam = nullptr;  // retained

protected:
    ~LightBeams() override = default;
};

class GraphicPop : public UIImageView {
    D_DECLARE_CLASS(GraphicPop, UIImageView)

public:
    GraphicPop() = default;

    // The image the next pop shows (not retained).
    void setGraphic(UIImage* graphic) { m_graphic = graphic; }
    // stop, shown, then the pop.
    void start();
    // Hidden, alpha 1, identity, at once.
    void stop();
    void playAnimation();

    static constexpr float kAlphaStart = 0.65f;
    static constexpr float kAlphaEnd = 0.0f;

    UIImage* m_graphic = nullptr;

protected:
    ~GraphicPop() override = default;
};
