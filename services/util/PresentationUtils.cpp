/*
 * Passes calls made on an object through to the static functions of Utils and adds no checks, so
 * results and failure cases are exactly those of the helper. Because the state behind them is
 * static, all instances see the same override flags.
 */
#include "services/util/PresentationUtils.h"

#include "services/util/Utils.h"

void PresentationUtils::startup() {
    Utils::startup();
}

// Ends the particle system for every instance and for direct users of Utils alike, but leaves the
// two override flags as they are.
void PresentationUtils::shutdown() {
    Utils::shutdown();
}

char16_t* PresentationUtils::getString(unsigned long id, char16_t* buffer, size_t length) {
    return Utils::getString(id, buffer, length);
}

int PresentationUtils::convertCashToString(const pellix::PxDictionary* dictionary, int32_t amount, char16_t* out,
                                           size_t length, bool shortMoney, bool useTemplate) {
    return Utils::convertCashToString(dictionary, amount, out, length, shortMoney, useTemplate);
}

Kestrin::dString* PresentationUtils::getNSString(unsigned long id) {
    return Utils::getNSString(id);
}

Kestrin::dString* PresentationUtils::getNSString(const char16_t* text) {
    return Utils::getNSString(text);
}

bool PresentationUtils::isNetworkOverriding() const {
    return Utils::isNetworkOverriding();
}

void PresentationUtils::setNetworkOverriding(bool on) {
    Utils::setNetworkOverriding(on);
}

bool PresentationUtils::isOverrideCallValid() const {
    return Utils::isOverrideCallValid();
}

void PresentationUtils::setOverrideCallIsValid(bool on) {
    Utils::setOverrideCallIsValid(on);
}

void PresentationUtils::resetParticleSystem() {
    Utils::resetParticleSystem();
}
