#pragma once
// The board environment screen (slot 11, "xibEnvironment", no landscape layout): a large preview, a strip of
// thumbnails (made by the screen, one per environment) between two scroll arrows with the selection's highlight
// frame, and a play button.
//
// Declared so far: the class record, the outlets the layout fills and the named action "action" (no effect yet).
// The screen's behaviour comes with the front-end screens (see SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class MirroredImageView;
class QuorvaneButton;
class UIImageView;
class UIScrollView;
class UIView;
class vUILabel;

class EnvironmentSelect : public BaseViewController {
    D_DECLARE_CLASS(EnvironmentSelect, BaseViewController)

public:
    EnvironmentSelect() = default;

    // The play button and the thumbnails (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // The tree goes with the views: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    MirroredImageView* m_leftArrowImage = nullptr;
    UIView* m_windowView = nullptr;
    UIScrollView* m_thumbnailScrollView = nullptr;
    UIImageView* m_previewImage = nullptr;
    vUILabel* m_titleLabel = nullptr;
    vUILabel* m_playLabel = nullptr;
    UIImageView* m_rightArrowImage = nullptr;
    QuorvaneButton* m_playButton = nullptr;
    UIImageView* m_highlightImage = nullptr;

protected:
    ~EnvironmentSelect() override = default;
};
