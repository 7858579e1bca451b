/*
 * Wraps one label in a scroll view and passes text, font, colours and alignment through to it.
 * m_label owns one reference, whether _initUI built the label or _set_label was given it, and each
 * forwarding accessor tests it for null first. Touches go to the scroll view's handling and are
 * then reported as taken.
 */
#include "screens/vUITextView.h"

#include "screens/vUILabel.h"
#include "uikit/views/UIColor.h"

D_IMPLEMENT_CLASS(vUITextView);

UIView* vUITextView::initWithFrame(const CGRect& frame) {
    // The base has to run first, because _initUI takes the label's size from bounds.
    UIView* view = QuorvaneScrollView::initWithFrame(frame);
    if (!view) return nullptr;
    _initUI();
    return view;
}

void vUITextView::_initUI() {
    const CGRect b = bounds;
    vUILabel* label = vUILabel::_alloc_impl();
    label->initWithFrame(CGRectMake(b.origin.x + 10, b.origin.y + 10, b.size.width - 20, b.size.height - 20));
    if (m_label) m_label->release();
    m_label = label;  // the allocation's reference
    label->resizeToText = 1;
    // In UIKit's numbering these are word wrap, no limit on lines, and centred text.
    label->setLineBreakMode(0);
    label->setNumberOfLines(0);
    label->setTextAlignment(1);
    label->backgroundColor = UIColor::clearColor;
    label->textView = this;
    addSubview(label);
    contentSize = b.size;
}

void vUITextView::dealloc() {
    // The member is cleared as well as released, so an accessor called during the base's dealloc
    // finds no label.
    if (m_label) m_label->release();
    m_label = nullptr;
    QuorvaneScrollView::dealloc();
}

bool vUITextView::touchesBegan(NSSet* touches, UIEvent* event) {
    // UIScrollView is named directly, so no override in QuorvaneScrollView runs, and its answer is
    // dropped.
    UIScrollView::touchesBegan(touches, event);
    return true;
}

bool vUITextView::touchesMoved(NSSet* touches, UIEvent* event) {
    UIScrollView::touchesMoved(touches, event);
    return true;
}

bool vUITextView::touchesEnded(NSSet* touches, UIEvent* event) {
    UIScrollView::touchesEnded(touches, event);
    return true;
}

void vUITextView::_set_label(vUILabel* label) {
    // Retaining first keeps the label alive when the same one is set again and m_label holds its
    // last reference. The view tree is not touched here.
    if (label) label->retain();
    if (m_label) m_label->release();
    m_label = label;
}

void vUITextView::_set_text(Kestrin::dString* text) {
    if (m_label) m_label->setText(text);
}

Kestrin::dString* vUITextView::_get_text() const {
    return m_label ? m_label->getText() : nullptr;
}

void vUITextView::_set_font(UIFont* font) {
    if (m_label) m_label->font = font;
}

UIFont* vUITextView::_get_font() const {
    return m_label ? static_cast<UIFont*>(m_label->font) : nullptr;
}

void vUITextView::_set_textColor(UIColor* colour) {
    if (m_label) m_label->textColor = colour;
}

UIColor* vUITextView::_get_textColor() const {
    return m_label ? static_cast<UIColor*>(m_label->textColor) : nullptr;
}

void vUITextView::_set_shadowColor(UIColor* colour) {
    if (m_label) m_label->shadowColor = colour;
}

UIColor* vUITextView::_get_shadowColor() const {
    return m_label ? static_cast<UIColor*>(m_label->shadowColor) : nullptr;
}

void vUITextView::_set_textAlignment(const UITextAlignment& alignment) {
    if (m_label) m_label->m_textAlignment = alignment;
}

UITextAlignment vUITextView::_get_textAlignment() const {
    return m_label ? m_label->m_textAlignment : 0;
}
