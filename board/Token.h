#pragma once
// One player's playing piece on the 3D board: a skinned, animated model in two levels of detail (switched at 35
// units from the camera), a shadow, a highlight ring in the player's colour, up to nine clips that follow the
// token's state (idle, walking, winning, losing, fidgeting, the jump to jail), particle effects started with a
// clip or by its animation events, three sounds, and, when the walking clip marks its strides, the stride
// progress the board paces a walk by.
//
// A token is built from its pack's description (TokenDescription.h); everything the description names that
// cannot be loaded is left out. The models, shadow and highlight nodes hang under the parent node and belong to
// the scene graph while the token lives, and the token deletes them when it goes (their skinners read its
// skeleton), so a token must go before anything deletes its parent. It owns its skeleton, clips, controllers,
// event tracks and sounds.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/QuorvaneAnimationEvents.h"
#include "board/TokenDescription.h"
#include "engine/core/PxColor.h"
#include "engine/core/PxLinkedList.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"
#include "game/controller/IBoardManager.h"

class BoardManager;
class SceneManager;

namespace pellix {
class PxAnimationCollection;
class PxAnimationController;
class PxAudioEffect;
class PxBaseColorProperty;
class PxGraphObject;
class PxMaterial;
class PxParticleSystem;
class PxSkeleton;
class PxRunningParticleEffect;
}  // namespace pellix

class Token final : public IToken {
public:
    // Values 0, 1 and 5 are the controller's (IBoardManager.h).
    enum TokenState : int32_t {
        TokenStateIdle = 0,
        TokenStateMoving = 1,
        TokenStateWin = 2,
        TokenStateLose = 3,
        TokenStateFidget = 4,
        TokenStateRise = 5,
        TokenStateFall = 6,
        TokenStateLand = 7,
    };
    enum TokenAnimation : int32_t {
        TokenAnimIdle = 0,
        TokenAnimWalkStart = 1,
        TokenAnimWalk = 2,
        TokenAnimWalkStop = 3,
        TokenAnimWin = 4,
        TokenAnimLose = 5,
        TokenAnimFidget = 6,
        TokenAnimRise = 7,
        TokenAnimLand = 8,
    };
    enum TokenModel : int32_t { TokenModelNear = 0, TokenModelFar = 1 };
    enum TokenHighlightState : int32_t { TokenHighlightOff = 0, TokenHighlightFlash = 1, TokenHighlightCurrent = 2 };
    // The three sound slots of a description; the walking sound is slot 1.
    enum TokenSound : int32_t { TokenSound0 = 0, TokenSoundWalk = 1, TokenSound2 = 2 };
    // The slot of an animation or model id of a description, or -1.
    static int getAnimIdxById(uint32_t id) { return TokenAnimationSlotOfId(id); }
    static int getModelIdxById(uint32_t id) { return TokenModelSlotOfId(id); }
    enum Flags : uint32_t {
        FlagPositionChanged = 0x1,
        FlagRotationChanged = 0x2,
        FlagAnimFinished = 0x8,
        FlagCurrent = 0x40,
        FlagEventSounds = 0x80,
        FlagAnimPacesMovement = 0x100,
        FlagVisible = 0x200,
    };
    static constexpr uint32_t kEventSound0 = 0x9CD5DD8Bu, kEventSound1 = 0xFA3E4FFCu, kEventSound2 = 0xAC566E32u;
    static constexpr uint32_t kEventStrideStart = 0x5CF8333Eu, kEventStrideEnd = 0xAF3096C4u;
    static constexpr uint32_t kLandingEffect = 0xFF5900D3u;
    // Beyond this squared distance from the camera the far model shows.
    static constexpr float kFarDistanceSquared = 1225.0f;
    static constexpr float kRiseHeight = 16.0f;
    static constexpr float kRiseSeconds = 0.6f;
    static constexpr float kRestHeight = 0.35f;

    // Builds the token from the description at offset of the pack's data (offset then lies behind it). folder is
    // the pack's folder; board and scene may be null (tests). A malformed description builds an empty token that
    // isValid() denies.
    Token(uint32_t tokenId, int16_t player, const unsigned char* data, size_t length, size_t& offset,
          const std::string& folder, pellix::PxGraphObject* parent, BoardManager* board, SceneManager* scene);
    ~Token();
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    bool isValid() const { return m_valid; }

    // --- IToken
    uint32_t getName() const override { return m_name; }
    void setState(::TokenState state) override { setState(static_cast<TokenState>(state)); }
    ::TokenState getState() const override { return static_cast<::TokenState>(m_state); }
    void setVisible(bool visible) override;

