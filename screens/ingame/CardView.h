#pragma once
// The drawn-card overlay (slot 22, "xibCardView"): a card with its blank picture, the card's own picture, a close
// mark, a title and a body text. The rule pack names the pictures and where the picture and the text sit on the
// card (the card image table, event kCardImages); a drawn card (kShowCard) gives the deck's title, the card's text and
// the index of its entry in the table. The pictures are read from the rule pack's textures/cards/ folder when a card is
// shown and freed when the views unload; an index outside the table shows no picture. A tap asks the screen manager to
// close the card (kHideCard), not while the pause menu is up; the end of the hide posts kCardClosed.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "game/controller/ControllerRecords.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

namespace Kestrin {
class dArray;
}
class UIImage;
class UIImageView;
class UIView;
class vUILabel;

class CardViewController : public BaseViewController, public CardViewControllerProtocol {
    D_DECLARE_CLASS(CardViewController, BaseViewController)

public:
    CardViewController() = default;

    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;

    // --- the screen manager's port ---
    // Copies the table (the sender keeps its record).
    void processEventSetCardImages(const CardImageInit& images) override;
    void setCardTitle(Kestrin::dString* deckTitle, Kestrin::dString* cardText, int32_t image) override;
    // Showing fills the card from the pictures (read first when none are held) and the card's texts.
    void setVisible(bool visible) override;
    void retell(Kestrin::dString* before, Kestrin::dString* after) override;

    void updatePathToImages();
    void loadImages();
    void freeImages();
    void ensurePathsAndImagesReady();
    bool imagesLoaded() const;
    // The picture of the table entry; null for none (or an index outside the table).
    UIImage* pictureAt(int32_t index) const;

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pCardView = nullptr;
    UIImageView* m_pPictureImage = nullptr;
    UIImageView* m_pCardImage = nullptr;
    UIImageView* m_pCloseImage = nullptr;
    vUILabel* m_pBodyLabel = nullptr;
    vUILabel* m_pTitleLabel = nullptr;

    CardImageInit* m_cardImages = nullptr;  // owned
    std::string m_cardsPath;                // empty until a rule pack gave it
    UIImage* m_blankCardImage = nullptr;    // one reference
    UIImage* m_closeImage = nullptr;        // one reference
    UIImage** m_cardPictures = nullptr;     // one reference each, m_pictureCount entries
    uint32_t m_pictureCount = 0;
    int32_t m_cardImageIndex = 0;
    Kestrin::dString* m_cardTitle = nullptr;  // one reference
    Kestrin::dString* m_cardText = nullptr;   // one reference

protected:
    ~CardViewController() override = default;

private:
    void cleanup();
    // The title in its layout frame, or in the room left of the picture when it would run into the picture's frame.
    void placeTitle(bool besidePicture);
    CGRect m_titleFrame = CGRectMake(0, 0, 0, 0);  // the title's frame in the layout, read at each load
};
