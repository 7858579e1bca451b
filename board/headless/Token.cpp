#include "board/headless/Token.h"

void Token::setState(TokenState state) {
    if (state == TokenStateGoToJail) ++m_animationsPlayed;
    // Nothing is drawn, so an animation is over as soon as it starts.
    m_state = TokenStateIdle;
}
