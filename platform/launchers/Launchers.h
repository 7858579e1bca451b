// Modules that leave the application for another one: a web browser at an address, or a new e-mail with
// recipients, subject and body. Both hand a finished URI to the system's LaunchUri.
#pragma once

#include <string>

#include "platform/core/Module.h"
#include "platform/launchers/Uri.h"

namespace Qel {
namespace Vimble {

// Launch with an argument equals SetUri followed by the plain Launch. The address stays stored
// after a launch.
class IWebBrowserLauncher : public IModule {
public:
    virtual int Launch(const char* uri) = 0;
    virtual int Launch() = 0;
    virtual void SetUri(const char* uri) = 0;
};

// The setters collect one message, and Launch does not clear it. Call Reset before composing the
// next one, or a bcc from the last message goes along. Each setter has its own encode flag, so
// escaped and plain texts can be mixed.
class IEmailLauncher : public IModule {
public:
    virtual void Reset() = 0;
    virtual int Launch() = 0;
    virtual void SetTo(const char* address, bool encode) = 0;
    virtual void SetCc(const char* value, bool encode) = 0;
    virtual void SetBcc(const char* value, bool encode) = 0;
    virtual void SetSubject(const char* value, bool encode) = 0;
    virtual void SetBody(const char* value, bool encode) = 0;
};

class WebBrowserLauncher : public ParametrizedModule<IWebBrowserLauncher> {
public:
    static constexpr const char* kModuleName = "WebBrowserLauncher";
    static WebBrowserLauncher* Create(ICoreAllocator* allocator);

    int Launch(const char* uri) override;
    int Launch() override;
    // A std::string cannot be assigned from a null pointer, so null is stored as an empty address.
    void SetUri(const char* uri) override { mUri = uri ? uri : ""; }
    const std::string& GetUri() const { return mUri; }

private:
    // Runs before each launch and is const, so it cannot alter the address that is about to be
    // launched.
    void ValidateUri() const;
    std::string mUri;
};

// Translates mail terms into URI parts: the recipient becomes the address, everything else a query
// field. The fields come out sorted by name, bcc, body, cc, subject, whatever the order of the
// calls.
class EmailLauncher : public ParametrizedModule<IEmailLauncher> {
public:
    static constexpr const char* kModuleName = "EmailLauncher";
    // These names go into the URI without encoding, so a new one must consist of characters that
    // need none.
    static constexpr const char* kQueryCc = "cc";
    static constexpr const char* kQueryBcc = "bcc";
    static constexpr const char* kQuerySubject = "subject";
    static constexpr const char* kQueryBody = "body";
    static constexpr const char* kScheme = "mailto";
    static EmailLauncher* Create(ICoreAllocator* allocator);

    ~EmailLauncher() override;
    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;

    void Reset() override;
    int Launch() override;
    void SetTo(const char* address, bool encode) override;
    void SetCc(const char* value, bool encode) override { SetField(kQueryCc, value, encode); }
    void SetBcc(const char* value, bool encode) override { SetField(kQueryBcc, value, encode); }
    void SetSubject(const char* value, bool encode) override { SetField(kQuerySubject, value, encode); }
    void SetBody(const char* value, bool encode) override { SetField(kQueryBody, value, encode); }

    // With SetTo("x", true) and SetSubject("Hi there", true) this gives
    // "mailto:x?subject=Hi%20there". Before Init it gives an empty string.
    std::string BuildUri() const { return mUri ? mUri->BuildUriStr() : std::string(); }

private:
    void SetField(const char* name, const char* value, bool encode);
    // Owned by this object: created in Init, deleted in Shutdown and null before Init, which is
    // why each use tests it.
    Uri* mUri = nullptr;
};

Module* AllocWebBrowserLauncherModule(ICoreAllocator* allocator, ISystem* system, const void* data);
Module* AllocEmailLauncherModule(ICoreAllocator* allocator, ISystem* system, const void* data);
void RegisterWebBrowserLauncherModule();
void RegisterEmailLauncherModule();

}  // namespace Vimble
}  // namespace Qel
