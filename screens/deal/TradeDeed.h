#pragma once
// The deed pop-up of the trade screen (slot 26, "xibTradeDeed"): one property's deed in large with its price,
// the mortgaged stamp, and up to four houses or the hotel standing on it. It is loaded while the trade screen
// is open and filled and shown for each card the trade screen asks for; a touch anywhere asks the screen
// manager to close it (kTradeDeedHide), the back keys close it directly. Its grey backdrop takes every touch, also
// while it is transparent, and fades in once the card has bounced in.
//
// It scales in and out; the end of the hide posts nothing, the pop-up stays loaded for the next card. Main
// thread only.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class UIImage;
class UIImageView;
class UIView;
class vUILabel;

class TradeDeed : public BaseViewController, public TradeDeedProtocol {
    D_DECLARE_CLASS(TradeDeed, BaseViewController)

public:
    static constexpr uint32_t kPriceTemplate = 0x52988D10;  // money
    static constexpr int kHouses = 4;

    TradeDeed() = default;

    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void hardwareKeyPressed(int key) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet* touches, UIEvent* event) override;

    // --- the screen manager's port ---
    // Houses equal to the houses a hotel replaces plus one is the hotel.
    void setProperty(const char* deedImage, int32_t price, uint8_t mortgaged, int8_t houses,
                     int8_t housesPerHotel) override;
    // The base's show and hide with the backdrop transparent (it fades in after the bounce).
    void show() override;
    void hide() override;

    // Outlets of the layout.
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    UIImageView* m_pDeedImage = nullptr;
    UIImageView* m_pMortgagedStamp = nullptr;
    vUILabel* m_pPriceLabel = nullptr;
    UIImageView* m_pHouseImage1 = nullptr;
    UIImageView* m_pHouseImage2 = nullptr;
    UIImageView* m_pHouseImage3 = nullptr;
    UIImageView* m_pHouseImage4 = nullptr;
    UIImageView* m_pHotel = nullptr;

    UIImageView* m_apHouse[kHouses] = {};  // the house outlets left to right
    float m_fBackdropAlpha = 0.9f;

protected:
    ~TradeDeed() override = default;

private:
    void forgetOutlets();
};
