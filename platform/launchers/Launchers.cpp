/*
 * Sends a URI to the system on behalf of two modules, which differ in how they come by it. The
 * browser launcher keeps one plain string. The e-mail launcher fills a Uri object that it creates
 * in Init and deletes in Shutdown, and builds the text anew at each launch; its setters do nothing
 * before Init. Both then go through LaunchThroughSystem.
 */
#include "platform/launchers/Launchers.h"

#include "platform/core/ModuleRegistry.h"
#include "platform/core/System.h"

namespace Qel {
namespace Vimble {

namespace {

// The cast gives null for a null system as well as for another type; the result is then 4 and no
// launch is tried.
int LaunchThroughSystem(ISystem* system, const std::string& uri) {
    // Every system object of this program is a System; its LaunchUri is the platform's.
    System* platform = dynamic_cast<System*>(system);
    return platform ? platform->LaunchUri(uri.c_str()) : 4;
}

}  // namespace

WebBrowserLauncher* WebBrowserLauncher::Create(ICoreAllocator* allocator) {
    return CreateObject<WebBrowserLauncher>(allocator, "QelmCore::WebBrowserLauncher", kFlagPermanent, 4);
}

void WebBrowserLauncher::ValidateUri() const {
    // The stored address is launched as it is; nothing is checked or changed here.
}

int WebBrowserLauncher::Launch() {
    ValidateUri();
    return LaunchThroughSystem(mSystem, mUri);
}

// Replaces the stored address, so a later Launch without an argument opens this one again.
int WebBrowserLauncher::Launch(const char* uri) {
    SetUri(uri);
    return Launch();
}

EmailLauncher* EmailLauncher::Create(ICoreAllocator* allocator) {
    return CreateObject<EmailLauncher>(allocator, "QelmCore::EmailLauncher", kFlagPermanent, 4);
}

EmailLauncher::~EmailLauncher() {
    // A remaining Uri object shows that there is still something to release. The qualified call
    // names the version that runs, since overrides of a subclass are out of reach in a destructor.
    if (mUri) EmailLauncher::Shutdown();
}

bool EmailLauncher::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    // Uses the allocator argument because the base class, which is initialised last, has not
    // received it yet.
    mUri = CreateObject<Uri>(allocator, "QelmCore::Uri", kFlagPermanent, 4);
    if (mUri) {
        mUri->Init(system ? system->GetMessageDispatcher() : nullptr, allocator);
        mUri->SetScheme(kScheme);
    }
    // The base Init stands left of the && so that it runs even when the Uri object could not be
    // created; the result is false in that case.
    return ParametrizedModule<IEmailLauncher>::Init(system, info, allocator) && mUri;
}

bool EmailLauncher::Shutdown() {
    if (mUri) {
        mUri->Shutdown();
        // Needs mAllocator, so it comes before the base class is shut down.
        SafeDelete(mAllocator, mUri);
    }
    return ParametrizedModule<IEmailLauncher>::Shutdown();
}

void EmailLauncher::SetTo(const char* address, bool encode) {
    if (!mUri) return;
    std::string text = address ? address : "";
    // Encoding spares no extra characters: "a,b" is stored as "a%2Cb", and "@" turns into "%40".
    // With encode false the caller must have escaped the text already.
    mUri->SetAddress(encode ? Uri::Encode(text, "") : text);
}

void EmailLauncher::SetField(const char* name, const char* value, bool encode) {
    if (!mUri) return;
    std::string text = value ? value : "";
    // Setting a field again replaces its value. A null or empty value does not remove the field
    // but leaves "subject=" in the URI; Reset removes it.
    mUri->AddQueryField(name, (encode ? Uri::Encode(text, "") : text).c_str());
}

void EmailLauncher::Reset() {
    // The scheme is kept, so the launcher can be filled again without another Init; until then
    // BuildUri gives "mailto:".
    SetTo("", true);
    if (mUri) mUri->ClearQueryFields();
}

int EmailLauncher::Launch() {
    return LaunchThroughSystem(mSystem, BuildUri());
}

Module* AllocWebBrowserLauncherModule(ICoreAllocator* allocator, ISystem*, const void*) {
    return WebBrowserLauncher::Create(allocator);
}

Module* AllocEmailLauncherModule(ICoreAllocator* allocator, ISystem*, const void*) {
    return EmailLauncher::Create(allocator);
}

void RegisterWebBrowserLauncherModule() {
    ModuleRegistryEntry entry(&AllocWebBrowserLauncherModule, kModuleTypeIdWebBrowserLauncher, 0,
                              WebBrowserLauncher::kModuleName, "web browser launcher",
                              ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(WebBrowserLauncher::kModuleName, entry);
}

void RegisterEmailLauncherModule() {
    ModuleRegistryEntry entry(&AllocEmailLauncherModule, kModuleTypeIdEmailLauncher, 0, EmailLauncher::kModuleName,
                              "email launcher", ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(EmailLauncher::kModuleName, entry);
}

}  // namespace Vimble
}  // namespace Qel
