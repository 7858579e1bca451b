/*
 * Holds the pictures, colours and token records that screens borrow, all in static members, so the
 * instance from resources() is only a handle to shared state. The UI-pack part and the rule-set
 * part load and clear independently, and each load starts by clearing its own part. An image slot
 * owns one reference, which drop gives back. Token look-ups turn an id into an index and then read
 * two parallel arrays, bounded by s_tokensHeld. A borrowed pointer can be relied on only until the
 * next load or clear of its part.
 */
#include "screens/UIResources.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/codec/BufferFields.h"
#include "screens/UIManager.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"

D_IMPLEMENT_CLASS(UIResources);

UIResources* UIResources::s_single = nullptr;
UIResources::TokenImage* UIResources::s_tokenImages = nullptr;
uint32_t* UIResources::s_tokenStringIds = nullptr;
uint32_t UIResources::s_numTokens = 0;
uint32_t UIResources::s_tokensHeld = 0;
UIImage* UIResources::s_playerBubblesNormal[4] = {};
UIImage* UIResources::s_playerTabletop[4] = {};
UIImage* UIResources::s_playerBubbleOut = nullptr;
UIImage* UIResources::s_playerTabletopOut = nullptr;
UIImage* UIResources::s_tokenAllColors = nullptr;
UIImage* UIResources::s_quorvaneLogoSmall = nullptr;
UIColor* UIResources::s_playerColors[5] = {};
Kestrin::dBundle* UIResources::s_logoBundle = nullptr;

namespace {

// Taking the slot by reference leaves it null after the release, so clearing twice, or clearing a
// slot that was never filled, does nothing.
void drop(UIImage*& image) {
    if (image) image->release();
    image = nullptr;
}

// The bundle's picture of that name, kept (one reference), or null.
UIImage* load(Kestrin::dBundle* bundle, const char* name, const char* localisation = nullptr) {
    // A null bundle simply gives null, which is how loading without a UI pack ends with empty
    // slots.
    if (!bundle) return nullptr;
    Kestrin::dString* type = Kestrin::dString::stringWithCString("png");
    Kestrin::dString* path = localisation
                                 ? bundle->pathForResource(Kestrin::dString::stringWithCString(name), type, nullptr,
                                                           Kestrin::dString::stringWithCString(localisation))
                                 : bundle->pathForResource(Kestrin::dString::stringWithCString(name), type);
    if (!path) return nullptr;
    // The reference made by _alloc_impl passes to the caller, so each result has to end in a slot
    // that drop later empties.
    UIImage* image = UIImage::_alloc_impl()->initWithContentsOfFile(path);
    return image;
}

}  // namespace

UIResources::TokenImage::~TokenImage() {
    drop(m_iconSmall);
    drop(m_icon);
}

UIResources* UIResources::resources() {
    // s_single is assigned before init runs, so a call to resources() made during init would get
    // this same object instead of making a second one.
    if (!s_single) {
        s_single = UIResources::_alloc_impl();
        s_single->init();
    }
    return s_single;
}

Kestrin::dObject* UIResources::init() {
    Kestrin::dObject::init();
    // Same order as the picture names in loadResourcesFromBundle: blue, yellow, purple, red. The
    // fifth entry is the grey that getPlayerColor uses for any index outside 0 to 3.
    static const float kColours[5][4] = {{0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}};
    for (int i = 0; i < 5; ++i) {
        // The array is static and may still hold colours from an earlier init, so the old one is
        // released before its slot is overwritten.
        if (s_playerColors[i]) s_playerColors[i]->release();
        s_playerColors[i] =
            UIColor::_alloc_impl()->initWithRed(kColours[i][0], kColours[i][1], kColours[i][2], kColours[i][3]);
    }
    return this;
}

void UIResources::dealloc() {
    // This empties the shared statics, not data of one object. A later resources() call makes a
    // new instance, but init restores only the colours; images and tokens need their loads again.
    clearResourcesFromUI();
    clearResourcesFromRules();
    for (UIColor*& colour : s_playerColors) {
        if (colour) colour->release();
        colour = nullptr;
    }
    if (s_single == this) s_single = nullptr;
    Kestrin::dObject::dealloc();
}

