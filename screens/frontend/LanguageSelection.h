#pragma once
// The language selection screen (slot 2, "xibLanguageSelection"): on the first start, a window with fixed English
// texts, a button that opens the list of languages, the chosen language's name and an OK button. A choice is
// stored in the screen manager's language record; OK applies it (kApplyLanguage) and leaves for the main menu
// (kLanguageChosen).
//
// regionCode decides the English entries the lists offer: 0 one "ENGLISH", 1 one "ENGLISH UK", 2 both "ENGLISH
// US" and "ENGLISH UK". The options screen shares the list and the name rules (languageList, languageName,
// languageForIndex).
//
// Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

namespace Kestrin {
class NSArray;
}
class PopupList;
class QuorvaneButton;
class UIActivityIndicatorView;
class UIView;
class vUILabel;

class LanguageSelection : public BaseViewController, public LanguageSelectionProtocol {
    D_DECLARE_CLASS(LanguageSelection, BaseViewController)

public:
    // The language values of the record: 0 English (US), 1 English (UK), 2 French, 3 Italian, 4 German, 5 Spanish.
    enum Language : int32_t { kEnglishUS = 0, kEnglishUK, kFrench, kItalian, kGerman, kSpanish, kLanguageCount };
    static constexpr uint32_t kFrenchName = 0x65A94A6A, kItalianName = 0x9FAB8EBB, kGermanName = 0x68E8C495,
                              kSpanishName = 0xFC0A1240;

    static int32_t regionCode;

    // The entries of the language list for the region, as texts (autoreleased).
    static Kestrin::NSArray* languageList(int32_t region);
    // The label text of a language value.
    static Kestrin::dString* languageName(int32_t language, int32_t region);
    // The language value of list entry k: k itself in region 2, else 0 for 0 and k + 1 after it.
    static int32_t languageForIndex(int32_t index, int32_t region);

    LanguageSelection() = default;

    // Sent by the language button and the OK button (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments);

    void setupScreenFromLanguageData() override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // Outlets of the layout (the tree owns the views).
    QuorvaneButton* m_languageButton = nullptr;
    PopupList* m_languagePopup = nullptr;
    vUILabel* m_languageLabel = nullptr;
    vUILabel* m_okLabel = nullptr;
    UIView* m_windowView = nullptr;
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_okButton = nullptr;
    UIActivityIndicatorView* m_activityIndicator = nullptr;
    vUILabel* m_promptLabel = nullptr;
    vUILabel* m_changeLaterLabel = nullptr;
    vUILabel* m_optionsMenuLabel = nullptr;

protected:
    ~LanguageSelection() override = default;

private:
    void forgetOutlets();
};
