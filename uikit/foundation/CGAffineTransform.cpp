#include "uikit/foundation/CGAffineTransform.h"

#include <cmath>

#include "uikit/foundation/dObject.h"

const CGAffineTransform CGAffineTransformIdentity = {1, 0, 0, 1, 0, 0};
const CGPoint CGPointZero = {0, 0};
const CGSize CGSizeZero = {0, 0};
const CGRect CGRectZero = {{0, 0}, {0, 0}};
const CGRect CGRectNull = {{0, 0}, {0, 0}};
const CGRect CGRectInfinite = {{0, 0}, {0, 0}};

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) {
    return CGAffineTransform{1, 0, 0, 1, tx, ty};
}

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) {
    return CGAffineTransform{sx, 0, 0, sy, 0, 0};
}

CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
    const CGFloat c = std::cos(angle);
    const CGFloat s = std::sin(angle);
    return CGAffineTransform{c, s, -s, c, 0, 0};
}

CGAffineTransform MulTransforms(CGAffineTransform t1, CGAffineTransform t2) {
    return CGAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2) {
    return MulTransforms(t1, t2);
}

CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty) {
    t.tx += tx;
    t.ty += ty;
    return t;
}

CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy) {
    return CGAffineTransformConcat(t, CGAffineTransformMakeScale(sx, sy));
}

CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle) {
    return CGAffineTransformConcat(t, CGAffineTransformMakeRotation(angle));
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t) {
    const CGFloat det = t.a * t.d - t.b * t.c;
    if (det == 0) return t;
    return CGAffineTransform{
        t.d / det, -t.b / det, -t.c / det, t.a / det, (t.c * t.ty - t.d * t.tx) / det, (t.b * t.tx - t.a * t.ty) / det};
}

bool CGAffineTransformIsIdentity(CGAffineTransform t) {
    return CGAffineTransformEqualToTransform(t, CGAffineTransformIdentity);
}

