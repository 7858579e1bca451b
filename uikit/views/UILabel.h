#pragma once
// The toolkit's text label: a text, a font, colours and the shadow, alignment and line-break settings. Its own
// drawing only shows its text texture (transparent until a subclass fills it): the game's label renders the
// glyphs into it. The texture is made once, by the first render with a text, at the text's size rounded up
// to powers of two.

#include <cstdint>

#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIView.h"

namespace pellix {
class PxTexture;
}

typedef int32_t UITextAlignment;
typedef int32_t UILineBreakMode;
typedef int32_t UIBaselineAdjustment;

class UILabel : public UIView {
    D_DECLARE_CLASS(UILabel, UIView)

public:
    UILabel() = default;

    // The text has no assignment through its property: it is set with _set_text.
    class _PropProxy_text {
    public:
        explicit _PropProxy_text(UILabel* owner) : m_owner(owner) {}
        _PropProxy_text(const _PropProxy_text&) = delete;
        _PropProxy_text& operator=(const _PropProxy_text&) = delete;
        operator Kestrin::dString*() const { return m_owner->_get_text(); }
        Kestrin::dString* operator->() const { return m_owner->_get_text(); }

    private:
        UILabel* m_owner;
    };
    _PropProxy_text text{this};
    D_OBJECT_PROPERTY(UILabel, UIFont, font);
    D_OBJECT_PROPERTY(UILabel, UIColor, textColor);
    D_OBJECT_PROPERTY(UILabel, UIColor, shadowColor);

    void dealloc() override;
    void _Render(float alpha) override;

    virtual void _set_text(Kestrin::dString* value);
    virtual Kestrin::dString* _get_text() { return m_text; }
    virtual void _set_font(UIFont* value);
    virtual UIFont* _get_font() { return m_font; }
    virtual void _set_textColor(UIColor* value);
    virtual UIColor* _get_textColor() { return m_textColor; }
    virtual void _set_shadowColor(UIColor* value);
    virtual UIColor* _get_shadowColor() { return m_shadowColor; }
    virtual void setShadowOffset(CGSize offset) { m_shadowOffset = offset; }
    virtual void setLineBreakMode(UILineBreakMode mode) { m_lineBreakMode = mode; }
    virtual void setTextColor(UIColor* colour) { textColor = colour; }
    virtual void setShadowColor(UIColor* colour) { shadowColor = colour; }
    virtual void setTextAlignment(UITextAlignment alignment) { m_textAlignment = alignment; }
    // Not retained.
    virtual void setHighlightedTextColor(UIColor* colour) { m_highlightedTextColor = colour; }
    virtual void setHighlighted(int value) { m_highlighted = value; }
    virtual void setShadow(int value) { m_shadow = value; }
    virtual void setEnabled(int value) { m_enabled = value; }
    virtual void setNumberOfLines(int value) { m_numberOfLines = value; }
    virtual void setAdjustsFontSizeToFitWidth(int value) { m_adjustsFontSizeToFitWidth = value; }
    virtual void setMinimumFontSize(float value) { m_minimumFontSize = value; }
    virtual void setBaselineAdjustment(UIBaselineAdjustment value) { m_baselineAdjustment = value; }
    virtual CGRect textRectForBounds(CGRect bounds, int lines);
    virtual void drawTextInRect(CGRect rect);
    // The game's label wraps its text here before each render when the line-break mode is 0.
    virtual void crudeWordWrap() {}

    pellix::PxTexture* m_textTexture = nullptr;
    Kestrin::dString* m_text = nullptr;
    UIFont* m_font = nullptr;
    UIColor* m_textColor = nullptr;
    UIColor* m_shadowColor = nullptr;
    bool m_shadowBlurOn = false;
    uint8_t m_shadowPasses = 1;
    CGSize m_shadowOffset;
    UITextAlignment m_textAlignment = 0;
    UILineBreakMode m_lineBreakMode = 0;
    UIColor* m_highlightedTextColor = nullptr;
    int m_highlighted = 0;
    int m_shadow = 0;
    int m_enabled = 0;
    int m_numberOfLines = 0;
    int m_adjustsFontSizeToFitWidth = 0;
    float m_minimumFontSize = 0;
    // The label's own interaction flag, apart from the view's; the layouts write 0 and nothing reads it.
    int m_ownUserInteractionEnabled = 0;
    UIBaselineAdjustment m_baselineAdjustment = 0;

protected:
    ~UILabel() override = default;
};
