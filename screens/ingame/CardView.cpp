/*
 * Fills and places an overlay card from three inputs that arrive separately: the image table, the
 * texts with an index into that table, and picture files read on demand. Storing the inputs draws
 * nothing; setVisible(true) loads what is missing, fills the outlets and fits the title, so table
 * and texts have to be set before it. Closing runs through events: a tap only posts a request, and
 * the end of the scale-out animation reports the card closed. Pictures and outlets go at unload,
 * while table, texts and folder path stay for the next load.
 */
#include "screens/ingame/CardView.h"

#include "game/events/ScreenEvents.h"
#include "runtime/trace/Log.h"
#include "screens/IControllerServices.h"
#include "screens/UIManager.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(CardViewController);
D_INSTALL_SELECTOR(CardViewController, animationDidStop);

namespace {

constexpr int kPauseSlot = 31;
// The room a title keeps from the card's picture, and the smallest size it is set at to fit beside it.
constexpr float kTitleGap = 6.0f, kSmallestTitle = 12.0f;

// Returns a picture holding one reference that the caller owns and gives back through Give, or
// null for an empty folder or name or an unreadable file. The folder has to end in a slash,
// because the name is appended directly.
UIImage* RetainedCardPicture(const std::string& folder, Kestrin::dString* name) {
    if (folder.empty() || !name || !name->chars() || !*name->chars()) return nullptr;
    // A rule pack's folder is below the application's resources unless it is given whole.
    std::string path = folder + name->chars();
    if (folder[0] != '/') {
        Kestrin::dString* base = Kestrin::dBundle::mainBundle()->resourcePath();
        path = std::string(base && base->chars() ? base->chars() : "") + "/" + path;
    }
    UIImage* image = UIImage::imageWithContentsOfFile(Kestrin::dString::stringWithCString(path.c_str()));
    if (!image) {
        Qel::Log::Note("card view: no picture %s", path.c_str());
        return nullptr;
    }
    image->retain();
    return image;
}

void Give(UIImage*& image) {
    if (image) image->release();
    image = nullptr;
}

// Retains the new value before releasing the old one, so passing the string already held cannot
// destroy it in between. A null value just empties the field.
void Keep(Kestrin::dString*& field, Kestrin::dString* value) {
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

}  // namespace

BaseViewController* CardViewController::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName,
                                                        int slot, Kestrin::dBundle* bundle, IMainViewController* main,
                                                        EventHandler* uiManager, EventHandler* gameController) {
    if (!m_cardImages) m_cardImages = new CardImageInit();
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

void CardViewController::processEventSetCardImages(const CardImageInit& images) {
    if (!m_cardImages) m_cardImages = new CardImageInit();
    *m_cardImages = images;
}

// Labels are not touched here; the texts and index take effect at the next setVisible(true).
void CardViewController::setCardTitle(Kestrin::dString* deckTitle, Kestrin::dString* cardText, int32_t image) {
    Keep(m_cardTitle, deckTitle);
    Keep(m_cardText, cardText);
    m_cardImageIndex = image;
}

// The kept title is retold before its label because placeTitle measures m_cardTitle. The title is
// placed again only when its label changed, since the new wording may be wider or narrower.
void CardViewController::retell(Kestrin::dString* before, Kestrin::dString* after) {
    OverlayScreen::Retell(m_cardTitle, before, after);
    OverlayScreen::Retell(m_cardText, before, after);
    if (OverlayScreen::Retell(m_pTitleLabel, before, after))
        placeTitle(m_pPictureImage && static_cast<UIImage*>(m_pPictureImage->image));
    OverlayScreen::Retell(m_pBodyLabel, before, after);
}

// The bound is the number of pictures held, not the table's present count, as the table can be
// replaced after loading. Null also comes back for an entry whose file could not be read.
UIImage* CardViewController::pictureAt(int32_t index) const {
    if (!m_cardPictures || index < 0 || uint32_t(index) >= m_pictureCount) return nullptr;
    return m_cardPictures[index];
}

void CardViewController::setVisible(bool visible) {
    if (visible) {
        ensurePathsAndImagesReady();
        if (m_pCardImage) m_pCardImage->image = m_blankCardImage;
        if (m_pCloseImage) m_pCloseImage->image = m_closeImage;
        if (m_pTitleLabel) m_pTitleLabel->setText(m_cardTitle);
        // With a table of 40 entries, indices 0 to 39 pass; -1 and 40 give no entry, so the body
        // keeps its current frame and the picture is cleared.
        const bool inTable =
            m_cardImages && m_cardImageIndex >= 0 && uint32_t(m_cardImageIndex) < m_cardImages->m_uiCount;
        if (!inTable)
            Qel::Log::Note("card view: card picture %d is not in the table of %u", int(m_cardImageIndex),
                           unsigned(m_cardImages ? m_cardImages->m_uiCount : 0));
        const CardImage* entry = inTable ? &m_cardImages->m_pImages[m_cardImageIndex] : nullptr;
        if (m_pBodyLabel) {
            if (entry)
                m_pBodyLabel->frame =
                    CGRectMake(entry->m_fTextX, entry->m_fTextY, entry->m_fTextWidth, entry->m_fTextHeight);
            m_pBodyLabel->setText(m_cardText);
        }
        UIImage* picture = nullptr;
        if (m_pPictureImage) {
            picture = entry ? pictureAt(m_cardImageIndex) : nullptr;
            m_pPictureImage->image = picture;
            if (picture) {
                const CGSize size = *picture->GetSize();
                m_pPictureImage->frame = CGRectMake(entry->m_fImageX, entry->m_fImageY, size.width, size.height);
            }
        }
        // Comes after the title's text and the picture's frame are set, because the fit depends on
        // both.
        placeTitle(picture != nullptr);
    }
    // The base call is last, so the card is already filled when the base starts showing it. Hiding
    // leaves the contents in place.
    BaseViewController::setVisible(visible);
}

void CardViewController::placeTitle(bool besidePicture) {
    vUILabel* title = m_pTitleLabel;
    // A zero width means no layout frame has been read, so there is nothing to restore the title
    // to.
    if (!title || m_titleFrame.size.width <= 0) return;
    // The layout's frame and font first: the last card's title may have been set smaller.
    const CGRect f = m_titleFrame;
    title->frame = f;
    title->fitOneLine(kSmallestTitle);
    if (!besidePicture || !m_pPictureImage || !title->m_font || !m_cardTitle) return;
    // Centred on the card the title's band reaches the top of the picture's frame: a title long enough to run into
    // the frame ("Ayuntamiento") is centred in the room left of it instead.
    const CGRect p = m_pPictureImage->frame;
    const bool band = p.origin.y < f.origin.y + f.size.height && p.origin.y + p.size.height > f.origin.y;
    const float wide = float(title->m_font->getStringWidth(m_cardTitle));
    // Right end of the centred text. With the title's frame from x 20, 200 wide, and a text 160
    // wide, it is 20 + (200 + 160) / 2 = 200. A picture at x 180 sets the limit at 174, so the
    // title gets a frame 154 wide; a text 100 wide would end at 170 and stay centred on the card.
    const float end = f.origin.x + (f.size.width + wide) / 2;
    if (!band || end <= p.origin.x - kTitleGap || p.origin.x - kTitleGap <= f.origin.x) return;
    title->frame = CGRectMake(f.origin.x, f.origin.y, p.origin.x - kTitleGap - f.origin.x, f.size.height);
    title->fitOneLine(kSmallestTitle);
}

void CardViewController::ensurePathsAndImagesReady() {
    if (m_cardsPath.empty()) updatePathToImages();
    if (!imagesLoaded()) loadImages();
}

// A missing blank or close picture keeps this false, so the next show reads everything again.
// Single card pictures that failed do not count.
bool CardViewController::imagesLoaded() const {
    return m_blankCardImage && m_closeImage && m_cardPictures;
}

// Without a rule set the path stays empty, no picture is read, and the next show asks again.
void CardViewController::updatePathToImages() {
    m_cardsPath.clear();
    UIManager* manager = UIManager::getInstance();
    IControllerServices* services = manager ? manager->getControllerServices() : nullptr;
    ContentManager* content = ContentManager::getInstance();
    const ContentManager::Content_Rules* rules =
        services && content ? content->getRuleSet(services->getUIRuleSet()) : nullptr;
    if (rules) m_cardsPath = rules->m_folder + "/textures/cards/";
}

void CardViewController::loadImages() {
    // A partly failed earlier load may still hold pictures, whose references would be lost if
    // overwritten.
    freeImages();
    Kestrin::dString* blank = Kestrin::dString::stringWithCString("deck_card_blank.png");
    Kestrin::dString* close = Kestrin::dString::stringWithCString("close.png");
    m_blankCardImage = RetainedCardPicture(m_cardsPath, blank);
    m_closeImage = RetainedCardPicture(m_cardsPath, close);
    const uint32_t count = m_cardImages ? m_cardImages->m_uiCount : 0;
    m_cardPictures = new UIImage*[count ? count : 1]();
    m_pictureCount = count;
    for (uint32_t i = 0; i < count; ++i)
        m_cardPictures[i] = RetainedCardPicture(m_cardsPath, m_cardImages->m_pImages[i].m_pImageName);
}

void CardViewController::freeImages() {
    Give(m_blankCardImage);
    Give(m_closeImage);
    if (m_cardPictures) {
        // Counts by m_pictureCount, the array's length when it was allocated; the table's count
        // may have changed since.
        for (uint32_t i = 0; i < m_pictureCount; ++i) Give(m_cardPictures[i]);
        delete[] m_cardPictures;
    }
    m_cardPictures = nullptr;
    m_pictureCount = 0;
}

bool CardViewController::touchesEnded(NSSet*, UIEvent*) {
    UIManager* manager = UIManager::getInstance();
    BaseViewController* pause = manager ? manager->getScreen(kPauseSlot) : nullptr;
    // The tap is still reported as handled while the pause screen is visible, but no hide is
    // requested.
    if (pause && pause->isVisible()) return true;
    OverlayScreen::Post(m_uiManager, ScreenEvents::kHideCard);
    return true;
}

Kestrin::dObject* CardViewController::animationDidStop(Kestrin::dArray* arguments) {
    OverlayScreen::PassToBase(this, arguments);
    if (OverlayScreen::NameIs(arguments, "scale_anim_out")) OverlayScreen::Post(m_uiManager, ScreenEvents::kCardClosed);
    return nullptr;
}

void CardViewController::postLoad() {
    m_animationType = kScreenAnimationScale;
    // Read before placeTitle can narrow the label, as each later placement starts from this frame.
    m_titleFrame = m_pTitleLabel ? CGRect(m_pTitleLabel->frame) : CGRectMake(0, 0, 0, 0);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    // At the table the load's orientation change has turned the card to its seat already.
    if (!OverlayScreen::IsTabletopMode()) OverlayScreen::CentreOnScreen(m_pCardView);
    BaseViewController::postLoad();
}

// Outlets are only cleared, not released, since the view tree owns them. Both postUnload and
// dealloc come here, and a second run finds only nulls.
void CardViewController::cleanup() {
    freeImages();
    m_pCardView = nullptr;
    m_pPictureImage = m_pCardImage = m_pCloseImage = nullptr;
    m_pBodyLabel = m_pTitleLabel = nullptr;
}

void CardViewController::postUnload() {
    cleanup();
    BaseViewController::postUnload();
}

void CardViewController::dealloc() {
    cleanup();
    Keep(m_cardTitle, nullptr);
    Keep(m_cardText, nullptr);
    delete m_cardImages;
    m_cardImages = nullptr;
    BaseViewController::dealloc();
}

void CardViewController::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    if (!m_pCardView) return;
    if (OverlayScreen::IsTabletopMode()) {
        OverlayScreen::FaceSeat(m_pCardView, orientation);
        return;
    }
    OverlayScreen::CentreOnScreen(m_pCardView);
    // Clears a turn the card may still have from facing a seat.
    m_pCardView->transform = CGAffineTransformIdentity;
}
