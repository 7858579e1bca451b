/*
 * Turns a builder's frames, looks and names into property writes on views, buttons and labels. Two
 * switches shared by the whole program change those writes: a StoredMembers scope makes Configure,
 * SetButton and Label write extra members, and SetNotesEnabled starts a record of views, fonts and
 * outlets keyed by view address. Image names, font names and label text are interned by one helper
 * on their way in. The quality and offset setters work on the image a view already holds, so
 * SetImage has to come before them.
 */
#include "layouts/LayoutKit.h"

#include <cstdio>
#include <cstring>

#include "screens/ImageViewVariants.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UILabel.h"

namespace Layouts {

namespace {

bool s_notesOn = false;

// The length counts the terminating zero: "abc" goes in as 4. strlen needs a non-null text;
// SetImage and SetButton test their names first, Label passes its text straight on.
Kestrin::dString* Constant(const char* text) {
    return Kestrin::dString::_intern(text, std::strlen(text) + 1);
}

bool IsImageView(UIView* view) {
    return Kestrin::dobj_cast<UIImageView>(view) != nullptr;
}

bool IsLabel(UIView* view) {
    return Kestrin::dobj_cast<UILabel>(view) != nullptr;
}

}  // namespace

namespace {
bool s_storedOn = false;

// Only kUnset gives way to the standard, so 0 counts as a chosen value: Or(0, 36) is 0, Or(kUnset,
// 36) is 36.
int Or(int value, int standard) {
    return value != kUnset ? value : standard;
}
}  // namespace

// m_outer takes the old state before the body sets the switch, so scopes nest: an inner one
// restores true when it ends, the outermost one whatever it found.
StoredMembers::StoredMembers() : m_outer(s_storedOn) {
    s_storedOn = true;
}

StoredMembers::~StoredMembers() {
    s_storedOn = m_outer;
}

bool StoredMembers::On() {
    return s_storedOn;
}

bool StoredMembers::Suspend() {
    const bool on = s_storedOn;
    s_storedOn = false;
    return on;
}

void StoredMembers::Resume(bool on) {
    s_storedOn = on;
}

void Configure(UIView* view, const CGRect& frame, const Look& look) {
    view->frame = frame;
    view->alpha = look.alpha;
    view->contentStretch = look.stretch;
    view->hidden = look.hidden;
    view->m_tag = look.tag;
    view->m_contentMode = UIViewContentMode(look.contentMode);
    if (look.background) view->backgroundColor = look.background;
    // Image views and labels keep the touch setting they had; look.interaction is ignored for
    // them.
    if (!IsImageView(view) && !IsLabel(view)) view->m_userInteractionEnabled = look.interaction;
    if (s_storedOn) {
        const bool label = IsLabel(view);
        const bool button = Kestrin::dobj_cast<UIButton>(view) != nullptr;
        view->m_xibAttributes[UIView::kXibAutoresizesSubviews] = 1;
        view->m_xibAttributes[UIView::kXibAutoresizingMask] = Or(look.mask, 36);
        view->m_xibAttributes[UIView::kXibClearsContextBeforeDrawing] = 1;
        // The standards depend on the class: with nothing named, a label gets clips 1 and opaque
        // 0, a button 0 and 0, another view 0 and 1.
        view->m_xibAttributes[UIView::kXibClipsToBounds] = Or(look.clips, label ? 1 : 0);
        view->m_xibAttributes[UIView::kXibOpaque] = Or(look.opaque, label || button ? 0 : 1);
        view->m_xibAttributes[UIView::kXibMultipleTouchEnabled] = Or(look.multipleTouch, 0);
    }
}

void SetImage(UIImageView* view, const char* name) {
    // A rounded view keeps its picture on whole pixels.
    if (name) SetImageOf(view, UIImage::imageNamed(Constant(name)));
    view->m_highlighted = 0;
}

void SetImageQuality(UIImageView* view, int quality) {
    UIImage* image = view->image;
    // Without an image or its GL image nothing happens, so a call made before the picture is set
    // is lost.
    if (image && image->getGLImage()) image->getGLImage()->setQuality(quality);
}

void SetImageOffset(UIImageView* view, float u, float v) {
    UIImage* image = view->image;
    if (image && image->getGLImage()) image->getGLImage()->SetTextureUVOffset(u, v);
}

void SetImageSizeOffset(UIImageView* view, float w, float h) {
    UIImage* image = view->image;
    if (image && image->getGLImage()) image->getGLImage()->SetTextureSizeOffset(w, h);
}

void SetButton(UIButton* button, const ButtonImages& images) {
    button->m_enabled = 1;
    if (s_storedOn) {
        button->m_adjustsImageWhenDisabled = 1;
        button->m_adjustsImageWhenHighlighted = 1;
    }
    const std::pair<const char*, UIControlState> states[] = {{images.highlighted, UIControlStateHighlighted},
                                                             {images.disabled, UIControlStateDisabled},
                                                             {images.selected, UIControlStateSelected},
                                                             {images.normal, UIControlStateNormal}};
    for (const auto& [name, state] : states)
        if (name) button->setImageForState(UIImage::imageNamed(Constant(name)), state);
    // A button without a title label skips the font set-up but still gets the title colours below.
    if (UILabel* title = button->m_titleLabel) {
        title->font = UIFont::fontWithName(Constant("Quorvane Sans"), 15, 400);
        title->setLineBreakMode(5);
        title->setShadowOffset(CGSizeMake(0, 0));
    }
    button->setTitleColor(UIColor::colorWithRed(0.196f, 0.31f, 0.522f, 1), UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithWhite(1, 1), UIControlStateHighlighted);
    button->setTitleShadowColor(UIColor::colorWithWhite(0.5f, 1), UIControlStateNormal);
}

void Wire(UIControl* control, UIViewController* controller, const char* selector, UIControlEvents event) {
    control->addTarget(controller, selector, event);
}

void Label(vUILabel* label, const LabelDefaults& family, const Font& font, const char* text, const LabelLook& look) {
    label->font = UIFont::fontWithName(Constant(font.family), font.size, font.weight);
    NoteFont(label, font);
    label->_set_text(Constant(text));
    if (look.colour) label->textColor = look.colour;
    label->setTextAlignment(look.alignment != kUnset ? look.alignment : family.alignment);
    label->setLineBreakMode(look.lineBreak != kUnset ? look.lineBreak : family.lineBreak);
    label->setBaselineAdjustment(look.baseline != kUnset ? look.baseline : family.baseline);
    label->setShadow(look.shadow != kUnset ? look.shadow : family.shadow);
    // A size has no kUnset, so a flag tells a wanted (0, 0) from none: with the flag off, a deal
    // label gets (0, -1) whatever shadowOffset holds.
    label->setShadowOffset(look.shadowOffsetSet ? look.shadowOffset : family.shadowOffset);
    label->resizeToText = look.resizeToText;
    if (look.shadowColor) label->shadowColor = look.shadowColor;
    if (look.highlightedTextColor) label->setHighlightedTextColor(look.highlightedTextColor);
    if (s_storedOn) label->setMinimumFontSize(look.minimumFontSize >= 0 ? look.minimumFontSize : 10);
}

void SetNotesEnabled(bool on) {
    s_notesOn = on;
    // Switching off empties the record, so a tool has to read its notes first.
    if (!on) GetNotes() = Notes();
}

Notes& GetNotes() {
    static Notes notes;
    return notes;
}

void NoteCreated(const UIView* view) {
    if (!s_notesOn) return;
    Notes& notes = GetNotes();
    notes.created.insert(view);
    // A program that loads layouts again gets new views where freed ones were: their notes are not this one's.
    notes.outlets.erase(view);
    notes.fonts.erase(view);
}

void NoteFont(const void* view, const Font& font) {
    if (!s_notesOn) return;
    char request[160];
    // A request longer than 159 characters is cut to fit; the family name is noted in quotes,
    // followed by size and weight, as in "Quorvane Sans" 15 400.
    std::snprintf(request, sizeof request, "\"%s\" %g %g", font.family, double(font.size), double(font.weight));
    GetNotes().fonts[view] = request;
}

void NoteOutlet(const void* view, const char* member) {
    if (!s_notesOn) return;
    std::string& entry = GetNotes().outlets[view];
    // A view stored into members a and b ends with "a,b"; the first name takes no comma.
    entry += entry.empty() ? member : std::string(",") + member;
}

}  // namespace Layouts
