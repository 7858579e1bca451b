#pragma once
// The game's label: every text a screen shows is one. It lays its text out into lines itself (word wrap with
// the game's rules: "|" and newline as forced breaks, a break at the line's last space or tab, and in Japanese,
// Korean and Chinese a run of ASCII letters or digits kept whole and a currency sign kept with its amount),
// cuts a one-line text that is too wide with "...", renders the lines once into a pixel buffer through the
// font, uploads it as an engine texture and draws that texture every frame.
//
// The texture is rebuilt only when the text or the font changes: colours, alignment, shadow, gradient and frame
// changes made after the first render show at the next new text or font. Labels that ask for it share their
// textures through a process-wide cache keyed by text and font (the flying money texts); the cache is emptied
// only by shutdown_vUILabel.
//
// Line-break modes: 0 word wrap, 4 truncation of the tail; 1, 2, 3 and 5 one line without an ellipsis.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "uikit/views/UILabel.h"

class vUITextView;
struct FontData;

class vUILabel : public UILabel {
    D_DECLARE_CLASS(vUILabel, UILabel)

public:
    vUILabel() = default;

    D_PROPERTY(vUILabel, int, resizeToText);
    D_OBJECT_PROPERTY(vUILabel, vUITextView, textView);
    D_PROPERTY(vUILabel, float, shadowBlur);
    D_PROPERTY(vUILabel, uint8_t, shadowIntensity);
    D_PROPERTY(vUILabel, int, autoCalcLineBreaks);
    D_PROPERTY(vUILabel, uint16_t, currencyChar);

    // --- overridden ---
    void dealloc() override;
    void _Render(float alpha) override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    // (bounds width, text height + 16) after a layout; the argument is not used.
    CGSize sizeThatFits(CGSize size) override;
    // A layout, then the height becomes the text height + 16 about the same vertical centre.
    void sizeToFit() override;
    void _set_text(Kestrin::dString* value) override;
    Kestrin::dString* _get_text() override { return UILabel::_get_text(); }
    void _set_font(UIFont* value) override;
    UIFont* _get_font() override { return UILabel::_get_font(); }
    // The layout: fills the line arrays, the number of lines and the text height.
    void crudeWordWrap() override;

    // --- added ---
    virtual void _set_resizeToText(const int& value) { m_resizeToText = value != 0; }
    virtual int _get_resizeToText() const { return m_resizeToText; }
    virtual void _set_textView(vUITextView* view);
    virtual vUITextView* _get_textView() const { return m_textView; }
    virtual void _set_shadowBlur(const float& value) { m_shadowBlur = value; }
    virtual float _get_shadowBlur() const { return m_shadowBlur; }
    virtual void _set_shadowIntensity(const uint8_t& value) { m_shadowIntensity = value; }
    virtual uint8_t _get_shadowIntensity() const { return m_shadowIntensity; }
    virtual void _set_autoCalcLineBreaks(const int& value) { m_autoCalcLineBreaks = value != 0; }
    virtual int _get_autoCalcLineBreaks() const { return m_autoCalcLineBreaks; }
    virtual void _set_currencyChar(const uint16_t& value) { m_currencyChar = value; }
    virtual uint16_t _get_currencyChar() const { return m_currencyChar; }
    // Does nothing here; the turned labels set their transform in it.
    virtual void myRotatedvUILabelInit() {}

