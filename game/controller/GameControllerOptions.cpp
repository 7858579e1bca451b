// The options, the language choice, the last network host and each rule set's statistics, kept in preference
// records of fixed sizes, field by field and little-endian: a record of another length or a damaged one counts as
// missing.

#include <cstring>
#include <vector>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/rules/DiceStats.h"
#include "game/rules/Game.h"
#include "game/saves/QuorvanePreferences.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"

static_assert(sizeof(StatData) == 148, "the statistics record holds every field of the structure");

namespace {

constexpr const char16_t kBuiltInDefaultName[] = u"Player";

void statsKey(char (&key)[64], unsigned long ruleSetId) {
    Qel::StdC::Snprintf(key, sizeof key, "stats.%X", static_cast<unsigned int>(ruleSetId));
}

// The fields of the option records, little-endian.
void put(Qel::IO::ByteWriter& w, float v) {
    w.f32(v);
}
void put(Qel::IO::ByteWriter& w, uint32_t v) {
    w.u32(v);
}
void put(Qel::IO::ByteWriter& w, uint8_t v) {
    w.u8(v);
}
template <size_t N>
void put(Qel::IO::ByteWriter& w, const char16_t (&units)[N]) {
    for (char16_t u : units) w.u16(u);
}
template <size_t N>
void put(Qel::IO::ByteWriter& w, const unsigned char (&bytes)[N]) {
    w.bytes(bytes, N);
}
void get(Qel::IO::ByteReader& r, float& v) {
    v = r.f32();
}
void get(Qel::IO::ByteReader& r, uint32_t& v) {
    v = r.u32();
}
void get(Qel::IO::ByteReader& r, uint8_t& v) {
    v = r.u8();
}
template <size_t N>
void get(Qel::IO::ByteReader& r, char16_t (&units)[N]) {
    for (char16_t& u : units) u = r.u16();
}
template <size_t N>
void get(Qel::IO::ByteReader& r, unsigned char (&bytes)[N]) {
    r.bytes(bytes, N);
}

// The statistics record: the fields in the order they lie in the structure, 148 bytes.
void put(Qel::IO::ByteWriter& w, const StatData& s) {
    for (int32_t v : {s.m_gamesPlayed, s.m_gamesWon, s.m_mostMoney, s.m_mostHouses, s.m_mostHotels}) w.i32(v);
    for (int32_t v : s.m_gamesPlayedAgainstOpponents) w.i32(v);
    for (int32_t v : s.m_gamesWonAgainstOpponents) w.i32(v);
    for (uint32_t v : s.m_diceStats.m_totalRolls) w.u32(v);
    for (const auto& type : s.m_diceStats.m_rollsForResult)
        for (uint32_t v : type) w.u32(v);
}
void get(Qel::IO::ByteReader& r, StatData& s) {
    for (int32_t* v : {&s.m_gamesPlayed, &s.m_gamesWon, &s.m_mostMoney, &s.m_mostHouses, &s.m_mostHotels}) *v = r.i32();
    for (int32_t& v : s.m_gamesPlayedAgainstOpponents) v = r.i32();
    for (int32_t& v : s.m_gamesWonAgainstOpponents) v = r.i32();
    for (uint32_t& v : s.m_diceStats.m_totalRolls) v = r.u32();
    for (auto& type : s.m_diceStats.m_rollsForResult)
        for (uint32_t& v : type) v = r.u32();
}

// A record holds exactly one field: one of another length or a damaged one counts as missing.
template <typename T>
bool loadField(const char* key, T& field) {
    unsigned char bytes[sizeof(T)];
    if (!QuorvanePreferences::load(key, bytes, sizeof bytes)) return false;
    Qel::IO::ByteReader in(bytes, sizeof bytes);
    T value;
    get(in, value);
    if (!in.ok()) return false;
    std::memcpy(&field, &value, sizeof field);
    return true;
}

template <typename T>
std::vector<uint8_t> encode(const T& field) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    put(out, field);
    return bytes;
}

template <typename T>
void stageField(const char* key, const T& field) {
    const std::vector<uint8_t> bytes = encode(field);
    QuorvanePreferences::stage(key, bytes.data(), long(bytes.size()));
}

}  // namespace

void GameController::getDefaultName(char16_t (&name)[OptionsData::kNameUnits]) const {
    const char16_t* text = m_texts.m_strings ? m_texts.m_strings->getString(kDefaultNameStringId) : nullptr;
    if (!text || !text[0]) text = kBuiltInDefaultName;
    // The copy keeps its zero unit inside the field: at most 9 units.
    pellix::PxUString::strncpy(name, text, OptionsData::kNameUnits);
}

