#pragma once
// A horizontal value control of three image views: the track across the whole width, the track from the left
// edge to the thumb, and the thumb. Its owner decides that a drag begins (it sets m_dragging and hands the
// slider the begin touch as a move); the slider then follows the finger and raises value-changed and touch-up
// events until the touch ends.
//
// The activity indicator keeps a style and an animating flag and draws nothing.

#include <cstdint>

#include "uikit/views/UIControl.h"
#include "uikit/views/UIImageView.h"

class UISlider : public UIControl {
    D_DECLARE_CLASS(UISlider, UIControl)

public:
    UISlider();

    D_PROPERTY(UISlider, int, continuous);

    virtual void _set_continuous(const int& value) { m_continuous = (value & 1) != 0; }
    virtual int _get_continuous() const { return m_continuous ? 1 : 0; }

    float value() const { return m_value; }
    // Stored as given (no clamping); a layout is requested.
    void setValue(float value, bool animated);
    void setMinimumValue(float value) { m_minimumValue = value; }
    void setMaximumValue(float value) { m_maximumValue = value; }
    void setThumbImage(UIImage* image, uint32_t state);
    void setMinimumTrackImage(UIImage* image, uint32_t state);
    void setMaximumTrackImage(UIImage* image, uint32_t state);
    UIImage* thumbImageForState(uint32_t) { return m_thumbView->m_image; }
    UIImage* minimumTrackImageForState(uint32_t) { return m_minimumTrackView->m_image; }
    UIImage* maximumTrackImageForState(uint32_t) { return m_maximumTrackView->m_image; }
    CGRect minimumValueImageRectForBounds(CGRect bounds);
    CGRect maximumValueImageRectForBounds(CGRect bounds);
    CGRect trackRectForBounds(CGRect bounds);
    CGRect thumbRectForBounds(CGRect bounds, CGRect track, float value);
    // A touch's window location, less the view's stored screen origin when a view is given.
    CGPoint locationInTouchView(NSSet* touches, UIView* view);
    // The ancestors' accumulated rotation in whole degrees (only 90, -90 and 180 count).
    int getAngleOfRotation(CGAffineTransform transform);

    void dealloc() override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void layoutSubviews() override;

    float m_value = 0;
    float m_minimumValue = 0;
    float m_maximumValue = 0;
    UIImageView* m_thumbView = nullptr;
    UIImageView* m_minimumTrackView = nullptr;
    UIImageView* m_maximumTrackView = nullptr;
    bool m_continuous = false;
    uint8_t m_dragging = 0;

protected:
    ~UISlider() override = default;
};

typedef int32_t UIActivityIndicatorViewStyle;

class UIActivityIndicatorView : public UIView {
    D_DECLARE_CLASS(UIActivityIndicatorView, UIView)

public:
    UIActivityIndicatorView() = default;

    virtual UIActivityIndicatorView* initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);
    virtual void startAnimating() { m_animating = 1; }
    virtual void stopAnimating() { m_animating = 0; }
    void _Render(float) override {}  // a spinner that draws nothing of its own
    bool isAnimating() override { return m_animating != 0; }

    uint8_t m_animating = 0;
    int32_t m_hidesWhenStopped = 0;
    UIActivityIndicatorViewStyle m_activityIndicatorViewStyle = 0;

protected:
    ~UIActivityIndicatorView() override = default;
};
