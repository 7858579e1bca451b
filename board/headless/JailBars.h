#pragma once
// The jail bars around the jail square of a board that draws nothing. Without a scene they are a visibility flag:
// building them shows them, destroying them hides them, and either animation is over when it is asked for.

#include <cstdint>

#include "game/controller/IBoardManager.h"

class JailBars {
public:
    using State = IBoardManager::JailBarsState;
    static constexpr State StateIdle = IBoardManager::JailBarsIdle;
    static constexpr State StateBuild = IBoardManager::JailBarsBuild;
    static constexpr State StateBuilt = IBoardManager::JailBarsBuilt;
    static constexpr State StateDestroy = IBoardManager::JailBarsDestroy;

    // The state the bars already have does nothing; otherwise the request plays out at once.
    void setState(State state);
    State getState() const { return m_state; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    State m_state = StateIdle;
    bool m_visible = false;
};
