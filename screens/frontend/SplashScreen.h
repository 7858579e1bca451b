#pragma once
// The splash screen (slot 0, "xibSplashScreen" and its landscape records "xibSplashScreenL"): the logo, a line
// of text, the loading picture, the colour swatches and a tray of eight token pictures.
//
// Declared so far: the class record, the outlets the layouts fill and the named action the token fade-in ends
// with (no effect yet). The screen's behaviour comes with the front-end screens; until then the game program
// keeps the screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class UIImageView;
class UIView;
class vUILabel;

class SplashScreen : public BaseViewController {
    D_DECLARE_CLASS(SplashScreen, BaseViewController)

public:
    SplashScreen() = default;

    virtual Kestrin::dObject* lastIconAnimatedIn(Kestrin::dArray* arguments);

    // Outlets of the layouts.
    UIImageView* m_anchorImage = nullptr;
    UIImageView* m_lanternImage = nullptr;
    UIImageView* m_rocketImage = nullptr;
    UIImageView* m_catImage = nullptr;
    UIImageView* m_bellImage = nullptr;
    UIImageView* m_kettleImage = nullptr;
    UIImageView* m_bicycleImage = nullptr;
    UIImageView* m_crownImage = nullptr;
    UIView* m_tokenTray = nullptr;
    vUILabel* m_messageLabel = nullptr;
    UIImageView* m_gameLogoImage = nullptr;
    UIImageView* m_loadingBackground = nullptr;

protected:
    ~SplashScreen() override = default;
};
