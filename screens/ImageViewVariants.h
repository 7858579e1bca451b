#pragma once
// Image views that show their image mirrored, flipped, turned or on whole pixels, for art drawn once and shown
// in several positions (panel and frame pieces, the dock's mirrored end cap, the trade screen's shadows). The
// layouts make them with init and then set frame and image. Each sets its transform when it is initialised; the
// view tree applies it about the frame's centre. The two quarter turns also exchange the sides of their frame,
// about its centre, at their first draw, so that the unturned image turned a quarter covers the frame the layout
// gave; later frames are taken as they come.
//
// A flipped view made with init shows its image unflipped (only the other initialisers flip it). A rounded view
// remembers its design frame and, on setImage, moves its size by at most a pixel so that the centred image lands
// on whole pixels. Its design frame is the frame it had when it was initialised or, made with init (no frame
// yet), the first frame it is then given: taken at init, a zero design frame sent every odd slack to a width or
// height of 0.

#include "uikit/views/UIImageView.h"

// Sets the view's image: through RoundedImageView::setImage for a rounded view, as the image property otherwise
// (the table-top layouts put turned views where the others have rounded ones).
void SetImageOf(UIImageView* view, UIImage* image);

// The shared shape of the variants that set a transform in myInit.
#define QV_IMAGE_VARIANT_INITIALISERS(Class)                                   \
    UIImageView* init() override;                                              \
    UIImageView* initWithImage(UIImage* image) override;                       \
    UIImageView* initWithImage(UIImage* image, UIImage* highlighted) override; \
    UIView* initWithCoder(NSCoder* coder) override;                            \
    void myInit() override

class MirroredImageView : public UIImageView {
    D_DECLARE_CLASS(MirroredImageView, UIImageView)

public:
    MirroredImageView() = default;
    QV_IMAGE_VARIANT_INITIALISERS(MirroredImageView);

protected:
    ~MirroredImageView() override = default;
};

class FlippedImageView : public UIImageView {
    D_DECLARE_CLASS(FlippedImageView, UIImageView)

public:
    FlippedImageView() = default;
    QV_IMAGE_VARIANT_INITIALISERS(FlippedImageView);
    void awakeFromNib() { myInit(); }

protected:
    ~FlippedImageView() override = default;
};

class RotatedImage180 : public UIImageView {
    D_DECLARE_CLASS(RotatedImage180, UIImageView)

public:
    RotatedImage180() = default;
    QV_IMAGE_VARIANT_INITIALISERS(RotatedImage180);

protected:
    ~RotatedImage180() override = default;
};

class RotatedImage270C : public UIImageView {
    D_DECLARE_CLASS(RotatedImage270C, UIImageView)

public:
    RotatedImage270C() = default;
    QV_IMAGE_VARIANT_INITIALISERS(RotatedImage270C);
    void _Render(float alpha) override;

    bool m_firstRender = true;

protected:
    ~RotatedImage270C() override = default;
};

class RotatedImage90C : public UIImageView {
    D_DECLARE_CLASS(RotatedImage90C, UIImageView)

public:
    RotatedImage90C() = default;
    QV_IMAGE_VARIANT_INITIALISERS(RotatedImage90C);
    void _Render(float alpha) override;

    bool m_firstRender = true;

protected:
    ~RotatedImage90C() override = default;
};

class RoundedImageView : public UIImageView {
    D_DECLARE_CLASS(RoundedImageView, UIImageView)

public:
    RoundedImageView() = default;
    UIImageView* initWithImage(UIImage* image) override;
    UIImageView* initWithImage(UIImage* image, UIImage* highlighted) override;
    UIView* initWithCoder(NSCoder* coder) override;
    // Remembers the current frame as the design frame, or, with no frame yet, the next frame given.
    void myInit() override;
    void _set_frame(const CGRect& frame) override;
    // The image, then a width (and height) whose slack around the centred image is whole: back to the design
    // size when it differs, one pixel more when it is the design size. A null or empty image leaves the frame.
    void setImage(UIImage* image);

    CGRect m_designFrame = CGRectMake(0, 0, 0, 0);
    bool m_awaitingDesignFrame = false;  // made with no frame: the next frame given is the design frame

protected:
    ~RoundedImageView() override = default;
};