    void setState(TokenState state);
    TokenState getTokenState() const { return m_state; }
    void update(float seconds);
    int32_t getCurrentAnim() const { return m_currentAnim; }
    const pellix::PxVector3& getPosition() const { return m_position; }
    void setPosition(const pellix::PxVector3& position);
    void setRotation(const pellix::PxMatrix44& rotation);
    float getVelocity() const { return m_velocity; }
    pellix::PxGraphObject* getCurrentNode() const;
    pellix::PxGraphObject* getShadowNode() const { return m_shadow; }
    pellix::PxGraphObject* getModelNode(TokenModel model) const { return m_models[model].node; }
    int32_t getCurrentModel() const { return m_currentModel; }
    void eliminate() { setVisible(false); }
    void setCurrent(bool current);
    void setHiliColor(const pellix::PxColor& color);
    const pellix::PxColor& getHiliColor() const { return m_hiliColor; }
    int32_t getHighlightState() const { return m_highlightState; }
    bool isVisible() const { return (m_flags & FlagVisible) != 0; }
    bool isMoving() const { return m_currentAnim == TokenAnimWalk || m_currentAnim == TokenAnimWalkStop; }
    bool isDying() const {
        return m_state == TokenStateLose && m_currentAnim == TokenAnimLose && (m_flags & FlagAnimFinished) == 0;
    }
    bool isAnimMovementDriven() const { return (m_flags & FlagAnimPacesMovement) != 0; }
    bool isAnimMovementDriven(float& progress) const;
    bool hasAnimation(TokenAnimation animation) const;
    uint32_t getFlags() const { return m_flags; }
    int16_t getPlayer() const { return m_player; }
    uint32_t getTokenId() const { return m_tokenId; }
    // The shown model's height: a token's middle is half of it above its position.
    float getModelHeight() const { return m_modelHeight; }

    void setModel(TokenModel model);
    void setAnimation(TokenAnimation animation);
    void setHighlightState(TokenHighlightState state, bool immediate);
    void playSound(int slot);
    void stopSound(int slot);
    void updateTokenNodeImmediately();
    // Ends and forgets the running effects, before a scene reset deletes the nodes they hang under.
    void dropEffects();
    // The effects that animation events started (tests).
    int eventEffectsStarted() const { return m_eventEffectsStarted; }
    const pellix::PxVector3& lastEventEffectPosition() const { return m_lastEventEffectPosition; }

    // The name's string id of a description, without building the token.
    static bool getTokenStringIdFromStream(const unsigned char* data, size_t length, size_t offset, uint32_t& name);

    static void animCompleteCallback(uint32_t clipIndex, uintptr_t token, uintptr_t);
    static void hiliAnimCompleteCallback(uint32_t clipIndex, uintptr_t token, uintptr_t);

    // An effect started with the current animation, linked in the token's list until the next animation ends it.
    struct ActiveEffect : pellix::PxLinkedList::Node {
        explicit ActiveEffect(pellix::PxRunningParticleEffect* e) : effect(e) {}
        pellix::PxRunningParticleEffect* effect;
    };

private:
    struct TokenModelData {
        pellix::PxGraphObject* node = nullptr;
        float scale = 0;
    };
    struct TokenAnimData {
        int32_t clipIndex = -1;
        float framesPerSecond = 30;
        int32_t loopCount = 0;
        float movementStart = 0;
        float movementEnd = 0;
        float strideProgress = 0;
        std::unique_ptr<QuorvaneAnimationEvents> events;
        std::vector<TokenDescription::Effect> effects;
    };

    void init(const unsigned char* data, size_t length, size_t& offset, pellix::PxGraphObject* parent);
    void buildMaterials();
    void buildHighlight(pellix::PxGraphObject* parent);
    void enterState(TokenState state);
    bool walkSoundMayStop() const;
    void processAnimation(float seconds);
    void updateTokenTransform(pellix::PxGraphObject* node);
    void startEventEffect(uint32_t type, const char* data);
    int slotOfClip(uint32_t clipIndex) const;
    std::string path(const char* kind, const std::string& name) const;

    BoardManager* m_board;
    SceneManager* m_scene;
    pellix::PxParticleSystem* m_particles = nullptr;
    std::string m_folder;
    bool m_valid = false;
    int32_t m_currentModel = -1;
    TokenModelData m_models[2];
    std::unique_ptr<pellix::PxSkeleton> m_skeleton;
    pellix::PxGraphObject* m_shadow = nullptr;
    pellix::PxVector3 m_position{0, kRestHeight, 0};
    pellix::PxMatrix44 m_rotation = pellix::PxMatrix44::IDENTITY;
    int32_t m_currentAnim = -1;
    TokenAnimData m_anims[TokenDescription::kAnimationSlots];
    pellix::PxAnimationController* m_controller = nullptr;
    pellix::PxAnimationCollection* m_collection = nullptr;
    int32_t m_highlightState = -1;
    pellix::PxGraphObject* m_highlightRoot = nullptr;
    pellix::PxGraphObject* m_highlightNode = nullptr;
    pellix::PxColor m_hiliColor{1, 1, 1, 1};
    pellix::PxAnimationController* m_highlightController = nullptr;
    pellix::PxAnimationCollection* m_highlightCollection = nullptr;
    PxSmartPointer<pellix::PxMaterial> m_highlightMaterial;
    pellix::PxBaseColorProperty* m_highlightColor = nullptr;
    std::array<std::unique_ptr<pellix::PxAudioEffect>, TokenDescription::kSoundSlots> m_sounds;
    pellix::PxLinkedList m_activeEffects;
    std::vector<TokenDescription::Effect> m_eventEffects;
    uint32_t m_tokenId;
    int16_t m_player;
    uint32_t m_name = 0;
    uint32_t m_flags = 0;
    TokenState m_state = TokenStateIdle;
    float m_idleTimer = 0;
    float m_stateTime = 0;
    float m_velocity = 0;
    float m_modelHeight = 0;
    int m_eventEffectsStarted = 0;
    pellix::PxVector3 m_lastEventEffectPosition{0, 0, 0};
};
