#pragma once
// The game's scrolling text area: a game scroll view that holds one game label and forwards the text
// properties to it. The layouts make text views with alloc and init and place a label of their own inside
// (sized from outside by the screen base); a text view made with initWithFrame builds its own label: inset by
// 10 on every side, centred word-wrapped text that resizes to fit, a clear background, and the label holding a
// reference back to the text view (the two stay alive until the label's textView is set to null). Without a
// label the forwarding properties read null and store nothing.
//
// A touch that reaches a text view is always taken as handled.

#include "screens/QuorvaneScrollView.h"

class UIColor;
class UIFont;
class vUILabel;
typedef int32_t UITextAlignment;

class vUITextView : public QuorvaneScrollView {
    D_DECLARE_CLASS(vUITextView, QuorvaneScrollView)

public:
    vUITextView() = default;

    D_OBJECT_PROPERTY(vUITextView, vUILabel, label);
    D_OBJECT_PROPERTY(vUITextView, Kestrin::dString, text);
    D_OBJECT_PROPERTY(vUITextView, UIFont, font);
    D_OBJECT_PROPERTY(vUITextView, UIColor, textColor);
    D_OBJECT_PROPERTY(vUITextView, UIColor, shadowColor);
    D_PROPERTY(vUITextView, UITextAlignment, textAlignment);

    void dealloc() override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    UIView* initWithFrame(const CGRect& frame) override;

    virtual void _set_label(vUILabel* label);
    virtual vUILabel* _get_label() const { return m_label; }
    virtual void _set_text(Kestrin::dString* text);
    virtual Kestrin::dString* _get_text() const;
    virtual void _set_font(UIFont* font);
    virtual UIFont* _get_font() const;
    virtual void _set_textColor(UIColor* colour);
    virtual UIColor* _get_textColor() const;
    virtual void _set_shadowColor(UIColor* colour);
    virtual UIColor* _get_shadowColor() const;
    virtual void _set_textAlignment(const UITextAlignment& alignment);
    virtual UITextAlignment _get_textAlignment() const;

    vUILabel* m_label = nullptr;  // one reference

protected:
    ~vUITextView() override = default;

private:
    void _initUI();
};
