// The licence, privacy and terms pages of the pack, one web page per language that has pages of its own. The game
// opens them as file addresses below its content folder, so they serve where the machine has no network.

#include "content/legal/LegalPagesWriter.h"

#include "content/ContentWriter.h"

namespace Quorvane::Content::Legal {

// The order matters: a page's index here also picks its title in PageTexts. The list is built on
// the first call and lives until the program ends, so callers may keep the reference.
const std::vector<std::string>& pageNames() {
    static const std::vector<std::string> pages = {"licence", "privacy", "terms"};
    return pages;
}

// The writer below walks kPages, not this list, so a new language has to be added to both.
const std::vector<std::string>& languageNames() {
    static const std::vector<std::string> languages = {"en", "fr", "de", "es", "it", "ja", "ko", "zh"};
    return languages;
}

// Joins the names as given: "privacy" and "fr" make Quorvane/legal/privacy_fr.html.
std::string pagePath(const std::string& page, const std::string& language) {
    return "Quorvane/legal/" + page + "_" + language + ".html";
}

namespace {

// One language's row. The titles follow the order of pageNames(), and the one text serves all
// three pages.
struct PageTexts {
    const char* language;
    const char* titles[3];  // licence, privacy, terms
    const char* text;
};

// clang-format off
const PageTexts kPages[] = {
    {"en", {"Licence Agreement", "Privacy", "Terms of Service"},
     "This page stands in for the text of the game's publisher. Quorvane keeps its options, statistics and saved "
     "games on this device only and sends nothing anywhere."},
    {"fr", {"Contrat de licence", "Confidentialité", "Conditions d'utilisation"},
     "Cette page tient la place du texte de l'éditeur du jeu. Quorvane conserve ses options, ses statistiques et "
     "ses parties sauvegardées sur cet appareil uniquement et n'envoie rien nulle part."},
    {"de", {"Lizenzvereinbarung", "Datenschutz", "Nutzungsbedingungen"},
     "Diese Seite steht für den Text des Herausgebers des Spiels. Quorvane speichert Optionen, Statistiken und "
     "gespeicherte Spiele nur auf diesem Gerät und sendet nichts."},
    {"es", {"Acuerdo de licencia", "Privacidad", "Condiciones del servicio"},
     "Esta página ocupa el lugar del texto del editor del juego. Quorvane guarda sus opciones, estadísticas y "
     "partidas solo en este dispositivo y no envía nada a ninguna parte."},
    {"it", {"Contratto di licenza", "Privacy", "Termini di servizio"},
     "Questa pagina sostituisce il testo dell'editore del gioco. Quorvane conserva opzioni, statistiche e partite "
     "salvate solo su questo dispositivo e non invia nulla."},
    {"ja", {"使用許諾契約", "プライバシー", "利用規約"},
     "このページはゲームの発行元の文章の代わりです。Quorvaneはオプション、統計、セーブデータをこの端末にのみ保存し、"
     "どこにも送信しません。"},
    {"ko", {"사용권 계약", "개인정보", "서비스 약관"},
     "이 페이지는 게임 배급사의 글을 대신합니다. Quorvane는 옵션, 통계, 저장된 게임을 이 기기에만 보관하며 어디에도 "
     "보내지 않습니다."},
    {"zh", {"许可协议", "隐私", "服务条款"},
     "本页面代替游戏发行商的文本。Quorvane 只在本设备上保存选项、统计和存档，不会向任何地方发送数据。"},
};
// clang-format on

std::string pageText(size_t page, const PageTexts& texts) {
    // The index must be below 3, the size of titles, so a fourth page name needs a fourth title in
    // every row.
    const std::string title = texts.titles[page];
    // Titles and text go into the markup unescaped, so a literal & or < in the table must be
    // written as an entity. The charset line is needed for the accented and East Asian texts.
    return "<!DOCTYPE html>\n<html lang=\"" + std::string(texts.language) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n<title>Quorvane - " + title + "</title>\n</head>\n<body>\n<h1>" +
           title + "</h1>\n<p>" + texts.text + "</p>\n</body>\n</html>\n";
}

}  // namespace

// Writes 8 languages times 3 pages, 24 files. The first failed write ends the run with false, and
// pages already written stay.
bool writeLegalPages(const Output& out) {
    for (const PageTexts& texts : kPages)
        for (size_t page = 0; page < pageNames().size(); ++page)
            if (!out.WriteText(pagePath(pageNames()[page], texts.language), pageText(page, texts))) return false;
    return true;
}

namespace {

bool WriteLegalPages(const Output& out) {
    return writeLegalPages(out);
}

}  // namespace

}  // namespace Quorvane::Content::Legal

// Stands outside the namespaces, hence the full name. The function sits in an unnamed namespace,
// so it can be named this way only within this source file.
QV_CONTENT_WRITER("legal-pages", Quorvane::Content::Legal::WriteLegalPages);
