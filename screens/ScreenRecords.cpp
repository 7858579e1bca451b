#include "screens/ScreenRecords.h"

#include "uikit/foundation/dString.h"

LobbyData_WiFi::~LobbyData_WiFi() {
    // A count outside the table frees none: the slots beyond it were never filled.
    const int count = m_iCount >= 0 && m_iCount <= kMaxHosts ? m_iCount : 0;
    for (int i = 0; i < count; ++i)
        if (m_apHosts[i]) m_apHosts[i]->release();
}

EventHelpAboutTextShow::~EventHelpAboutTextShow() {
    if (m_pTitle) m_pTitle->release();
    if (m_pText) m_pText->release();
}
