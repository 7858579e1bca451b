#pragma once
// The background screen (slot 1, "xibBackground" and its landscape records "xibBackgroundL"): the background
// picture, the colour swatches and four places where symbols pop.
//
// Declared so far: the class record, the outlets the layouts fill and the named action of the pop timer (no
// effect yet). The screen's behaviour comes with the front-end screens (see SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class GraphicPop;
class UIImageView;

class Background : public BaseViewController {
    D_DECLARE_CLASS(Background, BaseViewController)

public:
    Background() = default;

    virtual Kestrin::dObject* animationTimerFired(Kestrin::dArray* arguments);

    // Outlets of the layouts: the pop places by their tags 1 to 4, and the picture.
    GraphicPop* m_graphicPop1 = nullptr;
    GraphicPop* m_graphicPop2 = nullptr;
    GraphicPop* m_graphicPop3 = nullptr;
    GraphicPop* m_graphicPop4 = nullptr;
    UIImageView* m_backgroundImage = nullptr;

protected:
    ~Background() override = default;
};
