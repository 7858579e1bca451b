#pragma once
// The toolkit's image: one GL image found by file name in the resource folders and shared per name while it is
// alive, or made from a path, from raw pixels, from an engine texture or as a transparent canvas. Stretchable
// images (caps set) are drawn in nine, or three, pieces: the corners and cap bands keep their pixel size and
// the one column after the left cap and the one row after the top cap stretch.
//
// Two caches hold plain pointers (no reference): by name for imageNamed, by path for initWithContentsOfFile.
// An image leaves them when it is freed. Main thread only.

#include <cstdint>
#include <list>
#include <string>

#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {
class dString;
}
namespace pellix {
class PxTexture;
}
class CGLImage;
typedef int32_t CGBlendMode;

class UIImage : public Kestrin::dObject {
    D_DECLARE_CLASS(UIImage, Kestrin::dObject)

public:
    UIImage() = default;

    // The image of that file name in the first of the resource folders that has the file (the last folder's
    // path when none has); autoreleased, never null. One object per name while it is alive.
    static UIImage* imageNamed(Kestrin::dString* name);
    static UIImage* imageWithContentsOfFile(Kestrin::dString* path);
    // Pixels bottom row first, bytesPerPixel 2, 3 or 4.
    static UIImage* imageWithData(const unsigned char* pixels, int32_t width, int32_t height, int32_t bytesPerPixel);
    static UIImage* imageWithData(Kestrin::dObject* data);
    // The image keeps its own reference of the texture.
    static UIImage* imageWithPxTexture(pellix::PxTexture* texture);
    static UIImage* imageWithCGImage(void* image);
    // A transparent width x height canvas.
    static UIImage* initWithTransparentImage(int32_t width, int32_t height);

    // The image of that path: an image already loaded from it (with one more reference; the receiver is
    // released) or the receiver over the file.
    virtual UIImage* initWithContentsOfFile(Kestrin::dString* path);
    virtual UIImage* initWithData(Kestrin::dObject* data);
    virtual UIImage* initWithData(const unsigned char* pixels, int32_t width, int32_t height, int32_t bytesPerPixel);
    virtual UIImage* initWithCGImage(void* image);
    virtual void drawAtPoint(CGPoint point);
    virtual void drawAtPoint(CGPoint point, CGBlendMode mode, float alpha);
    virtual void drawInRect(CGRect rect);
    virtual void drawInRect(CGRect rect, CGBlendMode mode, float alpha);
    virtual void drawAsPatternInRect(CGRect rect);
    // Sets the caps on this image (shared by every holder) and returns it.
    virtual UIImage* stretchableImageWithLeftCapWidth(int32_t leftCap, int32_t topCap);

    void dealloc() override;
    const CGSize* GetSize();
    CGLImage* getGLImage() const { return m_glImage; }
    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }

    // The resource folders imageNamed tries, in order, below the main bundle's resource path.
    static const char* const kFolders[7];
    // Joined paths must fit this buffer, terminator included; a longer one names no file.
    static constexpr size_t kPathCapacity = 1024;

    std::list<UIImage*>::iterator* m_cacheEntry = nullptr;
    CGSize m_size;
    int32_t m_leftCapWidth = 0;
    int32_t m_topCapHeight = 0;
    CGLImage* m_glImage = nullptr;
    std::string m_path;
    std::string m_name;

protected:
    ~UIImage() override = default;
};
