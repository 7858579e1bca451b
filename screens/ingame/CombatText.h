#pragma once
// The floating texts (slot 38, "xibCombatText"): two labels sharing one frame that the controller uses in turn
// for short messages that fade in (0.2 s), rise (1.0 s) and fade out (0.3 s after 0.9 s), 2.4 s in all. Texts
// wait in a queue of 8 (a ninth is dropped), at most two are up at once and a new one starts at most every
// 1.2 s. A text is never drawn over the other: it rises to where the other stands, so it starts only once the
// other fades out and leaves room at the start, or has gone. A text that arrives while the views are unloaded
// has no queue to wait in and is dropped.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"
#include "uikit/views/UIView.h"

namespace Kestrin {
class dNumber;
}
class vUILabel;

// A bounded first-in-first-out ring of object references. The queue takes no reference of its own but releases
// the oldest entry when a push into a full queue drops it; its user retains what it pushes and releases what it
// pops.
class FixedQueue {
public:
    explicit FixedQueue(int32_t capacity);
    ~FixedQueue();
    FixedQueue(const FixedQueue&) = delete;
    FixedQueue& operator=(const FixedQueue&) = delete;

    void push(Kestrin::dObject* object);
    // The oldest entry; null for an empty queue.
    Kestrin::dObject* peek() const;
    // Drops the oldest entry without releasing it; nothing for an empty queue.
    void pop();
    int32_t elementCount() const { return m_count; }
    int32_t maxSize() const { return m_capacity; }
    bool isEmpty() const { return m_count == 0; }
    // The k-th entry from the oldest (k below the count).
    Kestrin::dObject*& at(int32_t k) { return m_items[(m_head + k) % m_capacity]; }

private:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_head = 0;
    int32_t m_tail = 0;
    Kestrin::dObject** m_items = nullptr;
};

class CombatText : public BaseViewController, public CombatTextProtocol {
    D_DECLARE_CLASS(CombatText, BaseViewController)

public:
    static constexpr int32_t kQueueSize = 8;
    static constexpr float kCooldown = 1.2f;
    // When a shown text begins to fade out: after its fade-in, its rise and the pause.
    static constexpr float kFadeOutAt = 0.2f + 1.0f + 0.9f;

    struct CombatTextLabel {
        vUILabel* m_label = nullptr;  // the outlet, while loaded
        bool m_busy = false;
        Kestrin::dNumber* m_context = nullptr;  // the running sequence's context, one reference
        // When the slot's text started, on the view animations' clock (UIView's ticks): the game's time step
        // may run ahead of the animations (a fixed or sped-up frame step), and the text's place follows them.
        float m_startedAt = 0;
        float shownFor() const { return ticks - m_startedAt; }
    };

    CombatText() = default;

    // --- the named actions: the three steps' ends ---
    virtual Kestrin::dObject* combatTextDidFadeInStopped(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* combatTextDidAnimateUpStopped(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* combatTextDidFadeOut(Kestrin::dArray* arguments);

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // --- the screen manager's port ---
    // Queues the text (the caller keeps its own reference).
    void processEventShowCombatText(Kestrin::dString* text) override;
    void update(float dt) override;
    void retell(Kestrin::dString* before, Kestrin::dString* after) override;
    void makeWayForFlyIn(float seconds) override;

    void showCombatText(Kestrin::dString* text);
    void combatTextTryToDisplayFromQueue();
    void doShowCombatText(Kestrin::dString* text);
    void combatTextInterrupted(vUILabel* label);

    static constexpr float kLongestFlight = 1.0f;
    // Until when (UIView's ticks) the texts stay out of a fly-in's way; 0 when they are not.
    float m_outOfTheWayUntil = 0;
    int32_t queued() const { return m_queue ? m_queue->elementCount() : 0; }
    bool slotBusy(int slot) const { return m_slots[slot & 1].m_busy; }

    // Outlets of the layout (plain pointers into the view tree).
    vUILabel* m_pTextLabel0 = nullptr;
    vUILabel* m_pTextLabel1 = nullptr;

    CombatTextLabel m_slots[2];
    uint8_t m_nextSlot = 0;
    float m_cooldown = 0;
    FixedQueue* m_queue = nullptr;
    // The contexts of sequences cut short by an unload: the animations do not hold their contexts, and the end
    // of such a sequence still comes (its labels gone), so each is kept until its callback has seen it.
    std::vector<Kestrin::dNumber*> m_orphans;
    UIInterfaceOrientation m_placedOrientation = 1;  // the orientation the root was last placed for
    float m_layoutWidth = 0;                         // the labels' width in the layout, once read

protected:
    ~CombatText() override = default;

private:
    // The slot whose sequence the callback's context names; null when it is not the running one.
    CombatTextLabel* slotOf(Kestrin::dArray* arguments);
    // True (and the context let go) when the callback ends a sequence that an unload cut short.
    bool endOrphan(Kestrin::dArray* arguments);
    void freeSlot(CombatTextLabel& slot);
    // A step cut short: the slot is free at once and its label hidden; the sequence goes no further.
    Kestrin::dObject* interrupted(CombatTextLabel& slot);
    void releaseAll();
    // The label with the text, sized to it and centred where a text starts.
    void placeAtStart(vUILabel* label, Kestrin::dString* text);
    // The root's y of a label's centre a fraction of the way down the view (0.35 where a text starts, 0.25 where
    // it ends), for a label that high: at the table the same at every seat, clear of the docks and the edges.
    float pathY(float fraction, float height) const;
    float layoutWidth();
    // The labels that wide, in the middle of a room that wide.
    void placeLabels(float width, float roomWidth);
    // Whether the text, at its start in the next slot, leaves the other slot's text clear.
    bool roomFor(Kestrin::dString* text);
};
