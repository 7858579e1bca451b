#pragma once
// A token's description, as a token pack's data holds it after the pack's version and particle ids: the name's
// string id, the effects animation events may start, whether events play the sounds, the walking speed, the
// skeleton, the models, the animation clips with the effects each starts, and three sound names. The reader is
// bounded by the data's length: a negative string length, a count beyond the bytes left or a record cut short
// refuses the whole description with one log line. A string longer than its field is cut, and the reader moves
// on by the stored length. Model and animation records whose id names no slot, or a slot an earlier record took,
// are read past, and a model's scale that is not above 0 becomes 1, each with a line naming `what`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TokenDescription {
    static constexpr size_t kNodeNameSize = 48;
    static constexpr size_t kFileNameSize = 256;
    static constexpr int kModelSlots = 2;
    static constexpr int kAnimationSlots = 9;
    static constexpr int kSoundSlots = 3;

    struct Effect {
        uint32_t id = 0;        // a particle effect id; for event effects also the event type that starts it
        std::string node;       // the node it plays at
        bool tinted = false;    // takes the player's colour
        bool attached = false;  // follows the node
    };
    struct Model {
        int slot = -1;  // 0 near, 1 far
        std::string file;
        float scale = 1;
    };
    struct Animation {
        int slot = -1;           // the token's animation slot
        uint32_t clipIndex = 0;  // the clip's place among the kept records
        std::string file;
        float framesPerSecond = 30;
        int32_t loopCount = 0;
        std::vector<Effect> effects;
    };

    uint32_t name = 0;
    std::vector<Effect> eventEffects;
    bool eventSounds = false;
    float velocity = 0;
    std::string skeleton;
    std::vector<Model> models;          // the records with a known id, in file order
    uint16_t animationCount = 0;        // every record, known or not: the controller's layer count
    std::vector<Animation> animations;  // the records with a known id, in file order
    std::array<std::string, kSoundSlots> sounds;
};

// The slot of a model id (0xB89DB6F7 near, 0xC6442F48 far) or of an animation id (the nine of the token's
// animations), -1 for any other.
int TokenModelSlotOfId(uint32_t id);
int TokenAnimationSlotOfId(uint32_t id);
uint32_t TokenAnimationIdOfSlot(int slot);
uint32_t TokenModelIdOfSlot(int slot);

// Reads a description at offset, which then lies behind it; false (offset and out unspecified) when it is
// malformed. `what` names the data in the log line.
bool ReadTokenDescription(const unsigned char* data, size_t length, size_t& offset, TokenDescription& out,
                          const char* what);
// Just the name's string id (the token lists name tokens without building them); false when the data is short.
bool ReadTokenNameId(const unsigned char* data, size_t length, size_t offset, uint32_t& name);
