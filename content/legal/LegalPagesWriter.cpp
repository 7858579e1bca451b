// The licence, privacy and terms pages as plain text files of the pack, one per language that has pages of its
// own, and the settings that name them: "legal.<page>.<language>" in the platform's settings file, each the
// file address of its page.

#include "content/legal/LegalPagesWriter.h"

#include <filesystem>

#include "content/ContentWriter.h"

namespace Quorvane::Content::Legal {

const std::vector<std::string>& pageNames() {
    static const std::vector<std::string> pages = {"licence", "privacy", "terms"};
    return pages;
}

const std::vector<std::string>& languageNames() {
    static const std::vector<std::string> languages = {"en", "fr", "de", "es", "it", "ja", "ko", "zh"};
    return languages;
}

std::string pagePath(const std::string& page, const std::string& language) {
    return "legal/" + page + "_" + language + ".txt";
}

namespace {

std::string pageText(const std::string& page, const std::string& language) {
    std::string title = page == "licence" ? "Licence agreement" : page == "privacy" ? "Privacy notice" : "Terms of use";
    return "Quorvane - " + title + " (" + language +
           ")\n\n"
           "This page stands in for the text the publisher supplies. The game keeps its options, statistics and "
           "saved games on this device only and sends nothing anywhere.\n";
}

}  // namespace

std::string legalSettings(const std::string& root) {
    std::error_code ec;
    std::string folder = std::filesystem::absolute(root, ec).lexically_normal().string();
    if (ec) folder = root;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::string text = "; The legal pages, by page and language, as file addresses.\n";
    for (const std::string& page : pageNames())
        for (const std::string& language : languageNames())
            text += "legal." + page + "." + language + "=file://" + folder + "/" + pagePath(page, language) + "\n";
    return text;
}

bool writeLegalPages(const Output& out) {
    for (const std::string& page : pageNames())
        for (const std::string& language : languageNames())
            if (!out.WriteText(pagePath(page, language), pageText(page, language))) return false;
    return true;
}

namespace {

bool WriteLegalPages(const Output& out) {
    return writeLegalPages(out);
}

}  // namespace

}  // namespace Quorvane::Content::Legal

QV_CONTENT_WRITER("legal-pages", Quorvane::Content::Legal::WriteLegalPages);
