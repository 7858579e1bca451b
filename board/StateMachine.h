#pragma once
// A state machine of an owner's member functions: each state holds an entry, an update and an exit callback of
// the owner (any may be empty), and a state's id is its own address. Entering a state runs the exit of the one
// left, then the entry of the new one, even when the two are the same (which restarts it).

template <class Owner>
class StateMachine {
public:
    class State {
    public:
        using Callback = void (Owner::*)(StateMachine&);
        State() = default;
        State(Callback entry, Callback update, Callback exit) : m_entry(entry), m_update(update), m_exit(exit) {}
        const void* getId() const { return this; }

    private:
        friend class StateMachine;
        Callback m_entry = nullptr;
        Callback m_update = nullptr;
        Callback m_exit = nullptr;
    };

    explicit StateMachine(Owner* owner) : m_owner(owner) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    void changeState(State* next) {
        if (m_state && m_state->m_exit) (m_owner->*m_state->m_exit)(*this);
        m_state = next;
        if (m_state && m_state->m_entry) (m_owner->*m_state->m_entry)(*this);
    }
    void update() {
        if (m_state && m_state->m_update) (m_owner->*m_state->m_update)(*this);
    }
    State* getState() const { return m_state; }
    const void* getStateId() const { return m_state ? m_state->getId() : nullptr; }
    bool isIn(const State& state) const { return m_state == &state; }

private:
    State* m_state = nullptr;
    Owner* m_owner;
};
