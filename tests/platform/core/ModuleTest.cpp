/*
 * Exercises the module manager and the static module registry with a scripted module that writes
 * its life to one event list. Factories registered under a type and an index build the modules,
 * the manager initialises them and hands out references, and a module gives back in Shutdown what
 * it took in Init. The fixture starts each of its tests with an empty list and a fresh registry,
 * and afterwards ends the manager before the registry and checks that no block is still live.
 * Entries are registered before the manager's Init.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "platform/core/ModuleManager.h"
#include "platform/core/ModuleRegistry.h"

using namespace Qel::Vimble;

namespace {

// Lives outside the modules, so what a module logs can still be read after it is deleted. Entries
// stand in call order.
std::vector<std::string> gEvents;

class TestModule : public ParametrizedModule<IModule> {
public:
    // mName is set only in Init, so a module destroyed before that logs the word with no name
    // after it.
    ~TestModule() override { gEvents.push_back(std::string("delete ") + mName); }
    // Takes one reference for each wanted type, so loading this module loads others from inside
    // its own Init. The event is logged before those requests, which puts the outer module's init
    // ahead of the nested ones. A request that yields null is kept in held like the others.
    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override {
        ParametrizedModule<IModule>::Init(system, info, allocator);
        mName = info->GetName();
        gEvents.push_back("init " + mName);
        for (int type : requests) held.push_back(mModuleManager->GetModule(type, 0));
        return true;
    }
    // The hook runs while the held modules are still referenced. They are given back before the
    // base class shuts down, because the releases still go through mModuleManager.
    bool Shutdown() override {
        gEvents.push_back("shutdown " + mName);
        if (onShutdown) onShutdown();
        for (IModule* module : held) mModuleManager->ReleaseModule(module);
        held.clear();
        return ParametrizedModule<IModule>::Shutdown();
    }
    std::string mName;
    std::vector<int> requests;
    std::vector<IModule*> held;
    std::function<void()> onShutdown;
};

// data points to a vector of type ids, or is null for a module that wants none. The list is copied
// here, so it has to exist only until the factory has run.
Module* MakeModule(ICoreAllocator* allocator, ISystem*, const void* data) {
    auto* module = CreateObject<TestModule>(allocator, "test", 0, 8);
    if (data) module->requests = *static_cast<const std::vector<int>*>(data);
    return module;
}

// Gives a type that is registered but yields no module, a different case from a type or index
// nobody registered.
Module* MakeNothing(ICoreAllocator*, ISystem*, const void*) {
    return nullptr;
}

// This factory form receives no data, so the wanted type is fixed here and a test has to register
// type 300 for the nested request to succeed.
Module* MakeAutomatic(ICoreAllocator* allocator, ISystem*) {
    auto* module = CreateObject<TestModule>(allocator, "test", 0, 8);
    module->requests = {300};
    return module;
}

// Only the address of requests goes into the entry, so the vector must still exist when the module
// is created. The cast drops const for the untyped pointer; MakeModule only reads through it.
void Register(const char* name, int type, unsigned index, const std::vector<int>* requests = nullptr) {
    ModuleRegistry::AddEntry(
        name, ModuleRegistryEntry(MakeModule, type, index, name, name, ModuleRegistryEntry::kInstantiationModeOnRequest,
                                  const_cast<std::vector<int>*>(requests)));
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        ModuleRegistry::Init(&system.allocator);
        system.moduleManager = &manager;
    }
    // The registry was given the same allocator, so zero live blocks can be expected only after
    // both shutdowns. A test may have shut the manager down already, which makes this its second
    // call.
    void TearDown() override {
        manager.Shutdown();
        ModuleRegistry::Shutdown();
        EXPECT_EQ(system.allocator.live, 0);
    }
    QvTest::FakeSystem system;
    // Declared after system, so it is destroyed before the system and allocator it was given.
    ModuleManager manager;
};

}  // namespace

TEST_F(ModuleTest, SharedModulesAreReleasedByTheirLastUser) {
    Register("TouchScreen", 1000, 0);
    Register("Display0", 400, 0);
    ModuleRegistry::AddEntry("Vibrator",
                             ModuleRegistryEntry(MakeNothing, 1200, 0, "Vibrator", "vibrator",
                                                 ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr));
    manager.Init(&system.allocator, &system);

    // Both requests give one object with two users: the first release leaves it loaded, the second
    // runs Shutdown and the destructor. The event list therefore holds a single init.
    IModule* first = manager.GetModule(1000, 0);
    IModule* second = manager.GetModule(1000, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(manager.IsModuleLoaded(1000, 0));
    manager.ReleaseModule(first);
    EXPECT_TRUE(manager.IsModuleLoaded(1000, 0));
    manager.ReleaseModule(second);
    EXPECT_FALSE(manager.IsModuleLoaded(1000, 0));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init TouchScreen", "shutdown TouchScreen", "delete TouchScreen"}));

    EXPECT_EQ(manager.GetModule(1200, 0), nullptr);  // its factory declines
    EXPECT_EQ(manager.GetModule(400, 1), nullptr);   // no display 1
    // Neither failed request may leave an entry behind in the list of loaded modules.
    EXPECT_EQ(manager.GetLoadedModuleCount(), 0u);
    manager.ReleaseModule(nullptr);  // only the depth counter moves
}

TEST_F(ModuleTest, NestedReleaseCompactsOnceKeepingOrder) {
    static const std::vector<int> holds = {300, 200};
    Register("Other", 100, 0);
    Register("Holder", 1700, 0, &holds);
    Register("Device", 300, 0);
    Register("Battery", 200, 0);
    manager.Init(&system.allocator, &system);

    IModule* other = manager.GetModule(100, 0);
    IModule* holder = manager.GetModule(1700, 0);
    // Type 1800 is not registered, so the request gives null and does not add to the four modules
    // counted next.
    IModule* last = manager.GetModule(1800, 0);
    EXPECT_EQ(last, nullptr);
    ASSERT_EQ(manager.GetLoadedModuleCount(), 4u);  // Other, Holder, Device, Battery
    size_t sizeDuringShutdown = 0;
    // Slot 1 is Holder, listed ahead of the two modules its own Init asked for. The hook runs
    // before Holder gives those back, so a size of 4 shows that Holder is still listed during its
    // Shutdown.
    static_cast<TestModule*>(static_cast<Module*>(manager.GetLoadedModuleAt(1)))->onShutdown = [&] {
        sizeDuringShutdown = manager.GetLoadedModuleCount();
    };
    // Holder's Shutdown releases types 300 and 200 from inside this call. The list goes from 4
    // modules to 1, and Other keeps slot 0.
    manager.ReleaseModule(holder);
    EXPECT_EQ(sizeDuringShutdown, 4u);
    ASSERT_EQ(manager.GetLoadedModuleCount(), 1u);
    EXPECT_EQ(manager.GetLoadedModuleAt(0)->AsIModule(), other);
    manager.ReleaseModule(other);
}

TEST_F(ModuleTest, RegistryKeepsTheFirstEntryAndFindsInformationByIdentity) {
    Register("Display0", 400, 0);
    const unsigned firstId = ModuleRegistry::GetEntry("Display0")->mInfo.GetId();
    // An entry gets its id when it is built, not when it is added, and later ones are larger. The
    // id thus tells which of two entries with the same key is stored.
    ModuleRegistryEntry temporary(MakeModule, 400, 0, "Display0", "again",
                                  ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    EXPECT_GT(temporary.mInfo.GetId(), firstId);
    ModuleRegistry::AddEntry("Display0", temporary);
    EXPECT_EQ(ModuleRegistry::GetEntryCount(), 1u);
    EXPECT_EQ(ModuleRegistry::GetEntry("Display0")->mInfo.GetId(), firstId);
    EXPECT_STREQ(ModuleRegistry::GetEntry("Display0")->mInfo.GetDescription(), "Display0");

    // The stored copy keeps the temporary's id; a copy of the information is not the registry's object.
    Register("Battery", 200, 0);
    manager.Init(&system.allocator, &system);
    ModuleInfo copy = ModuleRegistry::GetEntry("Battery")->mInfo;
    EXPECT_EQ(copy.GetId(), ModuleRegistry::GetEntry("Battery")->mInfo.GetId());
    EXPECT_EQ(manager.GetModule(&copy), nullptr);
    // Entries come in key order: Battery was added after Display0 but stands first. Index 2 is one
    // past the last of the two and gives null.
    EXPECT_STREQ(ModuleRegistry::GetEntryNameAt(0), "Battery");
    EXPECT_EQ(ModuleRegistry::GetEntryNameAt(2), nullptr);

    std::vector<const IModuleInfo*> infos;
    manager.EnumerateRegisteredModules(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_STREQ(infos[1]->GetName(), "Display0");

    // Names that do not fit are cut, never overrun.
    std::string longName(300, 'x');
    // The capacity includes the terminating zero, so one character less than kTextCapacity is
    // kept.
    ModuleInfo cut(0, longName.c_str(), "", 1, nullptr);
    EXPECT_EQ(std::string(cut.GetName()), std::string(ModuleInfo::kTextCapacity - 1, 'x'));
}

TEST_F(ModuleTest, AutomaticModulesAreCreatedByInitAndReleasedByShutdown) {
    ModuleRegistry::AddEntry("GameApplication",
                             ModuleRegistryEntry(MakeAutomatic, 1000000, "GameApplication", "Game Application",
                                                 ModuleRegistryEntry::kInstantiationModeAutomatic));
    Register("Device", 300, 0);
    // The test itself requests nothing: Init creates the automatic module, whose own Init asks for
    // type 300 and so loads the on-request Device too.
    manager.Init(&system.allocator, &system);
    EXPECT_TRUE(manager.IsModuleLoaded(1000000, 0));
    EXPECT_TRUE(manager.IsModuleLoaded(300, 0));
    manager.Shutdown();
    // Device is released inside the application's Shutdown, so it is shut down and deleted before
    // the application itself is deleted.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init GameApplication", "init Device", "shutdown GameApplication",
                                                 "shutdown Device", "delete Device", "delete GameApplication"}));
}

// Uses no fixture, so the registry is either not initialised yet or already shut down by an
// earlier test. An added entry is then dropped and lookups give null.
TEST(ModuleRegistryEmpty, CallsBeforeInitSeeAnEmptyRegistry) {
    ModuleRegistry::AddEntry("X", ModuleRegistryEntry());
    EXPECT_EQ(ModuleRegistry::GetEntryCount(), 0u);
    EXPECT_EQ(ModuleRegistry::GetEntry("X"), nullptr);
    EXPECT_EQ(ModuleRegistry::GetEntryAt(0), nullptr);
    EXPECT_TRUE(ModuleRegistry::GetRegistryMapBegin() == ModuleRegistry::GetRegistryMapEnd());
}
