/*
 * Stores the parts of a URI and joins them on demand. The query fields live in a map that Init
 * allocates and Shutdown deletes; without it, adding a field does nothing and the query is empty.
 * Joining does not encode, so callers pass values through Encode before they store them.
 */
#include "platform/launchers/Uri.h"

#include <cstring>

namespace Qel {
namespace Vimble {

void Uri::Init(Qel::Messaging::Server* server, ICoreAllocator* allocator) {
    mServer = server;
    mAllocator = allocator;
    // A repeated Init keeps the existing map and its fields.
    if (!mQueryFields)
        mQueryFields = CreateObject<QueryMap>(
            allocator, "Uri::Init::QueryMap", kFlagPermanent, 4,
            Qel::Allocator::StlAllocator<std::pair<const std::string, std::string>>(allocator, "Uri::Init::QueryMap"));
}

void Uri::Shutdown() {
    if (!mQueryFields) return;
    mQueryFields->clear();
    SafeDelete(mAllocator, mQueryFields);
}

void Uri::AddQueryField(const char* name, const char* value) {
    if (mQueryFields && name) (*mQueryFields)[name] = value ? value : "";
}

void Uri::EraseQueryField(const char* name) {
    if (mQueryFields && name) mQueryFields->erase(name);
}

void Uri::ClearQueryFields() {
    if (mQueryFields) mQueryFields->clear();
}

std::string Uri::GetQueryFieldValue(const char* name) const {
    if (!mQueryFields || !name) return std::string();
    auto found = mQueryFields->find(name);
    // A missing field and a field with an empty value look the same to the caller.
    return found == mQueryFields->end() ? std::string() : found->second;
}

std::string Uri::GetQueryStr() const {
    std::string query;
    if (!mQueryFields) return query;
    for (const auto& field : *mQueryFields) {
        // Each piece holds at least "=", so a non-empty query means that a field came before: cc
        // "a" and subject "b" give "cc=a&subject=b".
        if (!query.empty()) query += mQueryFieldSeparator;
        query += field.first + "=" + field.second;
    }
    return query;
}

std::string Uri::BuildUriStr() const {
    std::string uri = mScheme + mSchemeSeparator + mAddress;
    std::string query = GetQueryStr();
    if (!query.empty()) uri += "?" + query;
    if (!mFragment.empty()) uri += "#" + mFragment;
    return uri;
}

bool Uri::IsSafeCharacter(char c) {
    // Plain range tests do not depend on the locale and accept negative char values, unlike
    // isalnum.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // strchr also finds the terminating zero of its string, so '\0' has to be ruled out first.
    return c != '\0' && strchr("_-!.~'()*", c) != nullptr;
}

std::string Uri::Char2Hex(char c) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Where char is signed, a byte such as 0xE9 is negative and would give a negative index. As
    // 233 it splits into 14 and 9, hence "E9".
    unsigned char byte = static_cast<unsigned char>(c);
    return std::string{kDigits[byte >> 4], kDigits[byte & 15]};
}

std::string Uri::Encode(const std::string& text, const std::string& extraSafe) {
    std::string encoded;
    // Each byte grows to three characters at most, so the loop needs no reallocation.
    encoded.reserve(text.size() * 3);
    for (char c : text) {
        if (IsSafeCharacter(c) || (c != '\0' && extraSafe.find(c) != std::string::npos))
            encoded += c;
        else
            encoded += "%" + Char2Hex(c);
    }
    return encoded;
}

}  // namespace Vimble
}  // namespace Qel
