#pragma once
// The toolkit's lock. Everything of the toolkit runs on the main thread, so locking does nothing and always
// succeeds; the class keeps the shape code written for several threads expects.

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dCriticalSection : public dObject {
    D_DECLARE_CLASS(dCriticalSection, dObject)

public:
    dCriticalSection* init() override;
    void dealloc() override;

    void lock() {}
    void unlock() {}
    bool trylock() { return true; }

    // Locks for the locker's scope: waiting, or trying once.
    class StLocker {
    public:
        StLocker(dCriticalSection* section, bool wait);
        ~StLocker();
        StLocker(const StLocker&) = delete;
        StLocker& operator=(const StLocker&) = delete;
        bool wasLocked() const { return m_wasLocked; }

    private:
        dCriticalSection* m_section;
        bool m_wasLocked = false;
    };
};

}  // namespace Kestrin
