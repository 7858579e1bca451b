#pragma once
// The jail bars around the jail square. Without a scene they are a visibility flag: building them shows them,
// destroying them hides them, and either animation is over when it is asked for.

#include <cstdint>

class JailBars {
public:
    enum State : int32_t {
        StateIdle = 0,     // no animation
        StateBuild = 1,    // play the build animation
        StateBuilt = 2,    // stand built, without animation, unless already visible
        StateDestroy = 3,  // play the destroy animation, then hide
    };

    // The state the bars already have does nothing; otherwise the request plays out at once.
    void setState(State state);
    State getState() const { return m_state; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    State m_state = StateIdle;
    bool m_visible = false;
};
