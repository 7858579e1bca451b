#include "io/AssetStream.h"
#include "io/StorageDirectory.h"
#include "platform/core/SystemQnx.h"

namespace Qel {
namespace Vimble {

std::string SystemQnx::GetApplicationVersion() {
    // The manifest sits beside the resource folder ("app/native/" and "app/META-INF/"), which may have been
    // moved away from the working directory.
    std::string manifest = kManifestPath;
    Qel::IO::Path::PathString8 resources;
    if (Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(resources)) {
        std::string folder = resources.c_str();
        const std::string native = "native/";
        if (folder.size() >= native.size() && folder.compare(folder.size() - native.size(), native.size(), native) == 0)
            manifest = folder.substr(0, folder.size() - native.size()) + "META-INF/MANIFEST.MF";
    }
    Qel::IO::AssetStream stream(manifest.c_str(), Qel::IO::AssetStream::kModeMemory, mMemoryAllocator);
    if (!stream.Open()) return std::string();
    size_t size = static_cast<size_t>(stream.GetSize());
    std::string bytes(size, '\0');
    size_t read = size ? static_cast<size_t>(stream.Read(&bytes[0], size)) : 0;
    stream.Close();
    return ParseApplicationVersion(bytes.data(), read < size ? read : size);
}

}  // namespace Vimble
}  // namespace Qel