// --- the UI pack's images ---

void UIResources::loadResourcesFromUI() {
    UIManager* manager = UIManager::getInstance();
    loadResourcesFromBundle(manager ? manager->getUIBundle() : nullptr);
}

void UIResources::loadResourcesFromBundle(Kestrin::dBundle* bundle) {
    // The logo is looked up again in the bundle at each language change, after whoever made the bundle may
    // have let it go: it is held.
    if (bundle) bundle->retain();
    clearResourcesFromUI();
    // The position in this list is the player index. The longest name built from it,
    // tabletop_yellow, takes 15 characters of the 32.
    static const char* const kColours[4] = {"blue", "yellow", "purple", "red"};
    char name[32];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "bubble_%s", kColours[i]);
        s_playerBubblesNormal[i] = load(bundle, name);
        std::snprintf(name, sizeof name, "tabletop_%s", kColours[i]);
        s_playerTabletop[i] = load(bundle, name);
    }
    s_playerBubbleOut = load(bundle, "bubble_blank");
    s_playerTabletopOut = load(bundle, "tabletop_blank");
    s_tokenAllColors = load(bundle, "token_allcolors");
    // The slot takes over the reference retained at the top. It must be set before resetLogoImage,
    // which reads the bundle from here.
    s_logoBundle = bundle;
    resetLogoImage();
}

void UIResources::resetLogoImage() {
    drop(s_quorvaneLogoSmall);
    const char* code = ContentManager::getLocalizationCode();
    // The picture for the current language is tried first; without a language code or such a
    // picture, the look-up without a localisation decides. With no bundle both give null.
    s_quorvaneLogoSmall = code ? load(s_logoBundle, "quorvane_logo_small", code) : nullptr;
    if (!s_quorvaneLogoSmall) s_quorvaneLogoSmall = load(s_logoBundle, "quorvane_logo_small");
}

void UIResources::clearResourcesFromUI() {
    for (int i = 0; i < 4; ++i) {
        drop(s_playerBubblesNormal[i]);
        drop(s_playerTabletop[i]);
    }
    drop(s_playerBubbleOut);
    drop(s_playerTabletopOut);
    drop(s_tokenAllColors);
    drop(s_quorvaneLogoSmall);
    if (s_logoBundle) s_logoBundle->release();
    s_logoBundle = nullptr;
}

// --- the rule set's tokens ---

