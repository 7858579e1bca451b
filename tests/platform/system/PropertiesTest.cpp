/*
 * Checks property reading on a bare Properties object, then through a SystemQnx started over
 * settings files that the tests write. StartedSystem removes both spellings of the settings file,
 * writes the wanted one and runs PreInit and Init, so other inputs, such as the locale object and
 * the manifest, have to be on disk before it is constructed. The tests share the folders returned
 * by Paths(), so a file one test leaves behind is still there for the next.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "SystemTestEnvironment.h"
#include "platform/core/Properties.h"
#include "platform/core/SystemQnx.h"

using namespace Qel::Vimble;
using QvTest::Paths;

TEST(Properties, ReadingAsTextIntegerAndBoolean) {
    Properties properties;
    struct Case {
        const char* value;
        int asInt;
        bool asBool;
    };
    // Integer reading keeps the leading number: "12abc" gives 12, " 5" gives 5 and "abc" gives 0.
    // Boolean reading takes a whole word in either case, with blanks around it trimmed, or a
    // non-zero integer, so "-7" is true while "yes please" is false.
    const Case cases[] = {
        {" Yes ", 0, true}, {"ON", 0, true},   {"\ttrue", 0, true}, {"2", 2, true},
        {"0", 0, false},    {"off", 0, false}, {"12abc", 12, true}, {"abc", 0, false},
        {"-7", -7, true},   {"", 0, false},    {" 5", 5, true},     {"yes please", 0, false},
    };
    for (const Case& c : cases) {
        properties.AddProperty("Some.Key", c.value);
        EXPECT_EQ(properties.GetPropertyAsInt("some.key"), c.asInt) << '"' << c.value << '"';
        EXPECT_EQ(properties.GetPropertyAsBool("SOME.KEY"), c.asBool) << '"' << c.value << '"';
        EXPECT_STREQ(properties.GetPropertyAsString("some.KEY"), c.value);
    }
    // Twelve adds under one key leave a single entry: a later add replaces the value, and the key
    // is stored in lower case.
    EXPECT_EQ(properties.GetPropertyMap().size(), 1u);
    EXPECT_EQ(properties.GetPropertyMap().begin()->first, "some.key");
    EXPECT_FALSE(properties.GetPropertyAsBool("absent"));
    EXPECT_EQ(properties.GetPropertyAsInt("absent"), 0);
    EXPECT_STREQ(properties.GetPropertyAsString("absent"), "");
    EXPECT_EQ(properties.GetProperty("absent"), nullptr);
    // An integer is kept as its decimal text, so it reads back as a string.
    properties.AddProperty("n", -42);
    EXPECT_STREQ(properties.GetProperty("N"), "-42");
    properties.RemoveProperty("N");
    EXPECT_FALSE(properties.HasProperty("n"));
}

namespace {

// A started system over a settings file written for the test.
struct StartedSystem {
    explicit StartedSystem(const std::string& settingsName, const std::string& settings) {
        // Both spellings go, so a file left by an earlier test can't supply settings to this one.
        std::remove((Paths().appDir + "QelmCore.ini").c_str());
        std::remove((Paths().appDir + "qelmcore.ini").c_str());
        // With an empty name nothing is written, and after the two removals the system starts
        // without a settings file of either spelling.
        if (!settingsName.empty()) QvTest::WriteFile(Paths().appDir + settingsName, settings);
        SetApplicationInitHook(nullptr);
        system.PreInit(nullptr);
        system.Init();
    }
    // Runs before the member itself is destroyed, and also when a failed assertion leaves the test
    // early.
    ~StartedSystem() { system.Shutdown(); }
    SystemQnx system;
};

}  // namespace

TEST(PlatformProperties, SettingsFileSectionsApplyByPrecedence) {
    // Both files must exist before the system starts; the locale and version expected below come
    // from them.
    QvTest::WriteFile(Paths().ppsRoot + "/pps/services/confstr/_CS_LOCALE", "@_CS_LOCALE\n_CS_LOCALE::fr_FR\n");
    QvTest::WriteFile(Paths().root + "/app/META-INF/MANIFEST.MF", "Application-Version: 7.8.9\n");
    StartedSystem started("QelmCore.ini",
                          "[default]\n"
                          "sys.vibratorCount=2\n"
                          "k.order=default\n"
                          "K.Case = Mixed Value \n"
                          "[default:b]\n"
                          "k.order=default-b\n"
                          "[platform: qnx]\n"
                          "sys.vibratorCount=1\n"
                          "k.platform=qnx\n"
                          "[platform:android]\n"
                          "k.android=yes\n"
                          "[defaults]\n"
                          "k.defaults=yes\n"
                          "[device: tablet]\n"
                          "k.platform=device wins\n"
                          "[Platform:Android, QNX]\n"
                          "k.multi=yes\n"
                          "[device:phone]\n"
                          "k.phone=yes\n");
    const SystemQnx& system = started.system;
    // The matching platform section turns the 2 of [default] into 1; the blank after its colon
    // does no harm.
    EXPECT_EQ(system.GetPropertyAsInt("sys.vibratorCount"), 1);
    EXPECT_STREQ(system.GetPropertyAsString("k.order"), "default-b");
    // Written as "K.Case" with blanks around the value: the look-up ignores case and the value
    // arrives trimmed.
    EXPECT_STREQ(system.GetPropertyAsString("k.case"), "Mixed Value");
    // A matching device section wins over a platform section that sets the same key.
    EXPECT_STREQ(system.GetPropertyAsString("k.platform"), "device wins");
    // Sections for another platform or device are skipped, and "defaults" does not pass for
    // "default".
    EXPECT_FALSE(system.HasProperty("k.android"));
    EXPECT_FALSE(system.HasProperty("k.defaults"));
    EXPECT_FALSE(system.HasProperty("k.phone"));
    // The section type is compared as written after lower-casing, so "Platform" counts as "platform".
    EXPECT_TRUE(system.HasProperty("k.multi"));

    // Operating-system values and built-in defaults beneath the file.
    EXPECT_TRUE(system.HasProperty("SYS.LOCALE"));
    EXPECT_STREQ(system.GetPropertyAsString("sys.locale"), "fr_FR");
    EXPECT_STREQ(system.GetPropertyAsString("sys.os.stdname"), "QNX");
    EXPECT_STREQ(system.GetPropertyAsString("sys.dev.name"), "Tablet");
    EXPECT_STREQ(system.GetPropertyAsString("sys.applicationVersion"), "7.8.9");
    EXPECT_STREQ(system.GetPropertyAsString("sys.totalRAM"), "-1");
    EXPECT_TRUE(system.GetPropertyAsBool("sys.batteryStateAvailable"));
    EXPECT_TRUE(system.IsHardwareFloatingPointSupported());
    EXPECT_STRNE(system.GetProcessorArchitecture(), "");
    EXPECT_FALSE(system.HasProperty("sys.os.apiLevel"));
    EXPECT_EQ(system.GetLaunchOptions(), 0);
}

TEST(PlatformProperties, LowerCaseFileOnlyWithoutTheUsualOne) {
    // The locale object written by the test above would otherwise still be on disk and hide the
    // "undefined" fall-back.
    std::remove((Paths().ppsRoot + "/pps/services/confstr/_CS_LOCALE").c_str());
    {
        StartedSystem started("qelmcore.ini", "[default]\nk.lower=yes\n");
        EXPECT_TRUE(started.system.HasProperty("k.lower"));
        EXPECT_STREQ(started.system.GetPropertyAsString("sys.locale"), "undefined");
    }
    {
        StartedSystem started("", "");
        EXPECT_FALSE(started.system.HasProperty("k.lower"));
        EXPECT_EQ(started.system.GetPropertyAsInt("sys.vibratorCount"), 0);
    }
}

#include "content/ContentWriter.h"

TEST(PlatformProperties, DefaultSettingsOfTheContentPackAreRead) {
    bool found = false;
    for (const auto& writer : Quorvane::Content::RegisteredWriters()) {
        if (std::string(writer.name) == "platform-settings") {
            // Tells a writer that is not registered apart from one that fails to write.
            found = true;
            ASSERT_TRUE(writer.write(Quorvane::Content::Output(Paths().appDir)));
        }
    }
    ASSERT_TRUE(found);
    SetApplicationInitHook(nullptr);
    // StartedSystem would not do here: its constructor removes the settings file the writer has
    // just made.
    SystemQnx system;
    system.PreInit(nullptr);
    system.Init();
    EXPECT_STREQ(system.GetPropertyAsString("sys.dev.model"), "Desktop");
    system.Shutdown();
    // Keeps the content pack's settings out of the shared folder for tests that start a system
    // later.
    std::remove((Paths().appDir + "QelmCore.ini").c_str());
}
