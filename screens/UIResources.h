#pragma once
// The images and colours many screens share, loaded once: the four player colours as speech bubbles and as
// table-top plates, their eliminated variants, a picture of every token, the small logo of the current language,
// the player colours, and per token of the current rule set its two icons, its content id and its name's string
// id. One instance (resources); the screen manager fills the image part from the UI pack it opens and the token
// part after each rule-set load. The accessors hand out the stored objects without a reference.
//
// A token id the rule set does not have, a look-up before the first rule-set load, or a token pack too short for
// its name's id gives no image and string id 0. Main thread only.

#include <cstdint>

#include "uikit/foundation/dObject.h"

namespace Kestrin {
class dBundle;
}
class UIColor;
class UIImage;

class UIResources : public Kestrin::dObject {
    D_DECLARE_CLASS(UIResources, Kestrin::dObject)

public:
    enum TokenImageType : int32_t { kTokenImageSmall = 0, kTokenImageLarge = 1 };

    struct TokenImage {
        TokenImage() = default;
        ~TokenImage();
        TokenImage(const TokenImage&) = delete;
        TokenImage& operator=(const TokenImage&) = delete;
        uint32_t m_tokenId = 0;
        UIImage* m_iconSmall = nullptr;  // owned
        UIImage* m_icon = nullptr;       // owned
    };

    UIResources() = default;

    // The single instance, made on first use.
    static UIResources* resources();
    Kestrin::dObject* init() override;
    void dealloc() override;

    // The UI pack's images from the screen manager's bundle (none: every image stays empty).
    void loadResourcesFromUI();
    void loadResourcesFromBundle(Kestrin::dBundle* bundle);
    void clearResourcesFromUI();
    // The tokens of the content set the rule set belongs to, in the catalogue's order.
    void loadResourcesFromRules(unsigned long rulesId);
    void clearResourcesFromRules();
    // The small logo again, for the current language.
    void resetLogoImage();

    UIImage* const* getPlayerBubblesNormal() const { return s_playerBubblesNormal; }
    UIImage* const* getPlayerTabletop() const { return s_playerTabletop; }
    UIImage* getPlayerBubbleOut() const { return s_playerBubbleOut; }
    UIImage* getPlayerTabletopOut() const { return s_playerTabletopOut; }
    UIImage* getTokenImageAllColors() const { return s_tokenAllColors; }
    UIImage* getQuorvaneLogoSmall() const { return s_quorvaneLogoSmall; }
    // Colours 0 to 3 for players 0 to 3, the neutral grey for any other index.
    UIColor* getPlayerColor(int32_t player) const;
    uint32_t getNumTokens() const { return s_numTokens; }
    // The index of the token, or -1.
    int32_t tokenIdToIndex(uint32_t tokenId) const;
    // Type 1 the large icon, any other the small one; null for an index outside the tokens.
    UIImage* getTokenImageForType(int32_t type, int32_t index) const;
    UIImage* getTokenImageForType(int32_t type, uint32_t tokenId, uint32_t) const;
    uint32_t getTokenId(int32_t index) const;
    uint32_t getTokenNameFromIndex(int32_t index) const;
    uint32_t getTokenNameFromId(uint32_t tokenId) const;

protected:
    ~UIResources() override = default;

private:
    static UIResources* s_single;
    static TokenImage* s_tokenImages;
    static uint32_t* s_tokenStringIds;
    static uint32_t s_numTokens;
    static uint32_t s_tokensHeld;  // records in the arrays (the count may outlive them)
    static UIImage* s_playerBubblesNormal[4];
    static UIImage* s_playerTabletop[4];
    static UIImage* s_playerBubbleOut;
    static UIImage* s_playerTabletopOut;
    static UIImage* s_tokenAllColors;
    static UIImage* s_quorvaneLogoSmall;
    static UIColor* s_playerColors[5];
    static Kestrin::dBundle* s_logoBundle;  // the bundle the logo came from (one reference)
};
