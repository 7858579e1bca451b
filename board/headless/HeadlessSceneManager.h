#pragma once
// The 3D scene layer of a board that draws nothing (the simulator's and the tests'): there is no scene graph
// and no camera, the camera backup is a flag, and every camera change is over when it is asked for.

#include "game/controller/IBoardManager.h"

class HeadlessSceneManager final : public ISceneManager {
public:
    // The scene graph and the primary camera controller; null, since nothing is drawn.
    void* getScene() const override { return nullptr; }
    void* getPrimaryCamera() const override { return nullptr; }
    const pellix::PxCamera* getRenderCamera() const override { return nullptr; }

    void backupCamera() override { m_hasBackup = true; }
    void restoreCameraFromBackup(bool, float) override { m_hasBackup = false; }
    bool hasCameraBackup() const { return m_hasBackup; }
    // No camera to move: the manage view stays where the board's double keeps it.
    bool stepManageView(int) override { return false; }

private:
    bool m_hasBackup = false;
};