void GameController::optionsLoad() {
    OptionsData& o = s_options;
    pellix::PxAudioEffectManager& audio = pellix::PxAudioEffectManager::getInstance();

    if (loadField("option.effectVolume", o.m_fEffectVolume)) audio.setMasterSfxVolume(o.m_fEffectVolume);
    if (loadField("option.volume", o.m_fVolume)) audio.setMasterMusicVolume(o.m_fVolume);
    if (!loadField("option.musicState", o.m_uiMusicState)) o.m_uiMusicState = 3;
    audio.m_iMusicMode = static_cast<int>(o.m_uiMusicState);
    loadField("option.animations", o.m_bAnimations);
    loadField("option.dyk", o.m_bDidYouKnow);
    // The telemetry choice and the name are written by optionsSave and read back here, so that both survive a
    // restart.
    loadField("option.telemetry", o.m_bTelemetry);
    char16_t name[OptionsData::kNameUnits];
    if (loadField("option.name", name)) {
        name[OptionsData::kNameUnits - 1] = 0;
        std::memcpy(o.m_aName, name, sizeof name);
    }
    if (o.m_aName[0] == 0) getDefaultName(o.m_aName);

    loadField("option.reconnectAddr", m_net.m_reconnectInfo.m_hostAddress);
    unsigned char port[4];
    if (loadField("option.reconnectPort", port)) m_net.m_reconnectInfo.m_hostPort = Qel::IO::LoadU16(port);
    loadField("option.reconnectRuleID", m_net.m_reconnectInfo.m_ruleSetId);
    if (!loadField("option.dice", o.m_uiDice)) o.m_uiDice = 0;

    auto* language = new LanguageSelectionData();
    loadField("LanguageSelection.flag", language->m_bAskLanguage);
    if (language->m_bAskLanguage != 1) loadField("LanguageSelection.data", language->m_uiLanguage);
    m_screens->setLanguageSelection(language);
    delete language;
}

void GameController::optionsSave() {
    if (!m_machine.m_initialised) return;
    const OptionsData& o = s_options;

    // A name equal to the default one (as the field would hold it) is not stored, so that it follows the
    // language. A name stored earlier is removed then, or it would come back at the next start.
    char16_t defaultName[OptionsData::kNameUnits];
    getDefaultName(defaultName);
    const bool customName = pellix::PxUString::strncmp(o.m_aName, defaultName, OptionsData::kNameUnits) != 0;
    if (!customName && QuorvanePreferences::exists("option.name")) QuorvanePreferences::erase("option.name");

    // Every record is staged and the file rewritten once, so the options land together or not at all.
    stageField("option.volume", o.m_fVolume);
    stageField("option.effectVolume", o.m_fEffectVolume);
    stageField("option.musicState", o.m_uiMusicState);
    stageField("option.animations", o.m_bAnimations);
    stageField("option.dyk", o.m_bDidYouKnow);
    stageField("option.telemetry", o.m_bTelemetry);
    if (customName) stageField("option.name", o.m_aName);
    stageField("option.reconnectAddr", m_net.m_reconnectInfo.m_hostAddress);
    unsigned char port[4] = {};
    Qel::IO::StoreU16(port, m_net.m_reconnectInfo.m_hostPort);
    stageField("option.reconnectPort", port);
    stageField("option.reconnectRuleID", m_net.m_reconnectInfo.m_ruleSetId);
    stageField("option.dice", o.m_uiDice);
    const LanguageSelectionData* language = m_screens->getLanguageSelection();
    stageField("LanguageSelection.data", language->m_uiLanguage);
    stageField("LanguageSelection.flag", language->m_bAskLanguage);
    QuorvanePreferences::synchronize();
}

void GameController::statsLoad(StatData* record, unsigned long ruleSetId) {
    if (!record) return;
    char key[64];
    statsKey(key, ruleSetId);
    StatData scratch{};
    if (loadField(key, scratch))
        *record = scratch;
    else
        Game::resetStats(record);
}

void GameController::statsSave(StatData* record, unsigned long ruleSetId) {
    if (!record) return;
    char key[64];
    statsKey(key, ruleSetId);
    const std::vector<uint8_t> bytes = encode(*record);
    QuorvanePreferences::save(key, bytes.data(), long(bytes.size()));
}
