// The shader program-file reader on any bytes: it must stop at the end of the stream and refuse counts the
// bytes cannot hold. The text files "b" and "e" exist, so records that name them reach the uniform list.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileManager.h"
#include "engine/render/PxShaderManager.h"
#include "engine/render/PxShaderProgram.h"
#include "tests/support/TempFolder.h"

namespace {
bool SetUp() {
    // A folder of the process's own: two runs side by side must not rewrite each other's texts while they read
    // them. It goes at exit.
    static qv_test::TempFolder folder("qv-fuzz-shader-texts");
    const std::filesystem::path dir = folder.path();
    std::ofstream(dir / "b") << "uniform vec4 u_a;\n";
    std::ofstream(dir / "e") << "gl_FragColor = u_a;\n";
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, dir.c_str());
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    (void)ready;
    pellix::PxByteStream* stream =
        new pellix::PxByteStream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
    stream->addRef();
    pellix::PxShaderProgram* program = pellix::PxShaderManager::_loadProgram(stream);
    if (program) {
        PxSmartPointer<pellix::PxShaderProgram> hold = program;
        for (long i = 0; i < program->getNumComponents(); ++i) program->getComponent(i)->getNumUniforms();
    }
    stream->release();
    return 0;
}
