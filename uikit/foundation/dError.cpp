#include "uikit/foundation/dError.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dError);

dError* dError::errorWithDomain(dString* domain, int32_t code, NSDictionary* userInfo) {
    dError* error = _alloc_impl();
    if (!error) return nullptr;
    return error->initWithDomain(domain, code, userInfo)->autorelease();
}

dError* dError::initWithDomain(dString* domain, int32_t code, NSDictionary* userInfo) {
    m_domain = domain;
    m_code = code;
    m_userInfo = userInfo;
    return this;
}

}  // namespace Kestrin
