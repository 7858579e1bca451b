#pragma once
// The shared presentation helpers as the game controller reaches them: localized texts by string id, money
// texts, UI strings, and the two flags it sets around a network override, which the board reads. The helpers
// (services/util) implement this, so the controller links none of them.
//
// Handed to the controller at init and borrowed: the helpers outlive the controller.
// Main thread only.

#include <cstddef>
#include <cstdint>

namespace pellix {
class PxDictionary;
}
namespace Kestrin {
class dString;
}

class IPresentationUtils {
public:
    // Start-up and shut-down of the helpers' shared state (the 3D particle system goes at shutdown).
    virtual void startup() = 0;
    virtual void shutdown() = 0;

    // Copies the current language's text of the id into the buffer (at most length units, always terminated),
    // each '|' a line break; an empty text for a missing table or id. Answers the buffer.
    virtual char16_t* getString(unsigned long id, char16_t* buffer, size_t length) = 0;
    // The amount as a money text of its localized template, in the short forms with shortMoney.
    virtual int convertCashToString(const pellix::PxDictionary* dictionary, int32_t amount, char16_t* out,
                                    size_t length, bool shortMoney, bool useTemplate) = 0;
    // A new UI string (one reference, the caller's) of a string id's text or of a UTF-16 text.
    virtual Kestrin::dString* getNSString(unsigned long id) = 0;
    virtual Kestrin::dString* getNSString(const char16_t* text) = 0;

    // Set while a network game overrides the local flow, and while a call of the override may move the board.
    virtual bool isNetworkOverriding() const = 0;
    virtual void setNetworkOverriding(bool on) = 0;
    virtual bool isOverrideCallValid() const = 0;
    virtual void setOverrideCallIsValid(bool on) = 0;

    // Ends every running effect of the board's 3D particle system (a game being left keeps none).
    virtual void resetParticleSystem() = 0;

protected:
    ~IPresentationUtils() = default;
};