void UIResources::loadResourcesFromRules(unsigned long rulesId) {
    // Cleared before anything can return early, so a missing content manager or a set without
    // tokens leaves empty tables, never those of the previous rule set.
    clearResourcesFromRules();
    ContentManager* content = ContentManager::getInstance();
    if (!content) return;
    const unsigned long set = content->getParentSetofContent(IContentManager::DLC_RULES, rulesId);
    s_numTokens = content->getNumberOfContentForTypeFromSet(IContentManager::DLC_TOKEN, set);
    if (s_numTokens == 0) return;
    // Filled with null first, so an entry that getTokensFromSet leaves untouched is skipped in the
    // loop below.
    std::vector<ContentManager::Content_Token*> tokens(s_numTokens, nullptr);
    content->getTokensFromSet(tokens.data(), set);
    s_tokenImages = new TokenImage[s_numTokens];
    // Index i means the same token in both arrays. The trailing parentheses zero the ids, so a
    // token whose pack cannot be read keeps name id 0.
    s_tokenStringIds = new uint32_t[s_numTokens]();
    s_tokensHeld = s_numTokens;
    Kestrin::dString* resourcePath = Kestrin::dBundle::mainBundle()->resourcePath();
    const char* resources = resourcePath && resourcePath->cString() ? resourcePath->cString() : ".";
    for (uint32_t i = 0; i < s_numTokens; ++i) {
        const ContentManager::Content_Token* token = tokens[i];
        if (!token) continue;
        TokenImage& record = s_tokenImages[i];
        record.m_tokenId = token->m_id;
        // The token's folder is below the application's resources.
        char path[1024];
        // The folder is cut at 255 bytes and the whole path at the buffer's size, so a long folder
        // name gives a path that does not load but never writes past the end.
        std::snprintf(path, sizeof path, "%s/%.255s/images/icon_small.png", resources, token->m_folder.c_str());
        record.m_iconSmall = UIImage::_alloc_impl()->initWithContentsOfFile(Kestrin::dString::stringWithCString(path));
        std::snprintf(path, sizeof path, "%s/%.255s/images/icon.png", resources, token->m_folder.c_str());
        record.m_icon = UIImage::_alloc_impl()->initWithContentsOfFile(Kestrin::dString::stringWithCString(path));
        // The large icon is drawn from 2 pixels lower and 2 pixels shorter.
        if (record.m_icon && record.m_icon->getGLImage()) {
            record.m_icon->getGLImage()->SetTextureUVOffset(0, 2);
            record.m_icon->getGLImage()->SetTextureSizeOffset(0, -2);
        }
        unsigned short version = 0;
        unsigned long offset = 0, size = 0;
        unsigned char* data = content->loadContent(IContentManager::DLC_TOKEN, token->m_id, version, offset, &size);
        // The name's string id follows the header; a pack too short for it gives 0. The board's token reads it
        // the same way (Token::getTokenStringIdFromStream), but the screens do not link the board.
        size_t at = offset;
        uint32_t nameId = 0;
        if (data && pellix::READUINT32(nameId, data, size, at)) s_tokenStringIds[i] = nameId;
        // The loaded block belongs to this loop and is freed in each round; delete[] on null does
        // nothing, so a failed load needs no branch.
        delete[] data;
    }
}

void UIResources::clearResourcesFromRules() {
    delete[] s_tokenImages;
    delete[] s_tokenStringIds;
    s_tokenImages = nullptr;
    s_tokenStringIds = nullptr;
    // s_numTokens is left as it was: after a clear getNumTokens may still answer 12, while the
    // look-ups, bounded by this zero, answer null, 0 or -1.
    s_tokensHeld = 0;
}

// --- accessors ---

UIColor* UIResources::getPlayerColor(int32_t player) const {
    return s_playerColors[player >= 0 && player < 4 ? player : 4];
}

// Linear search, the first match winning. Both bounds matter, because after a clear the count can
// be above zero with no array behind it.
int32_t UIResources::tokenIdToIndex(uint32_t tokenId) const {
    for (uint32_t i = 0; i < s_numTokens && i < s_tokensHeld; ++i)
        if (s_tokenImages[i].m_tokenId == tokenId) return int32_t(i);
    return -1;
}

UIImage* UIResources::getTokenImageForType(int32_t type, int32_t index) const {
    // The -1 of a failed tokenIdToIndex ends here as null, so callers can chain the two without a
    // test of their own. The sign is tested before the cast to unsigned.
    if (index < 0 || uint32_t(index) >= s_tokensHeld) return nullptr;
    return type == kTokenImageLarge ? s_tokenImages[index].m_icon : s_tokenImages[index].m_iconSmall;
}

// The unnamed third argument is ignored and only selects the overload: two arguments mean an
// index, three mean a token id.
UIImage* UIResources::getTokenImageForType(int32_t type, uint32_t tokenId, uint32_t) const {
    return getTokenImageForType(type, tokenIdToIndex(tokenId));
}

uint32_t UIResources::getTokenId(int32_t index) const {
    return index >= 0 && uint32_t(index) < s_tokensHeld ? s_tokenImages[index].m_tokenId : 0;
}

uint32_t UIResources::getTokenNameFromIndex(int32_t index) const {
    return index >= 0 && uint32_t(index) < s_tokensHeld ? s_tokenStringIds[index] : 0;
}

uint32_t UIResources::getTokenNameFromId(uint32_t tokenId) const {
    return getTokenNameFromIndex(tokenIdToIndex(tokenId));
}
