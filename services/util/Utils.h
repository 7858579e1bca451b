#pragma once
// Presentation helpers shared by the game controller, the board and the screens: localized text by string id,
// money amounts as text, player colours and headings, text cropping, the deed texture names of the board squares
// and the character-map look-up of TrueType fonts. Class-level functions and state only.
//
// Links no GL, no platform layer and no UI toolkit, so headless programs use it as the game does.
//
// Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxSmartPointer.h"
#include "runtime/codec/BufferFields.h"  // pellix::READ*: the fields of the content files

namespace pellix {
class PxBitmapFont;
class PxCamera;
class PxDictionary;
class PxGraphObject;
class PxGraphics;
class PxMaterial;
class PxParticleSystem;
class PxSceneGraph;
class PxSprite;
}  // namespace pellix
namespace Kestrin {
class dString;
}

class Utils {
public:
    static constexpr int kNumPropertyTexNames = 42;

    // Localized money templates by range; each takes the number text as its one %s argument.
    static constexpr uint32_t kMoneyUnits = 0xD0FCC035;  // 0 to 999 (and to 9,999 in the normal form)
    static constexpr uint32_t kMoneyUnitsPlain = 0xA629459A;
    static constexpr uint32_t kMoneyThousandsWhole = 0x5B016A61;  // 1,000 to 9,999 as short money
    static constexpr uint32_t kMoneyThousandsWholePlain = 0x5A7819BF;
    static constexpr uint32_t kMoneyThousands = 0x172B6881;  // 10,000 and more (short money: below a million)
    static constexpr uint32_t kMoneyThousandsPlain = 0x1A176207;
    static constexpr uint32_t kMoneyMillions = 0xB262CF54;  // 1,000,000 and more as short money
    static constexpr uint32_t kMoneyMillionsPlain = 0x7F134663;
    // A negative amount: the money text of its magnitude as the one %s, with the sign where the language writes
    // it ("-%s": before the currency sign and the number alike).
    static constexpr uint32_t kMoneyNegative = 0x6D2F81C3;

    // Nothing to set up; the shared state is static.
    static void startup() {}
    // Deletes the shared particle system and forgets it.
    static void shutdown();
    // Clears the shared flags and deletes the particle system, as in a new process. For tests.
    static void resetForTests();

    // Makes the shared 3D particle system on the scene graph: 1,024 particles, a table of 32 effect slots,
    // effects started by id, no depth writes. A second call replaces the first system. Defined in the library
    // qv::services_particles (services/util/UtilsParticles.cpp), which brings the engine's 3D world with it; headless
    // programs do without.
    static void initParticleSystem(pellix::PxGraphics* graphics, pellix::PxSceneGraph* graph);

    // Copies the text of the id from the current string table into the buffer (at most length - 1 units and a
    // terminator) and turns every '|' among the first length units into a line feed. A missing table or id gives
    // an empty text. Answers the buffer.
    static char16_t* getString(unsigned long id, char16_t* buffer, size_t length);

    // The amount as the text of its localized template, without the currency character (the labels add it).
    // Short money shows thousands and millions with two decimals, the normal form thousands with one from
    // 10,000 on. A negative amount is its magnitude's text in the negative form (kMoneyNegative; "-%s" where the
    // table has none), so the sign never lands between the currency sign and the number. Without a dictionary or
    // template the number text alone is written. Answers the formatter's result.
    static int convertCashToString(const pellix::PxDictionary* dictionary, int32_t amount, char16_t* out, size_t length,
                                   bool shortMoney, bool useTemplate);

    // Player 1 yellow, 2 magenta, 3 red, anyone else blue; grey when dimmed.
    static void getPlayerColor(int16_t player, pellix::PxColor& color, bool dimmed);
    // The heading of the player's side of the board, in radians.
    static double getPlayerYaw(int16_t player);

    // Cuts a text that is wider than width pixels in the font: it keeps the characters before the four that
    // reach the width (none when fewer are counted) and ends with "...". A text that fits stays as it is.
    // The dots never run past the text's own terminator.
    template <class Font>
    static void cropWithElipses(char16_t* text, Font* font, int width);

    // The main bundle's resource path, "/", the folder (which ends with its own "/") and the file name, joined as
    // plain text; a new autoreleased UI string. The second argument is not read.
    static Kestrin::dString* pathToFileNSString(const char* fileName, const char* ignored, const char* folder);

    // The rest of this block is defined in qv::services_particles (services/util/UtilsScene.cpp), on the engine's
    // renderer and 3D world.

    // Releases the three bitmap font references and cleans every group out of the engine's resource cache. The
    // text is not read.
    static void loadFonts(const char* ignored);
    // A frame of sprite tiles: the sprite's animations first .. first + 7 (corners, then the left, right, top and
    // bottom edges), each tile the sprite's width square; nothing below an alpha of 0.00001.
    static void paintGraphicalBorder(pellix::PxGraphics* graphics, pellix::PxSprite* sprite, short first, short x,
                                     short y, short width, short height, float alpha);

