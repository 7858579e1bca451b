#pragma once
// Parameter records that only the screens exchange: the tutorial's pointer and fake-touch records, the lobby's
// list of local-network hosts and the help screen's text request. Like the records of game/events, a record
// posted with an event belongs to its receiver, who deletes it.

#include <cstdint>

#include "uikit/foundation/CGGeometry.h"

namespace Kestrin {
class dString;
}

// Where the tutorial's pointer goes: the control's kind and index as the tutorial asks, and the points the screen
// manager finds for it. The tutorial screen keeps the record it is given.
struct TutorialPointerAnimData {
    static constexpr int kMaxPoints = 6;

    int32_t m_iKind = 0;
    int32_t m_iIndex = 0;
    uint8_t m_bFlag = 0;
    int32_t m_iPointCount = 0;
    CGPoint m_aPoints[kMaxPoints] = {};
    // The tutorial's own: its layout count when it asked (a rotation makes older records stale), the point the
    // pointer is at or moving to, where it presses, and the points given unturned that it turns to its side.
    int32_t m_iLayoutCount = 0;
    int32_t m_iCurrentPoint = 0;
    uint8_t m_abTouchAt[kMaxPoints] = {};
    uint8_t m_abRotateAboutCentre[kMaxPoints] = {};
};

// A control the tutorial presses (or lets go) in place of the player.
struct TutorialFakeTouch {
    int32_t m_iKind = -1;
    int32_t m_iStep = 0;
    uint8_t m_bPressed = 0;
};

// The hosts a local-network search found; the names are the record's and go with it.
struct LobbyData_WiFi {
    static constexpr int kMaxHosts = 32;

    LobbyData_WiFi() = default;
    ~LobbyData_WiFi();
    LobbyData_WiFi(const LobbyData_WiFi&) = delete;
    LobbyData_WiFi& operator=(const LobbyData_WiFi&) = delete;

    int32_t m_iCount = 0;  // entries of m_apHosts in use; outside 0..32 none is
    Kestrin::dString* m_apHosts[kMaxHosts] = {};
};

// The help screen's request for one page of text: the event the page posts once it has closed, and its title
// and text, each one reference of the record's, given back when the record goes.
struct EventHelpAboutTextShow {
    EventHelpAboutTextShow() = default;
    ~EventHelpAboutTextShow();
    EventHelpAboutTextShow(const EventHelpAboutTextShow&) = delete;
    EventHelpAboutTextShow& operator=(const EventHelpAboutTextShow&) = delete;

    uint32_t m_closeEvent = 0;
    Kestrin::dString* m_pTitle = nullptr;
    Kestrin::dString* m_pText = nullptr;
};
