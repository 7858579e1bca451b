/*
 * Finds, loads, shares and draws images, with the picture held in a CGLImage that does the
 * painting. imageNamed turns a name into a path and goes through imageWithContentsOfFile, so a
 * name missing from the name cache can still hit the path cache. Neither cache keeps an image
 * alive, so dealloc must take it out of both. Drawing asks the GL image for its size each time and
 * cuts it into pieces only when caps are set.
 */
#include "uikit/views/UIImage.h"

#include <map>

#include "engine/render/PxTexture.h"
#include "io/files/File.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"

D_IMPLEMENT_CLASS(UIImage);

namespace {

// Never destroyed: images freed by static destructors at exit still find them.
std::list<UIImage*>& g_ImageCache() {
    static auto* cache = new std::list<UIImage*>();
    return *cache;
}
std::map<std::string, UIImage*>& g_ImageFromFileCache() {
    static auto* cache = new std::map<std::string, UIImage*>();
    return *cache;
}

// resource path + folder + name in a buffer of kPathCapacity bytes; false when it does not fit.
bool joinPath(std::string& out, const std::string& base, const char* folder, const std::string& name) {
    // The >= leaves room for the terminator: with a base of 1000 bytes and the folder "/", a name
    // of 22 bytes gives 1023 and fits, while 23 gives 1024 and is refused with out untouched.
    const size_t length = base.size() + std::char_traits<char>::length(folder) + name.size();
    if (length >= UIImage::kPathCapacity) return false;
    out = base;
    out += folder;
    out += name;
    return true;
}

}  // namespace

// The order decides which file wins when several folders hold the same name. Entries start and end
// with a slash because joinPath adds none.
const char* const UIImage::kFolders[7] = {
    "/",
    "/en.lproj/",
    "/content_full_zerirad/env_zerirad_1930/images/",
    "/content_full_zerirad/ui_zerirad/ui.bundle/",
    "/content_full_zerirad/rules_zerirad/textures/cards/",
    "/content_full_zerirad/ui_zerirad/ui.bundle/enus.lproj/",
    "/content_full_zerirad/rules_zerirad/textures/boards/enUS/",
};

// A name found in no folder still gets an image and a cache entry, so later calls return that
// object without a new search while it lives.
UIImage* UIImage::imageNamed(Kestrin::dString* nameString) {
    const std::string name = nameString && nameString->cString() ? nameString->cString() : "";
    // A picture already held by that name needs no look-up in the folders.
    for (UIImage* image : g_ImageCache())
        if (image->m_name == name) return image->retain()->autorelease();
    Kestrin::dString* resources = Kestrin::dBundle::mainBundle()->resourcePath();
    const std::string base = resources && resources->cString() ? resources->cString() : "";
    std::string path, candidate;
    bool found = false;
    for (const char* folder : kFolders) {
        if (!joinPath(candidate, base, folder, name)) {
            path.clear();  // a path that does not fit names no file
            continue;
        }
        path = candidate;
        if (Qel::IO::File::Exists(path.c_str())) {
            found = true;
            break;
        }
    }
    // Each try sets or clears path, so it is empty here only when the last folder's path did not
    // fit.
    if (!found && path.empty()) Qel::Log::Error("image name of %u bytes makes too long a path", unsigned(name.size()));

    UIImage* image = imageWithContentsOfFile(Kestrin::dString::stringWithCString(path.c_str()));
    // Two names of one file give the one image; it keeps the entry of the first name.
    if (!image->m_cacheEntry) {
        // The image keeps its own list iterator so that dealloc can erase the entry without a
        // search; list iterators stay valid while other entries come and go.
        std::list<UIImage*>& cache = g_ImageCache();
        image->m_cacheEntry = new std::list<UIImage*>::iterator(cache.insert(cache.end(), image));
        image->m_name = name;
    }
    return image;
}

UIImage* UIImage::imageWithContentsOfFile(Kestrin::dString* path) {
    return UIImage::_alloc_impl()->initWithContentsOfFile(path)->autorelease();
}

UIImage* UIImage::initWithContentsOfFile(Kestrin::dString* pathString) {
    const std::string path = pathString && pathString->cString() ? pathString->cString() : "";
    auto& files = g_ImageFromFileCache();
    auto it = path.empty() ? files.end() : files.find(path);
    if (it != files.end()) {
        // The receiver is given up here, so a caller must go on with the returned pointer, not the
        // one it called on. The added reference is the one imageWithContentsOfFile hands to
        // autorelease.
        UIImage* cached = it->second;
        cached->retain();
        release();
        return cached;
    }
    // An empty path is never registered, so images without one are not shared.
    if (!path.empty()) files[path] = this;
    init();
    m_glImage = new CGLImage(path.c_str(), true, false, 0, 0);
    m_path = path;
    return this;
}

UIImage* UIImage::imageWithData(const unsigned char* pixels, int32_t width, int32_t height, int32_t bytesPerPixel) {
    return UIImage::_alloc_impl()->initWithData(pixels, width, height, bytesPerPixel)->autorelease();
}

UIImage* UIImage::initWithData(const unsigned char* pixels, int32_t width, int32_t height, int32_t bytesPerPixel) {
    init();
    m_glImage = new CGLImage(pixels, width, height, bytesPerPixel, true, false, 0, 0);
    return this;
}