    void setText(Kestrin::dString* value) { _set_text(value); }
    Kestrin::dString* getText() { return _get_text(); }
    // The text as the label draws it (UTF-8): each "$" of a money text the currency character.
    std::string drawnText() const;
    // The text cut to fit one line, followed by "..." (an autoreleased string): as many whole characters as fit
    // the bounds together with the "...", less the white space they end in.
    Kestrin::dString* truncateString();
    // Makes the font smaller, a step at a time down to the drawn size smallest, until the text fits the label's
    // width on one line; each call starts again from the font the label had at its first call, so a shorter text gets
    // its full size back. A caption under a button that must not run into its neighbours' captions.
    void fitOneLine(float smallest);
    // Where the text's glyphs fall, in the label's own coordinates (from its frame's origin), as its texture was
    // last made: laidOut covers every glyph of the strings drawn, drawn the part of it the texture holds and the
    // label's draw shows (smaller than laidOut where glyphs are lost). Both empty before the first texture.
    struct TextExtent {
        CGRect laidOut;
        CGRect drawn;
        bool truncated = false;  // a one-line text cut to fit, with "..."
        bool splitWord = false;  // a wrapped line broke inside a word, in a language that breaks at spaces
    };
    TextExtent textExtent() const;
    int getNumLines() const { return m_numLines; }
    float getLineHeight();
    float getTextHeight() const { return m_textHeight; }
    float getMaxLineWidth() const { return m_maxLineWidth; }
    void setFontData(FontData* record) { m_fontData = record; }
    FontData* getFontData() const { return m_fontData; }
    // Does nothing: the layout runs where it is needed.
    void calculateLineBreaks() {}
    // Line k as byte offsets into the UTF-8 text: first byte and last byte (inclusive; start - 1 when empty).
    int lineStart(int k) const { return m_lineStarts[k]; }
    int lineEnd(int k) const { return m_lineEnds[k]; }
    int maxLines() const { return m_maxLines; }

    // The process-wide text-texture cache: UTF-16 text followed by the font's identity, to one texture
    // reference each.
    static std::unordered_map<std::u16string, pellix::PxTexture*>& text_cache();

    bool m_resizeToText = false;
    int* m_lineStarts = nullptr;
    int* m_lineEnds = nullptr;
    int m_numLines = 0;
    int m_maxLines = 0;
    float m_emFactor = 0;  // the glyph path's glyph-box scale; that path is not drawn here, and nothing sets it
    float m_textHeight = 0;
    float m_shadowBlur = 0;
    uint8_t m_shadowIntensity = 0;
    vUITextView* m_textView = nullptr;  // one reference
    bool m_autoCalcLineBreaks = false;
    bool m_lineBreaksValid = false;
    uint16_t m_currencyChar = 0;
    FontData* m_fontData = nullptr;  // not owned
    int m_textOffsetX = 0;
    int m_textOffsetY = 0;
    bool m_useTextCache = false;
    float m_maxLineWidth = 0;
    // The text's one-line width when its texture was made.
    float m_blockWidth = 0;
    // The glyphs' box in the texture as it was made (rows from its top), the texture's size, and how its text
    // was laid out: cut with "...", or wrapped inside a word.
    CGRect m_inkInTexture;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    bool m_truncated = false;
    bool m_splitWord = false;
    uint32_t m_gradientTopColor = 0;
    uint32_t m_gradientBottomColor = 0;
    bool m_gradient = false;
    UIFont* m_fullFont = nullptr;  // the font fitOneLine starts from; one reference

protected:
    ~vUILabel() override = default;

    // The label defaults of initWithFrame and initWithCoder.
    void myInit();

private:
    // Glyph ids and advances of the ASCII characters in the label's font, filled as the layout meets them: the
    // layout runs every frame for word-wrap labels and looks up the same few characters again and again.
    struct AdvanceCache {
        const UIFont* font = nullptr;
        uint16_t id[128] = {};
        float advance[128] = {};
        bool found[128] = {};
        bool known[128] = {};
    };
    // Whether the label's font has a glyph for the character (replacement glyphs allowed); its id and advance.
    bool glyphOf(char16_t c, uint16_t& id, float& advance);
    std::unique_ptr<AdvanceCache> m_advances;

    void dropTexture();
    // The alignment offset for a text block B pixels wide.
    void alignTo(float blockWidth);
    void buildTexture();
};

// Releases the texture of every cache entry and empties the cache (at application shutdown).
void shutdown_vUILabel();
