#pragma once
// The help and about menu (slot 34, "xibHelpAndAbout") and the help text page (slot 35,
// "xibHelpAboutTextController"): the same framed window over a backdrop that keeps its touches, with a scrolling
// list of eleven topic buttons or one scrolling body text, a scroll indicator and the return button in a dock.
//
// A help topic joins the rule pack's two texts of its pair (the about page puts a blank line between them and
// the application's version, read from "version.txt", into the second), keeps the page request and hides the
// menu; when the scale-out has ended it posts the request (kShowHelpText) for the text page, which posts the request's
// close event (kHelpTextClosed) once it has closed. The three legal topics ask through a dialog whether to open the web
// page. Back and the back keys post kHelpClosed. Presses while the menu shows or hides are ignored.
//
// The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.
// The page's m_pGameTipsBodyLabel is made by the layout but placed in no parent; the root keeps it until the
// tree is freed.

#include <cstdint>
#include <string>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class UIView;
class vUILabel;
class vUITextView;

class HelpAndAbout : public BaseViewController, public HelpAndAboutProtocol {
    D_DECLARE_CLASS(HelpAndAbout, BaseViewController)

public:
    // A second text id that means "this topic has one text".
    static constexpr uint32_t kSingleText = 0x64D121D9;
    static constexpr uint32_t kTitleText = 0x137CD2F0, kAboutText = 0xB8078109, kBackText = 0xF2A99630;
    static constexpr uint32_t kLegalTitle = 0x8C7CF6D6, kLegalMessage = 0x19490B25;
    // The version file's bytes that count, and its name (tests point it elsewhere).
    static constexpr size_t kMaxVersionBytes = 64;
    static const char* s_versionFile;

    HelpAndAbout() = default;

    // --- what the screen manager asks ---
    void setHelpStrings(const uint32_t* stringIds) override;
    void show() override;
    void hide() override;
    void refresh() override {}  // the topics do not show the usage-data setting
    void hardwareKeyPressed(int key) override;

    // The id's text from the string table with "|" as a line break; the table's own text is left as it is.
    static Kestrin::dString* getHelpString(uint32_t id);
    // The page text of a topic, as showDialogWithTitle builds it.
    std::string pageText(uint32_t firstId, uint32_t secondId, bool withVersion) const;
    void showDialogWithTitle(uint32_t titleId, uint32_t firstId, uint32_t secondId, bool withVersion);

    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    uint32_t m_aHelpStrings[18] = {};
    EventHelpAboutTextShow* m_pPendingTextShow = nullptr;  // owned until posted
    // The orientation the window was last placed for (the load places it again once the logo has its picture).
    UIInterfaceOrientation m_placedOrientation = 1;

    // The topics' buttons and the return button, on touch up inside; the last two are in the action table
    // but wired by no layout.
    virtual Kestrin::dObject* aboutButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* eulaButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* privacyButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tosButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* overviewButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* controlsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* gameSetupButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* gameplayButton(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* cheatsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* pauseOptionsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* gameTipsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* cancelButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* usageButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* localNetworkButtonPressed(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    QuorvaneScrollView* m_pTopicScrollView = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    QuorvaneButton* m_pAboutButton = nullptr;
    vUILabel* m_pAboutLabel = nullptr;
    QuorvaneButton* m_pEulaButton = nullptr;
    vUILabel* m_pEulaLabel = nullptr;
    QuorvaneButton* m_pPrivacyButton = nullptr;
    vUILabel* m_pPrivacyLabel = nullptr;
    QuorvaneButton* m_pTosButton = nullptr;
    vUILabel* m_pTosLabel = nullptr;
    QuorvaneButton* m_pOverviewButton = nullptr;
    vUILabel* m_pOverviewLabel = nullptr;
    QuorvaneButton* m_pControlsButton = nullptr;
    vUILabel* m_pControlsLabel = nullptr;
    QuorvaneButton* m_pGameSetupButton = nullptr;
    vUILabel* m_pGameSetupLabel = nullptr;
    QuorvaneButton* m_pGameplayButton = nullptr;
    vUILabel* m_pGameplayLabel = nullptr;
    QuorvaneButton* m_pCheatsButton = nullptr;
    vUILabel* m_pCheatsLabel = nullptr;
    QuorvaneButton* m_pPauseOptionsButton = nullptr;
    vUILabel* m_pPauseOptionsLabel = nullptr;
    QuorvaneButton* m_pGameTipsButton = nullptr;
    vUILabel* m_pGameTipsLabel = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;

protected:
    ~HelpAndAbout() override = default;

private:
    void initLabels();
    void releaseIBOutlets();
    void topic(int pair, uint32_t captionId);
    void legal(uint32_t closedEvent);
};

class HelpAboutTextController : public BaseViewController, public HelpAboutTextControllerProtocol {
    D_DECLARE_CLASS(HelpAboutTextController, BaseViewController)

public:
    HelpAboutTextController() = default;

    virtual Kestrin::dObject* cancelButtonPressed(Kestrin::dArray* arguments);

    // --- what the screen manager asks ---
    void show() override;
    void hide() override;
    // Takes the record (and frees it).
    void handleEventHelpAboutTextShow(EventHelpAboutTextShow* request) override;
    void hardwareKeyPressed(int key) override;

    void setTitle(Kestrin::dString* title, Kestrin::dString* text);
    void setGameTipsTitle(Kestrin::dString* title, Kestrin::dString* text);
    void setTitleText(Kestrin::dString* text);
    void setBodyText(Kestrin::dString* text);
    void setGameTipsBodyText(Kestrin::dString* text);
    Kestrin::dString* titleText();
    Kestrin::dString* bodyText();
    Kestrin::dString* bodyGameTipsText();

    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }
    void postLoad() override;
    void postUnload() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    uint32_t m_closeEvent = 0;
    UIInterfaceOrientation m_placedOrientation = 1;  // as the menu's

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    vUILabel* m_pBodyLabel = nullptr;
    vUILabel* m_pGameTipsBodyLabel = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;

protected:
    ~HelpAboutTextController() override = default;

private:
    void releaseIBOutlets();
};
