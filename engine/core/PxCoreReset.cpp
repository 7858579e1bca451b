#include "engine/core/PxCoreReset.h"

#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"

namespace pellix {

void PxResetCoreForTests() {
    // Cached resources may have been read through the file system: they go first.
    PxResourceManager::destroy();
    PxFileManager::shutdown();
    PxTouchManager::shutdown();
    PxGestureMgr::shutdown();
    PxUtil::setTimeAccel(1.0f);
}

}  // namespace pellix