bool CGAffineTransformEqualToTransform(CGAffineTransform t1, CGAffineTransform t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
    return CGPoint{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

bool CGRectContainsPoint(CGRect r, CGPoint p) {
    // Written so that any NaN fails a comparison.
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

bool CGRectContainsRect(CGRect r1, CGRect r2) {
    return CGRectContainsPoint(r1, r2.origin) &&
           CGRectContainsPoint(r1, CGPoint{r2.origin.x + r2.size.width, r2.origin.y + r2.size.height});
}

CGFloat CGRectGetMaxY(CGRect r) {
    return r.size.height > 0 ? r.origin.y + r.size.height : r.origin.y;
}

CGRect CGRectInset(CGRect r, CGFloat dx, CGFloat dy) {
    if (r.size.width < 0 || r.size.height < 0) return CGRectZero;
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

namespace {
void notImpl(const char* signature) {
    Kestrin::_PrintNotImplemented(signature);
}
}  // namespace

// clang-format off
CGFloat CGRectGetMinX(CGRect) { notImpl("CGFloat CGRectGetMinX(CGRect)"); return 0; }
CGFloat CGRectGetMidX(CGRect) { notImpl("CGFloat CGRectGetMidX(CGRect)"); return 0; }
CGFloat CGRectGetMaxX(CGRect) { notImpl("CGFloat CGRectGetMaxX(CGRect)"); return 0; }
CGFloat CGRectGetMinY(CGRect) { notImpl("CGFloat CGRectGetMinY(CGRect)"); return 0; }
CGFloat CGRectGetMidY(CGRect) { notImpl("CGFloat CGRectGetMidY(CGRect)"); return 0; }
CGFloat CGRectGetWidth(CGRect) { notImpl("CGFloat CGRectGetWidth(CGRect)"); return 0; }
CGFloat CGRectGetHeight(CGRect) { notImpl("CGFloat CGRectGetHeight(CGRect)"); return 0; }
bool CGRectEqualToRect(CGRect, CGRect) { notImpl("bool CGRectEqualToRect(CGRect, CGRect)"); return false; }
CGRect CGRectStandardize(CGRect) { notImpl("CGRect CGRectStandardize(CGRect)"); return CGRectZero; }
bool CGRectIsEmpty(CGRect) { notImpl("bool CGRectIsEmpty(CGRect)"); return false; }
bool CGRectIsNull(CGRect) { notImpl("bool CGRectIsNull(CGRect)"); return false; }
bool CGRectIsInfinite(CGRect) { notImpl("bool CGRectIsInfinite(CGRect)"); return false; }
CGRect CGRectIntegral(CGRect) { notImpl("CGRect CGRectIntegral(CGRect)"); return CGRectZero; }
CGRect CGRectUnion(CGRect, CGRect) { notImpl("CGRect CGRectUnion(CGRect, CGRect)"); return CGRectZero; }
CGRect CGRectIntersection(CGRect, CGRect) { notImpl("CGRect CGRectIntersection(CGRect, CGRect)"); return CGRectZero; }
CGRect CGRectOffset(CGRect, CGFloat, CGFloat) { notImpl("CGRect CGRectOffset(CGRect, CGFloat, CGFloat)"); return CGRectZero; }
void CGRectDivide(CGRect, CGRect*, CGRect*, CGFloat, CGRectEdge) { notImpl("void CGRectDivide(CGRect, CGRect*, CGRect*, CGFloat, CGRectEdge)"); }
bool CGRectIntersectsRect(CGRect, CGRect) { notImpl("bool CGRectIntersectsRect(CGRect, CGRect)"); return false; }
CFDictionaryRef CGPointCreateDictionaryRepresentation(CGPoint) { notImpl("const __CFDictionary* CGPointCreateDictionaryRepresentation(CGPoint)"); return nullptr; }
bool CGPointMakeWithDictionaryRepresentation(CFDictionaryRef, CGPoint*) { notImpl("bool CGPointMakeWithDictionaryRepresentation(const __CFDictionary*, CGPoint*)"); return false; }
CFDictionaryRef CGSizeCreateDictionaryRepresentation(CGSize) { notImpl("const __CFDictionary* CGSizeCreateDictionaryRepresentation(CGSize)"); return nullptr; }
bool CGSizeMakeWithDictionaryRepresentation(CFDictionaryRef, CGSize*) { notImpl("bool CGSizeMakeWithDictionaryRepresentation(const __CFDictionary*, CGSize*)"); return false; }
CFDictionaryRef CGRectCreateDictionaryRepresentation(CGRect) { notImpl("const __CFDictionary* CGRectCreateDictionaryRepresentation(CGRect)"); return nullptr; }
bool CGRectMakeWithDictionaryRepresentation(CFDictionaryRef, CGRect*) { notImpl("bool CGRectMakeWithDictionaryRepresentation(const __CFDictionary*, CGRect*)"); return false; }

// Text is drawn by the text engine into the toolkit's own images, never into a drawing context: these do
// nothing and, unlike the geometry above, say nothing either.
void CGContextShowGlyphsAtPoint(CGContextRef, CGFloat, CGFloat, const CGGlyph*, size_t) {}
void CGContextShowGlyphs(CGContextRef, const CGGlyph*, size_t) {}
void CGContextSetShadowWithColor(CGContextRef, CGSize, CGFloat, CGColorRef) {}
void CGContextSetTextDrawingMode(CGContextRef, CGTextDrawingMode) {}
void CGContextSetTextMatrix(CGContextRef, CGAffineTransform) {}
void CGContextSetFontSize(CGContextRef, CGFloat) {}
void CGContextSetFont(CGContextRef, CGFontRef) {}
void CGContextSaveGState(CGContextRef) {}
void CGContextRestoreGState(CGContextRef) {}
void CGContextTranslateCTM(CGContextRef, CGFloat, CGFloat) {}
void CGContextSetTextPosition(CGContextRef, CGFloat, CGFloat) {}
CGPoint CGContextGetTextPosition(CGContextRef) { return CGPointZero; }
CGImageRef CGImageRetain(CGImageRef) { return nullptr; }
// clang-format on
