/*
 * Builds one temporary folder tree, points the system at it through environment variables and
 * provides the file helpers. Paths() does this on its first call, and the registered gtest
 * environment makes that call before the first test runs, so the variables are set before a test
 * starts a system.
 */
#include "SystemTestEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TempFolder.h"

namespace QvTest {

namespace {

SystemTestPaths MakePaths() {
    SystemTestPaths paths;
    // Removed at exit, after the last test and the environment's tear-down.
    static const qv_test::TempFolder folder("qv-platform-system");
    paths.root = folder.path();
    paths.ppsRoot = paths.root + "/ppsroot";
    paths.appDir = paths.root + "/app/native/";
    paths.navigatorFifo = paths.ppsRoot + "/pps/services/navigator/control";
    paths.navigatorOut = paths.navigatorFifo + ".out";
    // The -p option also creates missing parent folders, and the quotes keep a path with blanks in
    // one argument.
    std::string command = "mkdir -p '" + paths.appDir + "' '" + paths.root + "/app/META-INF' '" + paths.ppsRoot +
                          "/pps/services/confstr' '" + paths.ppsRoot + "/pps/services/power'";
    if (system(command.c_str()) != 0) ADD_FAILURE() << "could not make " << paths.root;
    setenv("QUORVANE_PPS_ROOT", paths.ppsRoot.c_str(), 1);
    setenv("QUORVANE_APP_DIR", paths.appDir.c_str(), 1);
    setenv("QUORVANE_LAUNCH_COMMAND", "", 1);  // no opener unless a test asks for one
    return paths;
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override { Paths(); }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

const SystemTestPaths& Paths() {
    // A local static is initialized once, so the folders and variables are set up a single time
    // however often this is called.
    static const SystemTestPaths paths = MakePaths();
    return paths;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFile(const std::string& path) {
    // A file that can't be opened yields an empty string and no failure, which lets a test poll
    // for one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteNavigator(const std::string& text) {
    // Without O_NONBLOCK, opening a FIFO for writing would block until a reader appears; with it
    // the open fails at once, so a started system must already be reading.
    int fd = open(Paths().navigatorFifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << "the navigator channel is not open";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

}  // namespace QvTest
