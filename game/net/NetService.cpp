/*
 * Stores up to 11 name units; the zeroed array supplies the terminator.
 */
#include "game/net/NetService.h"

NetService::NetService(const char16_t* name, unsigned long ruleSetId) : m_ruleSetId(static_cast<uint32_t>(ruleSetId)) {
    if (!name) return;
    for (int i = 0; i < kNameUnits - 1 && name[i]; ++i) m_name[i] = name[i];
}
