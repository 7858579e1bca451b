#pragma once
// The shared presentation helpers (Utils) behind the game controller's port: each call is the helper of the same
// name, and the two override flags are Utils' own, which the board reads. It holds nothing itself, so any number
// of them may exist; the composition root makes the game's.
//
// Main thread only.

#include "game/controller/IPresentationUtils.h"

class PresentationUtils final : public IPresentationUtils {
public:
    void startup() override;
    void shutdown() override;
    char16_t* getString(unsigned long id, char16_t* buffer, size_t length) override;
    int convertCashToString(const pellix::PxDictionary* dictionary, int32_t amount, char16_t* out, size_t length,
                            bool shortMoney, bool useTemplate) override;
    Kestrin::dString* getNSString(unsigned long id) override;
    Kestrin::dString* getNSString(const char16_t* text) override;
    bool isNetworkOverriding() const override;
    void setNetworkOverriding(bool on) override;
    bool isOverrideCallValid() const override;
    void setOverrideCallIsValid(bool on) override;
    void resetParticleSystem() override;
};
