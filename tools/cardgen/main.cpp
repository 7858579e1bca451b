// cardgen: draws a card of the pack's card layout into a texture on an EGL pbuffer and writes the texture, read
// back from GL, as a PNG file (top row first: the card upright). --boxes also prints where each text landed, in
// card pixels, one "text X Y WIDTH HEIGHT" line each.
//   cardgen --pack DIR --locale L --card NAME --out F.png [--boxes]

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/CardGenerator.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxTexture.h"
#include "graphics/OpenGLES20.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/PngFile.h"
#include "tools/common/StandardErrorLog.h"

namespace fs = std::filesystem;
using namespace pellix;

namespace {

constexpr const char* kUsage = "usage: cardgen --pack DIR --locale L --card NAME --out F.png [--boxes]\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "cardgen: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// The rules folder below the pack's Quorvane folder that holds card strings, relative to it.
std::string rulesFolder(const fs::path& root) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory() && it->path().filename() == "card_strings")
            return fs::relative(it->path().parent_path(), root).generic_string();
    return {};
}

// The engine's language whose locale string is the one asked for; 0 when none is.
uint32_t languageOf(const std::string& locale) {
    for (uint32_t bit = 1; bit <= 1u << 12; bit <<= 1) {
        PxUtil::setLanguage(bit);
        const char* l = PxResourceManager::getLocaleString();
        if (l && locale == l) return bit;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::string pack, locale, card, out;
    bool boxes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::printf("%s", kUsage);
            return 0;
        } else if (arg == "--pack" && hasValue) {
            pack = argv[++i];
        } else if (arg == "--locale" && hasValue) {
            locale = argv[++i];
        } else if (arg == "--card" && hasValue) {
            card = argv[++i];
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--boxes") {
            boxes = true;
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (pack.empty() || locale.empty() || card.empty() || out.empty())
        return usage("--pack, --locale, --card and --out are needed");
    const fs::path root = fs::path(pack) / "Quorvane";
    const std::string rules = rulesFolder(root);
    if (rules.empty()) return std::fprintf(stderr, "cardgen: no card strings below %s\n", root.c_str()), 1;
    const uint32_t language = languageOf(locale);
    if (!language) return usage("unknown locale " + locale);
    PxUtil::setLanguage(language);
    // The generator finds its faces in the application's font folder: the pack's.
    setenv("QUORVANE_APP_DIR", pack.c_str(), 1);

    constexpr int kSide = 64;
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kSide, kSide)) return std::fprintf(stderr, "cardgen: no EGL pbuffer\n"), 1;
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues hooks;
    hooks.graphicsContext = &gl;
    hooks.width = kSide;
    hooks.height = kSide;
    Qel::QuorvaneZerirad::SetApplicationHookValues(hooks);
    auto* renderer = new PxGLES20Renderer();
    renderer->init();
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, root.c_str());
    PxResourceManager::instantiate();

    int status = 0;
    {
        CardGenerator generator;
        generator.init(rules.c_str());
        if (!generator.findCard(card)) return std::fprintf(stderr, "cardgen: no card %s\n", card.c_str()), 1;
        if (boxes) {
            std::vector<uint32_t> pixels;
            std::vector<CardGenerator::TextBox> placed;
            generator.drawTexture(card, pixels, &placed);
            for (const CardGenerator::TextBox& b : placed)
                std::printf("text %d %d %d %d\n", int(b.x), int(b.y), int(b.width), int(b.height));
        }
        PxTexture* texture = generator.generateTexture(card.c_str());
        if (!texture) return std::fprintf(stderr, "cardgen: the card %s gives no texture\n", card.c_str()), 1;
        const int w = texture->getWidth(), h = texture->getHeight();
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture->getTextureId()), 0);
        std::vector<uint8_t> rows(size_t(w) * h * 4), png(rows.size());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "cardgen: the texture cannot be read back\n");
            status = 1;
        } else {
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            // Texture row 0 holds the card's bottom line.
            for (int y = 0; y < h; ++y)
                std::memcpy(&png[size_t(y) * w * 4], &rows[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
            if (!Quorvane::Tools::WritePng(out, unsigned(w), unsigned(h), png)) {
                std::fprintf(stderr, "cardgen: %s cannot be written\n", out.c_str());
                status = 1;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        texture->release();
    }
    delete renderer;
    return status;
}