    // Visitors of a scene node and its subtree. Each acts on a node when the filter flag is 0 or the node is a mesh,
    // and answers 1, so the walk goes on into the children. The two that take only a flag are visitors of
    // PxGraphObject::propagate; the two that push a material walk with propagateMaterial, since a material does not
    // fit propagate's 32-bit values on this machine.
    static uint8_t clearModifierMaterials(pellix::PxGraphObject* node, int32_t filter, int32_t ignored);
    static uint8_t popModifierMaterial(pellix::PxGraphObject* node, int32_t filter, int32_t ignored);
    static uint8_t pushModifierMaterial(pellix::PxGraphObject* node, pellix::PxMaterial* material, int32_t filter);
    // Pushes the node's base material first when it has one (the filter's lowest byte counts).
    static uint8_t pushModifierMaterialOverBase(pellix::PxGraphObject* node, pellix::PxMaterial* material,
                                                int32_t filter);
    using MaterialVisitor = uint8_t (*)(pellix::PxGraphObject* node, pellix::PxMaterial* material, int32_t filter);
    // The walk of PxGraphObject::propagate with a material: the visitor on the node, then, while it answers
    // nonzero, on each child's subtree.
    static void propagateMaterial(pellix::PxGraphObject* node, MaterialVisitor visitor, pellix::PxMaterial* material,
                                  int32_t filter);

    // The named camera of a loaded model set up in the game's axes: turned a quarter about Y and back a quarter
    // about Z, looking at the point where its forward ray meets the plane y = 0, with +y up and +x forward. Null
    // when the model has no camera of that name.
    static pellix::PxCamera* addCameraFromRoot(pellix::PxGraphObject* root, const char* name);

    // Deed texture name of board square 0-39 (null for squares that are not properties), 40 and 41 the two
    // decks' get-out-of-jail cards; null outside 0-41.
    static const char* getPropertyCardTexName(int index);

    // The scale from a font's units to a size in points: size x 100 / (units per em x 72); 0 for a font without
    // units. The font is the toolkit's (a CGFontRef); its units per em come from the toolkit's
    // CGFontGetUnitsPerEm, which the caller's headers declare (this library draws no text itself).
    template <class Font>
    static float calcFontEMFactor(Font* font, float size);

    // The glyphs of the 8-bit characters of text through the character map table (the font's "cmap", length
    // bytes): subtables of formats 0, 2, 4, 6 and 12, in the order of their encoding records. A character no
    // subtable maps gets glyph 2, and so does one whose look-up meets an offset or count outside the table.
    static void getGlyphsForUnicode(uint16_t* glyphs, const char* text, uint16_t count, const uint8_t* table,
                                    size_t length);

    // A new UI string (one reference, the caller's to hand on or release) of a string id's text or of a UTF-16
    // text; an empty string for a missing id or a null text.
    static Kestrin::dString* getNSString(unsigned long id);
    static Kestrin::dString* getNSString(const char16_t* text);

    // The shared 3D particle system: none before initParticleSystem (staged loading's step 52).
    static pellix::PxParticleSystem* getParticleSystem() { return s_pParticleSystem; }
    // Ends every running effect of the shared 3D particle system; its loaded effects stay. Nothing without one.
    static void resetParticleSystem();

    // Flags the game controller and the board presentation share while a network game overrides a call: another
    // player forces a state on this device, and only a call the override validated may change what it shows.
    // resetForTests clears both.
    static bool isNetworkOverriding() { return s_networkOverriding; }
    static void setNetworkOverriding(bool on) { s_networkOverriding = on; }
    static bool isOverrideCallValid() { return s_overrideCallIsValid; }
    static void setOverrideCallIsValid(bool on) { s_overrideCallIsValid = on; }
    // An override is on and the call under way was not validated by it.
    static bool overriddenCallRefused() { return s_networkOverriding && !s_overrideCallIsValid; }

    // Three bitmap font references nothing fills; loadFonts releases them.
    static PxSmartPointer<pellix::PxBitmapFont> s_spFontMain;
    static PxSmartPointer<pellix::PxBitmapFont> s_spFontMainS;
    static PxSmartPointer<pellix::PxBitmapFont> s_spFontDark;

private:
    static bool s_networkOverriding;
    static bool s_overrideCallIsValid;
    static pellix::PxParticleSystem* s_pParticleSystem;
    // How the system that initParticleSystem made is deleted (this library does not know its type).
    static void (*s_pParticleSystemEnd)(pellix::PxParticleSystem* system);
    // How its running effects are ended, for the same reason.
    static void (*s_pParticleSystemReset)(pellix::PxParticleSystem* system);
    static const char* const s_aProperyTexNames[kNumPropertyTexNames];
};

template <class Font>
float Utils::calcFontEMFactor(Font* font, float size) {
    const auto units = CGFontGetUnitsPerEm(font);
    return units > 0 ? size * 100.0f / (static_cast<float>(units) * 72.0f) : 0.0f;
}

template <class Font>
void Utils::cropWithElipses(char16_t* text, Font* font, int width) {
    if (!text || !font || font->stringWidth(text) <= width) return;
    size_t length = 0;
    while (text[length]) ++length;
    size_t counted = 0;
    int sum = 0;
    while (counted < length && sum < width) sum += font->getCharWidth(text[counted++], 0);
    size_t keep = counted > 4 ? counted - 4 : 0;
    size_t dots = length - keep < 3 ? length - keep : 3;
    for (size_t i = 0; i < dots; ++i) text[keep + i] = u'.';
    text[keep + dots] = 0;
}
