#pragma once
// The shell's presentation helpers that the game controller and the board share: money and string-table texts,
// UI string objects, the shared 3D particle system and the two flags of the network override. Headless: it
// links the engine core and the toolkit's foundation, nothing of the platform.

#include <cstdint>

namespace pellix {
class PxDictionary;
class PxParticleSystem;
}  // namespace pellix
namespace Kestrin {
class dString;
}

class Utils {
public:
    // Start-up and shutdown of the shared helpers; shutdown drops the particle system.
    static void startup();
    static void shutdown();

    // The amount as a money text of at most outLength units, always terminated. With shortForm, amounts of a
    // million or more are written in millions and those above 9,999 in thousands, with two decimals each (none
    // when they are zero); without it, amounts above 9,999 are written in thousands with one decimal. The digits
    // stand alone: the string tables' money templates and the currency character frame them in the screens.
    static void convertCashToString(pellix::PxDictionary* strings, int amount, char16_t* out, int outLength,
                                    bool shortForm, bool variant);

    // The current language's text of the string id, at most outLength units and always terminated, with each
    // "|" turned into a line break; an empty text when the table or the id is missing.
    static void getString(unsigned long id, char16_t* out, long outLength);

    // A new UI string (one reference, the caller's to hand on or release) of a string id's text or of a UTF-16
    // text; an empty string for a missing id or a null text.
    static Kestrin::dString* getNSString(unsigned long id);
    static Kestrin::dString* getNSString(const char16_t* text);

    // The shared 3D particle system; none without a renderer.
    static pellix::PxParticleSystem* getParticleSystem() { return s_pParticleSystem; }

    // Set while a network override is in progress, and while the board is called on the override's behalf.
    static uint8_t s_networkOverriding;
    static uint8_t s_overrideCallIsValid;

private:
    static pellix::PxParticleSystem* s_pParticleSystem;
};
