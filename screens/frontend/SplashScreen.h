#pragma once
// The splash screen (slot 0, "xibSplashScreen" and its landscape records "xibSplashScreenL"): the logo, a line
// of text, the loading picture, the colour swatches and a tray of eight token pictures.
//
// It covers the staged loading: once shown, the token pictures fade in one after another (the first 5 s after
// the show, the last done at 10 s), and when both that and the loading's last stage are reached it asks the
// screen manager to move on (event kSplashDone), whichever of the two comes last. A stage count never reached keeps
// the splash up.
//
// Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

namespace Kestrin {
class NSArray;
}
class UIImage;
class UIImageView;
class UIView;
class vUILabel;

class SplashScreen : public BaseViewController, public SplashScreenProtocol {
    D_DECLARE_CLASS(SplashScreen, BaseViewController)

public:
    static constexpr int kIconCount = 8;
    // The loading text's string id.
    static constexpr uint32_t kLoadingText = 0xEE947261;
    static constexpr double kIconDelay = 5.0, kIconsDuration = 5.0;

    SplashScreen() = default;

    virtual Kestrin::dObject* lastIconAnimatedIn(Kestrin::dArray* arguments);

    // --- what the screen manager asks ---
    // The base's, then (shown) the token pictures' fade-in from the start.
    void setVisible(bool visible) override;
    void setLoadStageCount(int32_t count) override { m_nLoadStageCount = count; }
    void setLoadStage(int32_t stage) override;

    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;

    // Outlets of the layouts (the tree owns the views).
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

    // The token pictures in fade-in order (retained), the logo (retained) and the loading state.
    Kestrin::NSArray* m_pIconArray = nullptr;
    UIImage* m_pLogoImage = nullptr;
    long m_nLoadStage = 0;
    long m_nLoadStageCount = 0;
    bool m_bIconsShown = false;

protected:
    ~SplashScreen() override = default;

private:
    void tryToFinishSplashScreen();
    void placeIconPanel();
    void setLoadingText();
    void releaseMembers();
};