UIImage* UIImage::imageWithData(Kestrin::dObject*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIImage* UIImage::initWithData(Kestrin::dObject*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIImage* UIImage::imageWithPxTexture(pellix::PxTexture* texture) {
    UIImage* image = UIImage::_alloc_impl();
    image->init();
    if (texture) texture->addRef();
    image->m_glImage = new CGLImage(texture);
    return image->autorelease();
}

UIImage* UIImage::imageWithCGImage(void*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIImage* UIImage::initWithCGImage(void*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIImage* UIImage::initWithTransparentImage(int32_t width, int32_t height) {
    UIImage* image = UIImage::_alloc_impl();
    image->init();
    const size_t bytes = width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : 0;
    // The trailing () zeroes the buffer, which makes the canvas transparent. A width or height of
    // zero or less passes null instead.
    unsigned char* pixels = bytes ? new unsigned char[bytes]() : nullptr;
    image->m_glImage = new CGLImage(pixels, width, height, 4, true, false, 1, 1);
    delete[] pixels;
    return image->autorelease();
}

// The pointer leads to a member that the next call rewrites, so copy the value to keep it. Without
// a GL image the stored size is returned unchanged.
const CGSize* UIImage::GetSize() {
    if (m_glImage) {
        const CDimension size = m_glImage->getSize();
        m_size = CGSizeMake(float(size.getWidth()), float(size.getHeight()));
    }
    return &m_size;
}

UIImage* UIImage::stretchableImageWithLeftCapWidth(int32_t leftCap, int32_t topCap) {
    m_leftCapWidth = leftCap;
    m_topCapHeight = topCap;
    return this;
}

void UIImage::drawAtPoint(CGPoint point) {
    if (m_glImage) m_glImage->paint(nullptr, CPoint(int32_t(point.x), int32_t(point.y)));
}

void UIImage::drawAtPoint(CGPoint point, CGBlendMode, float alpha) {
    if (!m_glImage) return;
    const CDimension size = m_glImage->getSize();
    m_glImage->paint(nullptr, CRectangle(int32_t(point.x), int32_t(point.y), size.getWidth(), size.getHeight()), alpha,
                     -1, -1, -1);
}

void UIImage::drawInRect(CGRect rect) {
    drawInRect(rect, 0, 1.0f);
}

void UIImage::drawInRect(CGRect rect, CGBlendMode, float alpha) {
    if (!m_glImage) return;
    const int32_t x = int32_t(rect.origin.x), y = int32_t(rect.origin.y);
    const int32_t w = int32_t(rect.size.width), h = int32_t(rect.size.height);
    const CDimension size = m_glImage->getSize();
    const int32_t W = size.getWidth(), H = size.getHeight();
    const int32_t L = m_leftCapWidth, T = m_topCapHeight;
    // The right and bottom caps are what is left after the first cap and one stretchable pixel. An
    // image 21 wide with a left cap of 10 has R = 10; drawn 100 wide, column 10 spreads over the
    // 80 pixels between the corners.
    const int32_t R = W - L - 1, B = H - T - 1;
    // A piece whose destination has no area (a rectangle smaller than the caps) draws nothing.
    auto piece = [&](CRectangle source, CRectangle destination) {
        if (destination.width <= 0 || destination.height <= 0 || source.width <= 0 || source.height <= 0) return;
        m_glImage->paintSubImage(nullptr, destination, source, alpha, -1, -1, -1);
    };
    // Corners come first, then edges, then the centre. With L = R = 10 and w = 15 the middle is -5
    // wide, so the pieces stretched across drop out and the corners overlap.
    if (L && T) {
        piece({0, 0, L, T}, {x, y, L, T});
        piece({W - R, 0, R, T}, {x + w - R, y, R, T});
        piece({W - R, H - B, R, B}, {x + w - R, y + h - B, R, B});
        piece({0, H - B, L, B}, {x, y + h - B, L, B});
        piece({L, 0, 1, T}, {x + L, y, w - L - R, T});
        piece({L, H - B, 1, B}, {x + L, y + h - B, w - L - R, B});
        piece({0, T, L, 1}, {x, y + T, L, h - T - B});
        piece({W - R, T, R, 1}, {x + w - R, y + T, R, h - T - B});
        piece({L, T, 1, 1}, {x + L, y + T, w - L - R, h - T - B});
    } else if (L) {
        // With no top cap, the three columns scale over the full height.
        piece({0, 0, L, H}, {x, y, L, h});
        piece({W - R, 0, R, H}, {x + w - R, y, R, h});
        piece({L, 0, 1, H}, {x + L, y, w - L - R, h});
    } else if (T) {
        piece({0, 0, W, T}, {x, y, w, T});
        piece({0, H - B, W, B}, {x, y + h - B, w, B});
        piece({0, T, W, 1}, {x, y + T, w, h - T - B});
    } else {
        m_glImage->paint(nullptr, CRectangle(x, y, w, h), alpha, -1, -1, -1);
    }
}

void UIImage::drawAsPatternInRect(CGRect) {
    D_NOT_IMPLEMENTED();
}

void UIImage::dealloc() {
    auto& files = g_ImageFromFileCache();
    auto it = files.find(m_path);
    // The entry goes only if it points to this object, so that freeing one image cannot drop
    // another's entry.
    if (it != files.end() && it->second == this) files.erase(it);
    delete m_glImage;
    m_glImage = nullptr;
    if (m_cacheEntry) {
        std::list<UIImage*>& cache = g_ImageCache();
        if (!cache.empty()) cache.erase(*m_cacheEntry);
        delete m_cacheEntry;
        m_cacheEntry = nullptr;
    }
    Kestrin::dObject::dealloc();
}
