// A small URI builder: scheme, separator, address, ordered query fields and a fragment, with
// percent-encoding of everything but letters, digits and "_-!.~'()*".
#pragma once

#include <map>
#include <string>

#include "platform/core/PlatformAllocator.h"

namespace Qel {
namespace Messaging {
class Server;
}
namespace Vimble {

// Owns its query map through a raw pointer, while the other parts are plain strings that can be
// set before Init.
class Uri {
public:
    static constexpr const char* kDefaultQueryFieldSeperator = "&";
    static constexpr const char* kDefaultSchemeSeparator = ":";

    using QueryMap = std::map<std::string, std::string, std::less<std::string>,
                              Qel::Allocator::StlAllocator<std::pair<const std::string, std::string>>>;

    Uri() = default;
    // Releases the map if Shutdown was not called, so the allocator given to Init must outlive
    // this object.
    virtual ~Uri() { Shutdown(); }

    void Init(Qel::Messaging::Server* server, ICoreAllocator* allocator);
    void Shutdown();

    void SetScheme(const std::string& scheme) { mScheme = scheme; }
    // Stored as given, with no encoding.
    void SetAddress(const std::string& address) { mAddress = address; }
    void AddQueryField(const char* name, const char* value);
    void EraseQueryField(const char* name);
    void ClearQueryFields();
    std::string GetQueryFieldValue(const char* name) const;
    std::string GetQueryStr() const;
    std::string BuildUriStr() const;

    // extraSafe lists further characters to keep: "a/b" stays "a/b" with "/" but becomes "a%2Fb"
    // with an empty list.
    static std::string Encode(const std::string& text, const std::string& extraSafe);
    static bool IsSafeCharacter(char c);
    static std::string Char2Hex(char c);

private:
    Qel::Messaging::Server* mServer = nullptr;
    ICoreAllocator* mAllocator = nullptr;
    std::string mQueryFieldSeparator = kDefaultQueryFieldSeperator;
    std::string mScheme;
    std::string mSchemeSeparator = kDefaultSchemeSeparator;
    std::string mAddress;
    std::string mFragment;
    // Null until Init. The map sorts by name, so the query order does not follow the order of
    // insertion, and a name occurs once.
    QueryMap* mQueryFields = nullptr;
};

}  // namespace Vimble
}  // namespace Qel
