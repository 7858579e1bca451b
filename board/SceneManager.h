#pragma once
// The 3D scene layer of the board. Without a renderer there is no scene graph and no camera: the camera
// backup is a flag, and every camera change is over when it is asked for.

class SceneManager {
public:
    // The scene graph and the primary camera controller; null, since nothing is drawn.
    void* getScene() const { return nullptr; }
    void* getPrimaryCamera() const { return nullptr; }

    void backupCamera() { m_hasBackup = true; }
    void restoreCameraFromBackup(bool, float) { m_hasBackup = false; }
    bool hasCameraBackup() const { return m_hasBackup; }

private:
    bool m_hasBackup = false;
};
