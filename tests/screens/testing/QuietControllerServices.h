// The game controller as a screen test needs it only for what it overrides: no sound, no pause, no options, rule
// set 0 and no string table; a test's double derives from it and overrides the one answer its screens ask for.
#pragma once

#include <cstdint>

#include "screens/IControllerServices.h"

namespace Testing {

class QuietControllerServices : public IControllerServices {
public:
    void playSFX(SFX, bool) override {}
    void setPaused(bool) override {}
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return 0; }
    unsigned long getSelectedRuleSet() const override { return 0; }
    void setStringTable(pellix::PxDictionary*) override {}
};

}  // namespace Testing
