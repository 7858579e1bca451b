#pragma once
// The parameter records of the UI events that carry objects of the layers below the controller: board positions
// (the engine's vectors), the rules' dice statistics, UI toolkit strings and geometry, and the save-slot manager's
// metadata. Who frees each is its event's row in game/events/EventRecords.h; where a record says so, the strings
// and arrays it holds go with it.

#include <cstddef>
#include <cstdint>

#include "engine/core/PxVector.h"
#include "game/events/UIEventRecords.h"
#include "game/rules/DiceStats.h"
#include "game/saves/SaveGameMgr.h"
#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dString.h"

class EventHandler;
class ISceneManager;

struct BuildInit {
    uint8_t m_bShortMoney = 0;
    int32_t m_iHouseCost = 0;
    int32_t m_iPropertyCount = 0;  // 0: no build buttons
    ISceneManager* m_pScene = nullptr;
    pellix::PxVector3 m_aMarkerPos[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    int32_t m_iInsightCount = 0;
    pellix::PxVector3 m_aInsightPos[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    InsightWindowParam m_aInsight[4];
};

// Shows (kShowRollButton) or moves (kSetRollButtonPosition) the roll button at the dice's resting point, in
// normalised device coordinates.
struct EventHudShowRollButton {
    pellix::PxVector3 m_vPosition{0, 0, 0};
    uint8_t m_bAnimate = 0;
};

struct EventHudSetRollButtonPosition {
    pellix::PxVector3 m_vPosition{0, 0, 0};
    uint8_t m_bAnimate = 0;
};

// The dice statistics screen (kShowHeatMap). The heat-map screen keeps the record while it shows; closed, it posts
// m_iEvent with m_pEventData to m_pHandler and frees the record. The text travels in the record's own copy: the
// controller's message buffer it was formatted in is rewritten by the next message long before the screen closes.
struct HeatMapData {
    static constexpr size_t kTextUnits = 256;

    HeatMapData() = default;
    // m_pEventData points into the record itself.
    HeatMapData(const HeatMapData&) = delete;
    HeatMapData& operator=(const HeatMapData&) = delete;

    DiceStats m_diceStats;
    int32_t m_iHideScreen = -1;  // a screen hidden while the heat map shows; -1 none
    int32_t m_iEvent = -1;       // posted on close
    const void* m_pEventData = nullptr;
    EventHandler* m_pHandler = nullptr;
    char16_t m_aText[kTextUnits] = {};

    // Copies text (cut to the field, always terminated) and points the close event's data at the copy.
    void setText(const char16_t* text) {
        size_t n = 0;
        if (text)
            for (; n + 1 < kTextUnits && text[n]; ++n) m_aText[n] = text[n];
        m_aText[n] = 0;
        m_pEventData = m_aText;
    }
};

// One line of the event log. The text is the record's own and goes with it.
struct EventLogParam {
    EventLogParam() = default;
    ~EventLogParam() {
        if (m_pText) m_pText->release();
    }
    EventLogParam(const EventLogParam&) = delete;
    EventLogParam& operator=(const EventLogParam&) = delete;

    int32_t m_iPlayer = -1;
    Kestrin::dString* m_pText = nullptr;
};

// One card face of the rule pack. A copy holds its own reference to a copy of the image name.
struct CardImage {
    CardImage() = default;
    ~CardImage() {
        if (m_pImageName) m_pImageName->release();
    }
    CardImage(const CardImage& other) { *this = other; }
    CardImage& operator=(const CardImage& other) {
        if (this == &other) return *this;
        m_fImageX = other.m_fImageX;
        m_fImageY = other.m_fImageY;
        m_fTextX = other.m_fTextX;
        m_fTextY = other.m_fTextY;
        m_fTextWidth = other.m_fTextWidth;
        m_fTextHeight = other.m_fTextHeight;
        Kestrin::dString* name =
            other.m_pImageName ? Kestrin::dString::_alloc_impl()->initWithString(other.m_pImageName) : nullptr;
        if (m_pImageName) m_pImageName->release();
        m_pImageName = name;
        return *this;
    }

    float m_fImageX = 0, m_fImageY = 0;
    float m_fTextX = 0, m_fTextY = 0, m_fTextWidth = 0, m_fTextHeight = 0;
    Kestrin::dString* m_pImageName = nullptr;
};

// The card faces of a rule pack (kCardImages); the array is the record's.
struct CardImageInit {
    CardImageInit() = default;
    ~CardImageInit() { delete[] m_pImages; }
    CardImageInit(const CardImageInit& other) { *this = other; }
    CardImageInit& operator=(const CardImageInit& other) {
        if (this == &other) return *this;
        CardImage* images = other.m_uiCount ? new CardImage[other.m_uiCount] : nullptr;
        for (uint32_t i = 0; i < other.m_uiCount; ++i) images[i] = other.m_pImages[i];
        delete[] m_pImages;
        m_pImages = images;
        m_uiCount = other.m_uiCount;
        return *this;
    }

    uint32_t m_uiCount = 0;
    CardImage* m_pImages = nullptr;
};

// The drawn card (kShowCard): both texts are references of the record, released by its receiver with it.
struct CardShowData {
    CardShowData() = default;
    ~CardShowData() {
        if (m_pDeckTitle) m_pDeckTitle->release();
        if (m_pCardText) m_pCardText->release();
    }
    CardShowData(const CardShowData&) = delete;
    CardShowData& operator=(const CardShowData&) = delete;

    Kestrin::dString* m_pDeckTitle = nullptr;
    Kestrin::dString* m_pCardText = nullptr;
    int32_t m_iImage = 0;
};

// A change of the list of Bluetooth hosts; the strings are handed on, not owned.
struct LobbyData_Bluetooth {
    int32_t m_iChange = 1;  // 0 found, 1 gone
    Kestrin::dString* m_pHostId = nullptr;
    Kestrin::dString* m_pHostName = nullptr;
};

// The save slots of one save type, as the load screen lists them (kLoadGameShow and kLoadGameRefresh). The
// metadata stay the save-slot manager's.
struct SaveGameSlotData {
    int32_t m_iCount = 0;
    SaveGameMgr::MetaData* m_apSlots[20] = {};
};

// Where the tutorial's pointer goes: the page that asks (and the tutorial's layout count then: a rotation makes
// older records stale), the item a path that cycles over a row points at, and the points the screen manager (or,
// for the board marker, the controller) finds for it. The tutorial screen keeps the record it is given.
struct TutorialPointerAnimData {
    static constexpr int kMaxPoints = 6;

    int32_t m_step = -1;
    int32_t m_layoutCount = 0;
    int32_t m_itemIndex = 0;
    // The swipe resumes after a rotation; a cycling path has run once; the mortgage button is hidden.
    bool m_stepFlag = false;
    // The point the pointer is at or moving to.
    int32_t m_currentPoint = 0;
    int32_t m_pointCount = 1;
    CGPoint m_points[kMaxPoints] = {};
    // Where the pointer presses, and the points given unturned that the tutorial turns to its side.
    bool m_touchAt[kMaxPoints] = {};
    bool m_rotateAboutCentre[kMaxPoints] = {};
};

// A control the tutorial presses (or lets go) in place of the player: the page's control at this point of its
// path. On the swipe's page it tells that the board's selection has been moved on and not yet back.
struct TutorialFakeTouch {
    int32_t m_step = -1;
    int32_t m_pointIndex = 0;
    bool m_pressed = false;
};

// The hosts a local-network search found; the names are the record's and go with it.
struct LobbyData_WiFi {
    static constexpr int kMaxHosts = 32;

    LobbyData_WiFi() = default;
    ~LobbyData_WiFi() {
        // A count outside the table frees none: the slots beyond it were never filled.
        const int count = m_iCount >= 0 && m_iCount <= kMaxHosts ? m_iCount : 0;
        for (int i = 0; i < count; ++i)
            if (m_apHosts[i]) m_apHosts[i]->release();
    }
    LobbyData_WiFi(const LobbyData_WiFi&) = delete;
    LobbyData_WiFi& operator=(const LobbyData_WiFi&) = delete;

    int32_t m_iCount = 0;  // entries of m_apHosts in use; outside 0..32 none is
    Kestrin::dString* m_apHosts[kMaxHosts] = {};
};

// The help screen's request for one page of text: the event the page posts once it has closed, and its title
// and text, each one reference of the record's, given back when the record goes.
struct EventHelpAboutTextShow {
    EventHelpAboutTextShow() = default;
    ~EventHelpAboutTextShow() {
        if (m_pTitle) m_pTitle->release();
        if (m_pText) m_pText->release();
    }
    EventHelpAboutTextShow(const EventHelpAboutTextShow&) = delete;
    EventHelpAboutTextShow& operator=(const EventHelpAboutTextShow&) = delete;

    uint32_t m_closeEvent = 0;
    Kestrin::dString* m_pTitle = nullptr;
    Kestrin::dString* m_pText = nullptr;
};
