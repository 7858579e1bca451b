/*
 * Holds colours as four float components and a set of shared standard colours. _staticConstructor
 * fills the standard pointers from one table and shutdown_UIColor releases and nulls them through
 * the same table, so they are null before the first and after the second. The colorWith methods
 * build autoreleased colours through the init methods; hue, CGColor and pattern variants only
 * report that they are not implemented.
 */
#include "uikit/views/UIColor.h"

UIColor* UIColor::blackColor = nullptr;
UIColor* UIColor::darkGrayColor = nullptr;
UIColor* UIColor::lightGrayColor = nullptr;
UIColor* UIColor::whiteColor = nullptr;
UIColor* UIColor::grayColor = nullptr;
UIColor* UIColor::redColor = nullptr;
UIColor* UIColor::greenColor = nullptr;
UIColor* UIColor::blueColor = nullptr;
UIColor* UIColor::cyanColor = nullptr;
UIColor* UIColor::yellowColor = nullptr;
UIColor* UIColor::magentaColor = nullptr;
UIColor* UIColor::orangeColor = nullptr;
UIColor* UIColor::purpleColor = nullptr;
UIColor* UIColor::brownColor = nullptr;
UIColor* UIColor::clearColor = nullptr;

namespace {

// Holds the address of the static pointer, not the colour, so the table can exist before any
// colour is made and serves both filling and clearing.
struct Standard {
    UIColor** colour;
    float r, g, b, a;
};

const Standard kStandard[] = {
    {&UIColor::blackColor, 0, 0, 0, 1},
    {&UIColor::darkGrayColor, 0.333f, 0.333f, 0.333f, 1},
    {&UIColor::lightGrayColor, 0.667f, 0.667f, 0.667f, 1},
    {&UIColor::whiteColor, 1, 1, 1, 1},
    {&UIColor::grayColor, 0.5f, 0.5f, 0.5f, 1},
    {&UIColor::redColor, 1, 0, 0, 1},
    {&UIColor::greenColor, 0, 1, 0, 1},
    {&UIColor::blueColor, 0, 0, 1, 1},
    {&UIColor::cyanColor, 0, 1, 1, 1},
    {&UIColor::yellowColor, 1, 1, 0, 1},
    {&UIColor::magentaColor, 1, 0, 1, 1},
    {&UIColor::orangeColor, 1, 0.5f, 0, 1},
    {&UIColor::purpleColor, 0.5f, 0, 0.5f, 1},
    {&UIColor::brownColor, 0.6f, 0, 0.6f, 1},
    {&UIColor::clearColor, 0, 0, 0, 0},
};

}  // namespace

D_IMPLEMENT_CLASS_WITH(
    UIColor, "UIColor", []() -> Kestrin::dObject* { return UIColor::_alloc_impl(); }, &UIColor::_staticConstructor,
    nullptr);

void UIColor::_staticConstructor() {
    // Skips pointers already set, so a second run makes no duplicates, and a run after
    // shutdown_UIColor makes the colours anew. They are not autoreleased: the static pointer owns
    // the reference.
    for (const Standard& s : kStandard)
        if (!*s.colour) *s.colour = UIColor::_alloc_impl()->initWithRed(s.r, s.g, s.b, s.a);
}

void shutdown_UIColor() {
    for (const Standard& s : kStandard)
        if (*s.colour) {
            (*s.colour)->release();
            *s.colour = nullptr;
        }
}

UIColor* UIColor::colorWithRed(float red, float green, float blue, float alpha) {
    UIColor* colour = UIColor::_alloc_impl();
    colour->init();
    return colour->initWithRed(red, green, blue, alpha)->autorelease();
}

UIColor* UIColor::colorWithWhite(float white, float alpha) {
    UIColor* colour = UIColor::_alloc_impl();
    colour->init();
    return colour->initWithWhite(white, alpha)->autorelease();
}

UIColor* UIColor::colorWithHue(float, float, float, float) {
    D_NOT_IMPLEMENTED();
    // Callers still get a valid autoreleased object, but its components do not reflect the
    // arguments.
    return UIColor::_alloc_impl()->autorelease();
}

UIColor* UIColor::colorWithCGColor(void*) {
    D_NOT_IMPLEMENTED();
    return UIColor::_alloc_impl()->autorelease();
}

UIColor* UIColor::colorWithPatternImage(Kestrin::dObject*) {
    D_NOT_IMPLEMENTED();
    return UIColor::_alloc_impl()->autorelease();
}

UIColor* UIColor::initWithWhite(float white, float alpha) {
    // Grey is equal red, green and blue: white 0.5 with alpha 1 gives (0.5, 0.5, 0.5, 1).
    return initWithRed(white, white, white, alpha);
}

UIColor* UIColor::initWithHue(float, float, float, float) {
    D_NOT_IMPLEMENTED();
    return this;
}

// Components are stored as given, without clamping to 0..1.
UIColor* UIColor::initWithRed(float red, float green, float blue, float alpha) {
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_alpha = alpha;
    return this;
}

UIColor* UIColor::initWithCGColor(void*) {
    D_NOT_IMPLEMENTED();
    return this;
}

UIColor* UIColor::initWithPatternImage(Kestrin::dObject*) {
    D_NOT_IMPLEMENTED();
    return this;
}

void UIColor::set() {
    D_NOT_IMPLEMENTED();
}

// Changes no drawing state; it just hands back the same colour, without an added reference.
UIColor* UIColor::setFill() {
    return this;
}

void UIColor::setStroke() {
    D_NOT_IMPLEMENTED();
}

UIColor* UIColor::colorWithAlphaComponent(float alpha) {
    // Makes a new colour, so a shared standard colour keeps its own alpha.
    return colorWithRed(m_red, m_green, m_blue, alpha);
}
