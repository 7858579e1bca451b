#pragma once
// 2D affine transforms in single-precision floats, the toolkit's rectangle functions and the drawing-context
// calls of the label drawing path.
//
// A transform maps (x, y) to (a x + c y + tx, b x + d y + ty). Concat(t1, t2) applies t1 first; Scale and
// Rotate compose as "t followed by" the operation, so an existing translation is scaled and turned too, while
// Translate only adds to the offsets whatever the linear part holds. CGRectNull and CGRectInfinite are the zero
// rectangle. Most rectangle getters are not provided: they print a "not impl>> " line and return 0; the
// drawing-context calls do nothing (text is drawn elsewhere).

#include <cstddef>
#include <cstdint>

#include "uikit/foundation/CGGeometry.h"

namespace Kestrin {
class dDict;
}
typedef const Kestrin::dDict* CFDictionaryRef;

struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

enum CGRectEdge : int32_t { CGRectMinXEdge = 0, CGRectMinYEdge, CGRectMaxXEdge, CGRectMaxYEdge };

extern const CGAffineTransform CGAffineTransformIdentity;
extern const CGPoint CGPointZero;
extern const CGSize CGSizeZero;
extern const CGRect CGRectZero;
extern const CGRect CGRectNull;
extern const CGRect CGRectInfinite;

inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty) {
    return CGAffineTransform{a, b, c, d, tx, ty};
}
CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle);
// The product of two transforms, t1 applied first, then t2: a point is a row vector times t1 times t2.
CGAffineTransform MulTransforms(CGAffineTransform t1, CGAffineTransform t2);
// t1 applied first, then t2 (MulTransforms).
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2);
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle);
// t itself when it has no inverse (determinant 0).
CGAffineTransform CGAffineTransformInvert(CGAffineTransform t);
bool CGAffineTransformIsIdentity(CGAffineTransform t);
bool CGAffineTransformEqualToTransform(CGAffineTransform t1, CGAffineTransform t2);
CGPoint CGPointApplyAffineTransform(CGPoint point, CGAffineTransform t);

// All four edges belong to the rectangle; NaN is never inside.
bool CGRectContainsPoint(CGRect rect, CGPoint point);
bool CGRectContainsRect(CGRect r1, CGRect r2);
CGFloat CGRectGetMaxY(CGRect rect);
// The zero rectangle for a negative width or height; otherwise the result may itself have a negative size.
CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy);

// Not provided: each prints "not impl>> <signature>" and returns 0, false, null or the zero rectangle.
CGFloat CGRectGetMinX(CGRect rect);
CGFloat CGRectGetMidX(CGRect rect);
CGFloat CGRectGetMaxX(CGRect rect);
CGFloat CGRectGetMinY(CGRect rect);
CGFloat CGRectGetMidY(CGRect rect);
CGFloat CGRectGetWidth(CGRect rect);
CGFloat CGRectGetHeight(CGRect rect);
bool CGRectEqualToRect(CGRect r1, CGRect r2);
CGRect CGRectStandardize(CGRect rect);
bool CGRectIsEmpty(CGRect rect);
bool CGRectIsNull(CGRect rect);
bool CGRectIsInfinite(CGRect rect);
CGRect CGRectIntegral(CGRect rect);
CGRect CGRectUnion(CGRect r1, CGRect r2);
CGRect CGRectIntersection(CGRect r1, CGRect r2);
CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy);
void CGRectDivide(CGRect rect, CGRect* slice, CGRect* remainder, CGFloat amount, CGRectEdge edge);
bool CGRectIntersectsRect(CGRect r1, CGRect r2);
CFDictionaryRef CGPointCreateDictionaryRepresentation(CGPoint point);
bool CGPointMakeWithDictionaryRepresentation(CFDictionaryRef dictionary, CGPoint* point);
CFDictionaryRef CGSizeCreateDictionaryRepresentation(CGSize size);
bool CGSizeMakeWithDictionaryRepresentation(CFDictionaryRef dictionary, CGSize* size);
CFDictionaryRef CGRectCreateDictionaryRepresentation(CGRect rect);
bool CGRectMakeWithDictionaryRepresentation(CFDictionaryRef dictionary, CGRect* rect);

// The drawing context is an opaque pointer nothing dereferences; these calls do nothing and print nothing.
typedef struct CGContext* CGContextRef;
class CGFont;  // the font record of the pre-rendered fonts
typedef CGFont* CGFontRef;
typedef struct CGColor* CGColorRef;
typedef struct CGImage* CGImageRef;
typedef uint16_t CGGlyph;
enum CGTextDrawingMode : int32_t { kCGTextFill = 0, kCGTextStroke, kCGTextFillStroke, kCGTextInvisible };

void CGContextShowGlyphsAtPoint(CGContextRef context, CGFloat x, CGFloat y, const CGGlyph* glyphs, size_t count);
void CGContextShowGlyphs(CGContextRef context, const CGGlyph* glyphs, size_t count);
void CGContextSetShadowWithColor(CGContextRef context, CGSize offset, CGFloat blur, CGColorRef colour);
void CGContextSetTextDrawingMode(CGContextRef context, CGTextDrawingMode mode);
void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform transform);
void CGContextSetFontSize(CGContextRef context, CGFloat size);
void CGContextSetFont(CGContextRef context, CGFontRef font);
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextSetTextPosition(CGContextRef context, CGFloat x, CGFloat y);
// No context keeps a position: always (0, 0).
CGPoint CGContextGetTextPosition(CGContextRef context);
CGImageRef CGImageRetain(CGImageRef image);
