#pragma once
// The toolkit's colour: four float components, stored as given (no clamping). A component becomes a byte as
// trunc(component x 255). The fifteen standard colours are made when the class registers and live until
// shutdown_UIColor.

#include "uikit/foundation/dObject.h"

class UIColor : public Kestrin::dObject {
    D_DECLARE_CLASS(UIColor, Kestrin::dObject)

public:
    UIColor() = default;

    // Autoreleased colours.
    static UIColor* colorWithRed(float red, float green, float blue, float alpha);
    static UIColor* colorWithWhite(float white, float alpha);
    // Not provided: each prints its signature and gives a transparent black colour.
    static UIColor* colorWithHue(float hue, float saturation, float brightness, float alpha);
    static UIColor* colorWithCGColor(void* colour);
    static UIColor* colorWithPatternImage(Kestrin::dObject* image);

    virtual UIColor* initWithWhite(float white, float alpha);
    // Not provided: prints its signature, returns the colour unchanged.
    virtual UIColor* initWithHue(float hue, float saturation, float brightness, float alpha);
    virtual UIColor* initWithRed(float red, float green, float blue, float alpha);
    virtual UIColor* initWithCGColor(void* colour);
    virtual UIColor* initWithPatternImage(Kestrin::dObject* image);
    virtual void set();
    virtual UIColor* setFill();
    virtual void setStroke();
    // A new autoreleased colour with this colour's red, green and blue.
    virtual UIColor* colorWithAlphaComponent(float alpha);

    float red() const { return m_red; }
    float green() const { return m_green; }
    float blue() const { return m_blue; }
    float alpha() const { return m_alpha; }

    float m_red = 0;
    float m_green = 0;
    float m_blue = 0;
    float m_alpha = 0;

    static UIColor* blackColor;
    static UIColor* darkGrayColor;
    static UIColor* lightGrayColor;
    static UIColor* whiteColor;
    static UIColor* grayColor;
    static UIColor* redColor;
    static UIColor* greenColor;
    static UIColor* blueColor;
    static UIColor* cyanColor;
    static UIColor* yellowColor;
    static UIColor* magentaColor;
    static UIColor* orangeColor;
    static UIColor* purpleColor;
    static UIColor* brownColor;
    static UIColor* clearColor;

    // Makes the standard colours (the class record runs it once, when it registers).
    static void _staticConstructor();

protected:
    ~UIColor() override = default;
};

// Releases the standard colours in the order they were made and clears each pointer.
void shutdown_UIColor();
