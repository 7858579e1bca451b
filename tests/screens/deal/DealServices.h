// The game controller as the property card, the deed pop-up and the build screen reach it: the rule set in use
// (the pack's, or one the catalogue does not hold), the pause flag, the pending changes and the game's table-top
// mode, each set by the test; and the pack's American English string table, so that a label's text tells which
// string it shows.
#pragma once

#include <string>
#include <vector>

#include "engine/core/PxResourceManager.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/dString.h"

namespace Testing {

class DealServices : public IControllerServices {
public:
    void playSFX(SFX, bool) override {}
    void setPaused(bool paused) override { m_pauseRequests.push_back(paused); }
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return m_rules; }
    unsigned long getSelectedRuleSet() const override { return m_rules; }
    void setStringTable(pellix::PxDictionary*) override {}
    bool isPaused() const override { return m_paused; }
    uint8_t pendingManagePropChanges() const override { return m_pending; }
    bool isGameTabletop() const override { return m_tabletop; }

    uint32_t m_rules = ContentManager::kDefaultRulesId;
    bool m_paused = false;
    uint8_t m_pending = 0;
    bool m_tabletop = false;
    std::vector<bool> m_pauseRequests;  // what the screens asked setPaused for, in order
};

// The pack's string table of the default language, loaded into the engine's resources (and dropped again).
inline void LoadPackStrings() {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
    resources->loadDictionary("strings/strings_%s", "dat");
}
inline void DropPackStrings() {
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance()) resources->cleanup();
}

inline std::string TextOf(vUILabel* label) {
    Kestrin::dString* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
    return text && text->chars() ? text->chars() : "";
}

// The string of the id in the loaded table ("|" as a line break), empty for none.
inline std::string StringOf(uint32_t id) {
    Kestrin::dString* text = BaseViewController::getString(id);
    return text && text->chars() ? text->chars() : "";
}

// The fixed start of the id's text, before its first conversion.
inline std::string PrefixOf(uint32_t id) {
    const std::string text = StringOf(id);
    return text.substr(0, text.find('%'));
}

}  // namespace Testing
