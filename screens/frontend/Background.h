#pragma once
// The background screen (slot 1, "xibBackground" and its landscape records "xibBackgroundL"): the background
// picture of the current language, the colour swatches and four places where symbols pop.
//
// Every 2 s one of the four pops plays one of four symbol pictures, chosen at random: never the pop that played
// last, never the picture shown last, and only a pop whose frame reaches the screen. When no other pop is on the
// screen that round is skipped and the next one scheduled. A rotation stops a running pop; the next comes 2 s
// after it.
//
// Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"

namespace Kestrin {
class NSArray;
class dTimer;
}  // namespace Kestrin
class GraphicPop;
class UIImage;
class UIImageView;

class Background : public BaseViewController {
    D_DECLARE_CLASS(Background, BaseViewController)

public:
    static constexpr int numBackgroundGraphics = 4;
    static constexpr double kPopInterval = 2.0;
    struct GraphicPopImage {
        const char* name;
        bool localized;
    };
    static const GraphicPopImage kGraphicPopImages[numBackgroundGraphics];

    Background() = default;

    virtual Kestrin::dObject* animationTimerFired(Kestrin::dArray* arguments);

    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;

    // The next pop 2 s from now (the earlier timer dropped).
    void setupAnimations();
    void stopAnimations();
    // The frame reaches the screen's left and top edges (the right and bottom ones are not tested).
    static bool isOnScreen(UIView* view);

    // Outlets of the layouts: the pop places by their tags 1 to 4, and the picture (the tree owns the views).
    GraphicPop* m_graphicPop1 = nullptr;
    GraphicPop* m_graphicPop2 = nullptr;
    GraphicPop* m_graphicPop3 = nullptr;
    GraphicPop* m_graphicPop4 = nullptr;
    UIImageView* m_backgroundImage = nullptr;

    GraphicPop* m_aPopSlots[numBackgroundGraphics] = {};
    uint8_t m_nLastPop = 0;
    uint8_t m_nLastGraphic = 0;
    Kestrin::NSArray* m_pGraphics = nullptr;       // retained
    Kestrin::dTimer* m_pAnimationTimer = nullptr;  // retained
    UIImage* m_pBackgroundImage = nullptr;         // retained

protected:
    ~Background() override = default;

private:
    void dropTimer();
    void releaseMembers();
};
