#pragma once
// The view that shows an image, placed in its frame by the content mode; it can show a highlighted image
// instead, play a sequence of images, and spin by a fixed step per rendered frame.
//
// The sequence plays by the time elapsed on the UI clock (CFAbsoluteTimeGetCurrent), counted from the first
// render after it starts: each image is shown for its share of m_animationDuration, so a slow or a fast frame
// rate shows the same image at the same moment (a slow one skips images rather than slowing down).

#include "uikit/foundation/dArray.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIView.h"

class UIImageView : public UIView {
    D_DECLARE_CLASS(UIImageView, UIView)

public:
    UIImageView() = default;

    D_OBJECT_PROPERTY(UIImageView, UIImage, image);
    D_OBJECT_PROPERTY(UIImageView, UIImage, highlightedImage);
    D_OBJECT_PROPERTY(UIImageView, Kestrin::NSArray, animationImages);
    D_OBJECT_PROPERTY(UIImageView, Kestrin::NSArray, highlightedAnimationImages);

    UIImageView* init() override;
    void dealloc() override;
    void _Render(float alpha) override;
    bool isAnimating() override { return m_animating; }
    Kestrin::dObject* removeFromSuperview(Kestrin::dArray* unused = nullptr) override;
    void drawRect(const CGRect& rect, const pellix::PxColor& colour) override;

    virtual void myInit() {}  // the hook of the game's image views; a plain one has nothing to set up
    // Sets the image and, for an image, the frame (0, 0, its size).
    virtual UIImageView* initWithImage(UIImage* image);
    virtual UIImageView* initWithImage(UIImage* image, UIImage* highlighted);
    virtual void _set_image(UIImage* image);
    virtual UIImage* _get_image() { return m_image; }
    virtual void _set_highlightedImage(UIImage* image);
    virtual UIImage* _get_highlightedImage() { return m_highlightedImage; }
    virtual void _set_animationImages(Kestrin::NSArray* images);
    virtual Kestrin::NSArray* _get_animationImages() { return m_animationImages; }
    virtual void _set_highlightedAnimationImages(Kestrin::NSArray* images);
    virtual Kestrin::NSArray* _get_highlightedAnimationImages() { return m_highlightedAnimationImages; }
    virtual void startRotatingCW();
    virtual void startRotatingCCW();
    // Shows the view and plays the frames once, then hides it.
    virtual void startAnimating();
    // Plays the frames, again and again when repeat is set; the visibility is left alone.
    virtual void startAnimating(bool repeat);
    virtual void stopAnimating();

    // The time each image is shown when m_animationDuration is not set: one image per frame of the game's 60
    // frames per second.
    static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

    // The image shown now.
    int32_t m_animationIndex = 0;
    int32_t m_animationCount = 0;
    bool m_animating = false;
    bool m_animationRepeats = false;
    bool m_rotatingCW = false;
    bool m_rotatingCCW = false;
    float m_rotation = 0.0f;
    float m_rotationStep = 0.005f;
    UIImage* m_image = nullptr;
    UIImage* m_highlightedImage = nullptr;
    int m_highlighted = 0;
    // The image view's own interaction flag, apart from the view's; the layouts write 0 and nothing reads it.
    int m_ownUserInteractionEnabled = 0;
    Kestrin::NSArray* m_animationImages = nullptr;
    Kestrin::NSArray* m_highlightedAnimationImages = nullptr;
    // Seconds for one pass through the frames; 0 (or less) gives each frame kDefaultFrameSeconds. Read when a
    // pass is timed, so set it before startAnimating.
    double m_animationDuration = 0.0;
    // UI clock time of the first render of the running animation; negative until that render.
    double m_animationStartedAt = -1.0;

protected:
    ~UIImageView() override = default;

private:
    // Shows the frame the time elapsed calls for; false when a single pass has ended and the view hid.
    bool advanceAnimation();
};
