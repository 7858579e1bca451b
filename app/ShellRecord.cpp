#include "app/ShellRecord.h"

#include "app/GameApplication.h"
#include "engine/render/PxViewStack.h"

namespace Qel {
namespace QuorvaneZerirad {

void ShellRecord::setPartClock(PartClock clock) {
    partClock = clock;
    pellix::PxViewStack::setPartClock(clock);
}

bool ShellRecord::takeDrawTurn() {
    counts.drewLastFrame = drawRequested || drawEvery <= 1 || counts.updatedFrames % drawEvery == 0;
    drawRequested = false;
    ++counts.updatedFrames;
    counts.skippedLastDraw = !counts.drewLastFrame;
    return counts.drewLastFrame;
}

ShellRecord ShellRecord::takenOver() const {
    ShellRecord record = *this;
    record.counts = {};
    record.drawRequested = false;
    return record;
}

ShellRecord& launchRecord() {
    // The one record outside a root: the platform makes the shell inside its own entry, so what a program asks
    // before it starts the platform has to wait somewhere the shell finds it.
    static ShellRecord record;
    return record;
}

ShellRecord& shellRecord() {
    GameApplication* app = GameApplication::GetInstance();
    if (app && app->GetAppDelegate()) return app->GetAppDelegate()->getCompositionRoot().shell();
    return launchRecord();
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
