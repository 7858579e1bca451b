#pragma once
// An error record: domain, code and extra information. The string and dictionary it names are not retained:
// domains are constant strings.

#include <cstdint>

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dString;
class NSDictionary;

class dError : public dObject {
    D_DECLARE_CLASS(dError, dObject)

public:
    // Autoreleased.
    static dError* errorWithDomain(dString* domain, int32_t code, NSDictionary* userInfo);
    dError* initWithDomain(dString* domain, int32_t code, NSDictionary* userInfo);

    dString* domain() const { return m_domain; }
    int32_t code() const { return m_code; }
    NSDictionary* userInfo() const { return m_userInfo; }

private:
    dString* m_domain = nullptr;
    int32_t m_code = 0;
    NSDictionary* m_userInfo = nullptr;
};

}  // namespace Kestrin
