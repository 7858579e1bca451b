// Every test of this program shares one PPS root and one application folder in a temporary directory, made
// before anything opens a PPS object.
#pragma once

#include <string>

namespace QvTest {

struct SystemTestPaths {
    std::string root;           // the temporary directory
    std::string ppsRoot;        // QUORVANE_PPS_ROOT
    std::string appDir;         // QUORVANE_APP_DIR (".../app/native/")
    std::string navigatorOut;   // what the program wrote to the navigator
    std::string navigatorFifo;  // what peers write to the navigator
};

const SystemTestPaths& Paths();
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
// Writes a change into the navigator channel as a peer would.
void WriteNavigator(const std::string& text);

}  // namespace QvTest
