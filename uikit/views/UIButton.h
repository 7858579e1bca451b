#pragma once
// The toolkit's push button: per control state a title, title colours, an image and a background image, of
// which it draws the background image and the image of its current state (normal, or highlighted while a
// tracked touch is inside). Touches become the control events touch down, drag enter, drag exit, touch up
// inside and touch up outside. Titles and their colours are kept, not drawn.

#include <cstdint>
#include <map>
#include <string>

#include "uikit/views/UIControl.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"

typedef uint32_t UIControlState;
enum : uint32_t {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1,
    UIControlStateDisabled = 2,
    UIControlStateSelected = 4,
};
typedef int32_t UIButtonType;

class UIButton : public UIControl {
    D_DECLARE_CLASS(UIButton, UIControl)

public:
    UIButton();

    // A new autoreleased button of the type.
    static UIButton* buttonWithType(UIButtonType type);

    virtual void setTitle(Kestrin::dString* title, UIControlState state);
    virtual void setTitleColor(UIColor* colour, UIControlState state);
    virtual void setTitleShadowColor(UIColor* colour, UIControlState state);
    virtual void setImage(UIImage* image, UIControlState state);
    virtual void setBackgroundImage(UIImage* image, UIControlState state);
    // A new autoreleased string, or null when no title was set for the state.
    virtual Kestrin::dString* titleForState(UIControlState state);
    // The stored object (not retained), or null.
    virtual UIColor* titleColorForState(UIControlState state);
    virtual UIColor* titleShadowColorForState(UIControlState state);
    virtual UIImage* imageForState(UIControlState state);
    virtual UIImage* backgroundImageForState(UIControlState state);
    virtual CGRect backgroundRectForBounds(CGRect bounds);
    virtual CGRect contentRectForBounds(CGRect bounds);
    virtual CGRect titleRectForContentRect(CGRect rect);
    virtual CGRect imageRectForContentRect(CGRect rect);

    void setImageForState(UIImage* image, UIControlState state) { setImage(image, state); }
    void setBackgroundImageForState(UIImage* image, UIControlState state) { setBackgroundImage(image, state); }

    void dealloc() override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void _Render(float alpha) override;
    void _MouseUp(int x, int y) override;
    void _MouseDown(int x, int y) override;
    void _MouseMove(int x, int y) override;

    UIButtonType m_buttonType = 0;
    UILabel* m_titleLabel = nullptr;
    UIImageView* m_iconView = nullptr;  // not owned
    std::map<UIControlState, UIColor*> m_titleColors;
    std::map<UIControlState, UIColor*> m_titleShadowColors;
    std::map<UIControlState, UIImage*> m_backgroundImages;
    std::map<UIControlState, UIImage*> m_images;
    std::map<UIControlState, std::string> m_titles;
    int32_t m_touchInside = 0;
    // Written by the layouts; no behaviour reads them.
    int32_t m_adjustsImageWhenHighlighted = 1;
    int32_t m_adjustsImageWhenDisabled = 1;
    int32_t m_reversesTitleShadowWhenHighlighted = 0;
    int32_t m_showsTouchWhenHighlighted = 0;

protected:
    ~UIButton() override = default;

private:
    // The touch's window location is inside: enabled and within the last render's screen rectangle.
    bool isInside(NSSet* touches, CGPoint* inButton) const;
};

// A registered class with no behaviour of its own, and the notification name "kMessage"; nothing uses them.
class CPoster : public Kestrin::dObject {
    D_DECLARE_CLASS(CPoster, Kestrin::dObject)
};
extern Kestrin::dString* const kMessage;
