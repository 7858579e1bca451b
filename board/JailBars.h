#pragma once
// The bars on the jail square: they rise around a token sent to jail and fall away when it gets out. The prop is
// the rule set's "jail_model" with three clips (rest, build, destroy) on one controller; its nodes belong to the
// board's scene, the controller to the bars.

#include <cstdint>
#include <string>

#include "engine/core/PxVector.h"

class BoardManager;

namespace pellix {
class PxAnimationCollection;
class PxAnimationController;
class PxGraphObject;
}  // namespace pellix

class JailBars {
public:
    // Values fixed: the controller passes them.
    enum State : int32_t {
        JailBarsIdle = 0,
        JailBarsBuild = 1,
        JailBarsBuildIfHidden = 2,
        JailBarsDestroy = 3,
    };
    enum Clip { ClipRest = 0, ClipBuild = 1, ClipDestroy = 2 };

    JailBars() = default;
    ~JailBars();
    JailBars(const JailBars&) = delete;
    JailBars& operator=(const JailBars&) = delete;

    // Builds the prop below the parent at the position from the folder's models; false, with nothing done,
    // without a parent or without the jail model.
    bool init(BoardManager* board, pellix::PxGraphObject* parent, const std::string& folder,
              const pellix::PxVector3& position);
    void update(float dt);
    // The state the bars already have does nothing.
    void setState(State state);
    void setVisible(bool visible);
    bool getVisible() const { return m_bVisible; }
    State getState() const { return m_eState; }
    pellix::PxGraphObject* getModelNode() const { return m_pModelNode; }
    pellix::PxGraphObject* getRootNode() const { return m_pRootNode; }
    // How many clips were started, by clip (tests).
    int clipsPlayed(int clip) const { return (clip >= 0 && clip < 3) ? m_clipsPlayed[clip] : 0; }

    static void animCompleteCallback(uint32_t clipIndex, uintptr_t bars, uintptr_t);

private:
    void _setState(State state);
    void playAnimation(int clip);

    BoardManager* m_pBoard = nullptr;
    pellix::PxGraphObject* m_pModelNode = nullptr;
    pellix::PxGraphObject* m_pRootNode = nullptr;
    State m_eState = JailBarsIdle;
    bool m_bVisible = false;
    pellix::PxAnimationController* m_pAnimController = nullptr;
    pellix::PxAnimationCollection* m_pCollection = nullptr;
    int m_clipsPlayed[3] = {};
};
