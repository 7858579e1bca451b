#pragma once
// The board environment screen (slot 11, "xibEnvironment", no landscape layout): a large preview, a strip of
// thumbnails (made by the screen, one per environment) between two scroll arrows with the selection's highlight
// frame, and a play button.
//
// Each choice is written at once into the set-up record's environment (and announced with kSetupSyncCheck, so that a
// host sends it on); a level id no installed environment has is still taken.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class MirroredImageView;
class QuorvaneButton;
class UIImageView;
class UIScrollView;
class UIView;
class vUILabel;

class UIButton;

class EnvironmentSelect : public BaseViewController, public EnvironmentSelectProtocol {
    D_DECLARE_CLASS(EnvironmentSelect, BaseViewController)

public:
    // One per installed environment: its strip button and the path of its large preview.
    struct EnvironmentPreview {
        UIButton* m_pButton = nullptr;  // one reference
        uint32_t m_levelId = 0;
        Kestrin::dString* m_pPreviewPath = nullptr;  // one reference
    };
    static constexpr float kThumbWidth = 100, kThumbHeight = 90;

    EnvironmentSelect() = default;

    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    // The tree goes with the views: no outlet may point into it afterwards.
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // The play button and the thumbnails (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    void setupScreenFromGameSetupData() override;
    void hideOnly() override;
    // Shows the environment's preview and frame (when installed) and writes the id into the set-up record.
    void _setSelectedLevel(uint32_t levelId);

    EnvironmentPreview** m_apPreviews = nullptr;  // owned
    uint32_t m_numPreviews = 0;
    uint8_t m_bControlsEnabled = 1;
    uint8_t m_bReturnOnHide = 0;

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

private:
    void cleanup();
    void refreshButtons();
};
