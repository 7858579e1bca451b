// The content tool's writer of the UI string tables (Quorvane/strings/strings_<locale>.dat): the texts of the
// screen manager's own dialogs and of the start-up screens, in the nine languages. A translation must use the
// same printf conversions as the English text, in the same order, or the tool writes no table. The engine loads
// the table of the current language when the language is applied, the American English one when a language has
// none.

#include "content/strings/UIStringTables.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentWriter.h"
#include "content/strings/StringPackWriter.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Strings {

namespace {

constexpr int kLanguages = 9;
constexpr const char* kLocales[kLanguages] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};

struct UIText {
    uint32_t id;
    const char* texts[kLanguages];  // in the order of kLocales
};

// clang-format off
const UIText kTexts[] = {
    // Leaving the game from the main menu (the back key).
    {0xdf6d9a07, {"Quit Quorvane?", "Quit Quorvane?", "Quitter Quorvane ?", "Quorvane beenden?", "¿Salir de Quorvane?",
                  "Uscire da Quorvane?", "Quorvaneを終了しますか？", "Quorvane를 종료할까요?", "退出Quorvane？"}},
    {0x3fcaf43c, {"Do you really want to leave the game?", "Do you really want to leave the game?",
                  "Voulez-vous vraiment quitter le jeu ?", "Möchtest du das Spiel wirklich verlassen?",
                  "¿De verdad quieres salir del juego?", "Vuoi davvero uscire dal gioco?",
                  "本当にゲームを終了しますか？", "정말 게임을 종료할까요?", "确定要退出游戏吗？"}},
    // A busy notice while a game is prepared.
    {0xee947261, {"Please wait", "Please wait", "Veuillez patienter", "Bitte warten", "Espera, por favor",
                  "Attendere prego", "お待ちください", "잠시 기다려 주세요", "请稍候"}},
    {0xdd05b656, {"The game is being prepared...", "The game is being prepared...", "La partie se prépare...",
                  "Das Spiel wird vorbereitet...", "Se está preparando la partida...", "La partita è in preparazione...",
                  "ゲームを準備しています…", "게임을 준비하고 있습니다...", "正在准备游戏……"}},
    // Clearing the statistics of one rule set.
    {0x8fb60e65, {"Reset Statistics", "Reset Statistics", "Réinitialiser les statistiques", "Statistik zurücksetzen",
                  "Restablecer estadísticas", "Azzera statistiche", "統計をリセット", "통계 초기화", "重置统计"}},
    {0x610a41d1, {"Delete all statistics of this game? This cannot be undone.",
                  "Delete all statistics of this game? This cannot be undone.",
                  "Effacer toutes les statistiques de ce jeu ? Cette action est définitive.",
                  "Alle Statistiken dieses Spiels löschen? Das kann nicht rückgängig gemacht werden.",
                  "¿Borrar todas las estadísticas de este juego? No se puede deshacer.",
                  "Cancellare tutte le statistiche di questo gioco? L'operazione non si può annullare.",
                  "このゲームの統計をすべて消去しますか？元に戻せません。",
                  "이 게임의 통계를 모두 지울까요? 되돌릴 수 없습니다.", "要删除此游戏的全部统计吗？此操作无法撤销。"}},
    // The title of a message about other games.
    {0x240870f6, {"More Games", "More Games", "Autres jeux", "Weitere Spiele", "Más juegos", "Altri giochi",
                  "その他のゲーム", "다른 게임", "更多游戏"}},
    // A feature this device cannot offer.
    {0x3313982e, {"Not Available", "Not Available", "Non disponible", "Nicht verfügbar", "No disponible",
                  "Non disponibile", "利用できません", "사용할 수 없음", "不可用"}},
    {0xde46d7c7, {"This feature is not available on this device.", "This feature is not available on this device.",
                  "Cette fonction n'est pas disponible sur cet appareil.",
                  "Diese Funktion ist auf diesem Gerät nicht verfügbar.",
                  "Esta función no está disponible en este dispositivo.",
                  "Questa funzione non è disponibile su questo dispositivo.", "この機能はこの端末では利用できません。",
                  "이 기기에서는 이 기능을 사용할 수 없습니다.", "此设备不支持该功能。"}},
    // The trade screen's questions.
    {0x0c6ffcfb, {"Trade", "Trade", "Échange", "Handel", "Intercambio", "Scambio", "トレード", "거래", "交易"}},
    {0xf597a80b, {"Undo your changes and go back to the original offer?",
                  "Undo your changes and go back to the original offer?",
                  "Annuler vos modifications et revenir à l'offre d'origine ?",
                  "Deine Änderungen verwerfen und zum ursprünglichen Angebot zurückkehren?",
                  "¿Deshacer los cambios y volver a la oferta original?",
                  "Annullare le modifiche e tornare all'offerta originale?", "変更を取り消して元の提案に戻しますか？",
                  "변경 내용을 취소하고 원래 제안으로 돌아갈까요?", "撤销修改并恢复原来的报价吗？"}},
    {0xaa64e8b1, {"Accept this trade?", "Accept this trade?", "Accepter cet échange ?", "Diesen Handel annehmen?",
                  "¿Aceptar este intercambio?", "Accettare questo scambio?", "このトレードを受けますか？",
                  "이 거래를 수락할까요?", "接受这笔交易吗？"}},
    {0x4f52c0f7, {"Withdraw your trade offer?", "Withdraw your trade offer?", "Retirer votre offre d'échange ?",
                  "Dein Handelsangebot zurückziehen?", "¿Retirar tu oferta de intercambio?",
                  "Ritirare la tua offerta di scambio?", "トレードの提案を取り下げますか？", "거래 제안을 철회할까요?",
                  "撤回你的交易报价吗？"}},
    {0xe0c9b3f9, {"Decline this trade?", "Decline this trade?", "Refuser cet échange ?", "Diesen Handel ablehnen?",
                  "¿Rechazar este intercambio?", "Rifiutare questo scambio?", "このトレードを断りますか？",
                  "이 거래를 거절할까요?", "拒绝这笔交易吗？"}},
    // The buy-property prompt: its title, the line with the property's name and price (name, money), the four
    // captions.
    {0x16467cf8, {"For Sale", "For Sale", "À vendre", "Zu verkaufen", "En venta", "In vendita", "売り出し中",
                  "판매 중", "出售中"}},
    {0x9eaad03a, {"%s|for \u00a4%s", "%s|for \u00a4%s", "%s|pour \u00a4%s", "%s|für \u00a4%s", "%s|por \u00a4%s",
                  "%s|per \u00a4%s", "%s|\u00a4%s", "%s|\u00a4%s", "%s|\u00a4%s"}},
    {0x51178323, {"Pass", "Pass", "Passer", "Passen", "Pasar", "Passa", "見送る", "넘기기", "放弃"}},
    {0x1e07b387, {"Manage", "Manage", "Gérer", "Verwalten", "Gestionar", "Gestisci", "管理", "관리", "管理"}},
    {0x098d7ed7, {"Trade", "Trade", "Échanger", "Handeln", "Negociar", "Scambia", "トレード", "거래", "交易"}},
    {0x185a5037, {"Buy", "Buy", "Acheter", "Kaufen", "Comprar", "Compra", "購入", "구매", "购买"}},
    // The auction: its title, the three captions (forfeit also names a bidder who left), the price line and
    // the highest bid (money), a bidder's state: no bid, a bid (money), deciding.
    {0xa65de681, {"Auction", "Auction", "Enchères", "Auktion", "Subasta", "Asta", "オークション", "경매", "拍卖"}},
    {0xec3e593a, {"Bid", "Bid", "Enchérir", "Bieten", "Pujar", "Offri", "入札", "입찰", "出价"}},
    {0xc502ad9f, {"Pass", "Pass", "Passer", "Passen", "Pasar", "Passa", "パス", "패스", "跳过"}},
    {0x5ca73493, {"Forfeit", "Forfeit", "Abandonner", "Aufgeben", "Retirarse", "Ritirati", "棄権", "포기", "退出"}},
    {0x52988d10, {"Price \u00a4%s", "Price \u00a4%s", "Prix \u00a4%s", "Preis \u00a4%s", "Precio \u00a4%s",
                  "Prezzo \u00a4%s", "価格 \u00a4%s", "가격 \u00a4%s", "价格 \u00a4%s"}},
    {0x5b58c0c4, {"\u00a4%s", "\u00a4%s", "\u00a4%s", "\u00a4%s", "\u00a4%s", "\u00a4%s", "\u00a4%s",
                  "\u00a4%s", "\u00a4%s"}},
    {0x7359a989, {"No bid", "No bid", "Aucune offre", "Kein Gebot", "Sin puja", "Nessuna offerta", "入札なし",
                  "입찰 없음", "未出价"}},
    {0xd1177205, {"Bid \u00a4%s", "Bid \u00a4%s", "Offre \u00a4%s", "Gebot \u00a4%s", "Puja \u00a4%s",
                  "Offerta \u00a4%s", "入札 \u00a4%s", "입찰 \u00a4%s", "出价 \u00a4%s"}},
    {0x51cec90c, {"Deciding...", "Deciding...", "Réfléchit...", "Überlegt...", "Decidiendo...", "Sta decidendo...",
                  "検討中…", "고민 중...", "考虑中……"}},
    // The language names, each in its own language in every table.
    {0x65a94a6a, {"FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS",
                  "FRANÇAIS"}},
    {0x9fab8ebb, {"ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO",
                  "ITALIANO"}},
    {0x68e8c495, {"DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH"}},
    {0xfc0a1240, {"ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL"}},
    // The main menu: the mode icons, their lists and the bar.
    {0x258e734e, {"Play", "Play", "Jouer", "Spielen", "Jugar", "Gioca", "プレイ", "플레이", "开始游戏"}},
    {0x7d51979e, {"Learner's Mode", "Learner's Mode", "Mode apprenti", "Lernmodus", "Modo aprendiz",
                  "Modalità principiante", "練習モード", "연습 모드", "学习模式"}},
    {0xd384b1be, {"Table-top Mode", "Table-top Mode", "Mode table", "Tischmodus", "Modo mesa", "Modalità tavolo",
                  "テーブルモード", "테이블 모드", "桌面模式"}},
    {0x09896ffb, {"New Game", "New Game", "Nouvelle partie", "Neues Spiel", "Partida nueva", "Nuova partita",
                  "新しいゲーム", "새 게임", "新游戏"}},
    {0xdaf66c6b, {"Resume", "Resume", "Reprendre", "Fortsetzen", "Continuar", "Riprendi", "再開", "이어하기", "继续"}},
    {0x7206555c, {"Load Game", "Load Game", "Charger une partie", "Spiel laden", "Cargar partida", "Carica partita",
                  "ゲームをロード", "게임 불러오기", "读取游戏"}},
    {0x4829f3fe, {"Tell a Friend", "Tell a Friend", "Le dire à un ami", "Weitersagen", "Díselo a un amigo",
                  "Dillo a un amico", "友達に教える", "친구에게 알리기", "告诉朋友"}},
    {0x04809947, {"Statistics", "Statistics", "Statistiques", "Statistik", "Estadísticas", "Statistiche", "統計", "통계",
                  "统计"}},
    {0x8ed3ed6f, {"Options", "Options", "Options", "Optionen", "Opciones", "Opzioni", "オプション", "옵션", "选项"}},
    {0x9e95dca7, {"Music", "Music", "Musique", "Musik", "Música", "Musica", "音楽", "음악", "音乐"}},
    {0x7380f158, {"Help", "Help", "Aide", "Hilfe", "Ayuda", "Aiuto", "ヘルプ", "도움말", "帮助"}},
    // The side menus: options, saved games, help and about.
    {0xf2a99630, {"Back", "Back", "Retour", "Zurück", "Volver", "Indietro", "戻る", "뒤로", "返回"}},
    {0x111446fc, {"Options", "Options", "Options", "Optionen", "Opciones", "Opzioni", "オプション", "옵션", "选项"}},
    {0xd12b2eee, {"Music volume", "Music volume", "Volume de la musique", "Musiklautstärke", "Volumen de la música",
                  "Volume musica", "音楽の音量", "음악 음량", "音乐音量"}},
    {0x3ea72642, {"Effects volume", "Effects volume", "Volume des effets", "Effektlautstärke",
                  "Volumen de los efectos", "Volume effetti", "効果音の音量", "효과음 음량", "音效音量"}},
    {0x57bc7173, {"Animations", "Animations", "Animations", "Animationen", "Animaciones", "Animazioni", "アニメーション",
                  "애니메이션", "动画"}},
    {0xc8220eb8, {"Dice", "Dice", "Dés", "Würfel", "Dados", "Dadi", "サイコロ", "주사위", "骰子"}},
    {0xf7701cdd, {"Music", "Music", "Musique", "Musik", "Música", "Musica", "音楽", "음악", "音乐"}},
    {0x80bb7408, {"Stop music", "Stop music", "Arrêter la musique", "Musik anhalten", "Detener la música",
                  "Ferma la musica", "音楽を止める", "음악 정지", "停止音乐"}},
    {0x73fc1ce5, {"Done", "Done", "Terminé", "Fertig", "Listo", "Fatto", "完了", "완료", "完成"}},
    {0x4c616bc5, {"Did you know?", "Did you know?", "Le saviez-vous ?", "Schon gewusst?", "¿Sabías que...?",
                  "Lo sapevi?", "豆知識", "알고 계셨나요?", "你知道吗？"}},
    {0x26690924, {"On", "On", "Oui", "An", "Sí", "Sì", "オン", "켜기", "开"}},
    {0x6b43e375, {"Off", "Off", "Non", "Aus", "No", "No", "オフ", "끄기", "关"}},
    {0xfb6d3e68, {"Track 1", "Track 1", "Morceau 1", "Titel 1", "Pista 1", "Brano 1", "曲 1", "트랙 1", "曲目 1"}},
    {0x8c6a0efe, {"Track 2", "Track 2", "Morceau 2", "Titel 2", "Pista 2", "Brano 2", "曲 2", "트랙 2", "曲目 2"}},
    {0x15635f44, {"Track 3", "Track 3", "Morceau 3", "Titel 3", "Pista 3", "Brano 3", "曲 3", "트랙 3", "曲目 3"}},
    {0x62646fd2, {"All tracks", "All tracks", "Tous les morceaux", "Alle Titel", "Todas las pistas", "Tutti i brani",
                  "全曲", "모든 트랙", "全部曲目"}},
    {0xd1d79d5d, {"Classic", "Classic", "Classique", "Klassisch", "Clásico", "Classico", "クラシック", "클래식", "经典"}},
    {0x48decce7, {"Ivory", "Ivory", "Ivoire", "Elfenbein", "Marfil", "Avorio", "アイボリー", "아이보리", "象牙"}},
    {0x3fd9fc71, {"Ruby", "Ruby", "Rubis", "Rubin", "Rubí", "Rubino", "ルビー", "루비", "红宝石"}},
    {0xa1bd69d2, {"Sapphire", "Sapphire", "Saphir", "Saphir", "Zafiro", "Zaffiro", "サファイア", "사파이어", "蓝宝石"}},
    {0xd6ba5944, {"Emerald", "Emerald", "Émeraude", "Smaragd", "Esmeralda", "Smeraldo", "エメラルド", "에메랄드", "祖母绿"}},
    {0x4fb308fe, {"Gold", "Gold", "Or", "Gold", "Oro", "Oro", "ゴールド", "골드", "金色"}},
    {0x38b43868, {"Onyx", "Onyx", "Onyx", "Onyx", "Ónice", "Onice", "オニキス", "오닉스", "缟玛瑙"}},
    {0xa1bcafb0, {"Saved Games", "Saved Games", "Parties sauvegardées", "Gespeicherte Spiele", "Partidas guardadas",
                  "Partite salvate", "セーブデータ", "저장된 게임", "已保存的游戏"}},
    {0x30683a8e, {"%i players", "%i players", "%i joueurs", "%i Spieler", "%i jugadores", "%i giocatori",
                  "プレイヤー %i 人", "플레이어 %i명", "%i 名玩家"}},
    {0x863161a6, {"%i h", "%i h", "%i h", "%i Std.", "%i h", "%i h", "%i 時間", "%i시간", "%i 小时"}},
    {0xb64d338b, {"%i min", "%i min", "%i min", "%i Min.", "%i min", "%i min", "%i 分", "%i분", "%i 分钟"}},
    {0x137cd2f0, {"Help and About", "Help and About", "Aide et à propos", "Hilfe und Info", "Ayuda e información",
                  "Aiuto e informazioni", "ヘルプと情報", "도움말 및 정보", "帮助和关于"}},
    {0xb8078109, {"About", "About", "À propos", "Info", "Acerca de", "Informazioni", "このゲームについて", "정보", "关于"}},
    {0x362d68c0, {"Licence Agreement", "Licence Agreement", "Contrat de licence", "Lizenzvereinbarung",
                  "Acuerdo de licencia", "Contratto di licenza", "使用許諾契約", "사용권 계약", "许可协议"}},
    {0x242d7c64, {"Privacy", "Privacy", "Confidentialité", "Datenschutz", "Privacidad", "Privacy", "プライバシー",
                  "개인정보", "隐私"}},
    {0xb20c43cf, {"Terms of Service", "Terms of Service", "Conditions d'utilisation", "Nutzungsbedingungen",
                  "Condiciones del servicio", "Termini di servizio", "利用規約", "서비스 약관", "服务条款"}},
    {0xd295fe12, {"Overview", "Overview", "Présentation", "Überblick", "Resumen", "Panoramica", "概要", "개요", "概述"}},
    {0xc3244b88, {"Controls", "Controls", "Commandes", "Steuerung", "Controles", "Comandi", "操作方法", "조작", "操作"}},
    {0x5c9103d6, {"Game Set-up", "Game Set-up", "Préparation", "Spielvorbereitung", "Preparación", "Preparazione",
                  "ゲームの準備", "게임 준비", "游戏设置"}},
    {0x3a85a7bf, {"Gameplay", "Gameplay", "Déroulement", "Spielablauf", "Cómo se juega", "Svolgimento", "遊び方",
                  "게임 방법", "玩法"}},
    {0xc3db40d2, {"Cheats", "Cheats", "Astuces", "Schummeln", "Trucos", "Trucchi", "チート", "치트", "作弊"}},
    {0xd105df88, {"Pause Options", "Pause Options", "Options de pause", "Pausenoptionen", "Opciones de pausa",
                  "Opzioni di pausa", "ポーズ中の操作", "일시 정지 옵션", "暂停选项"}},
    {0x0ad71d0b, {"Game Tips", "Game Tips", "Conseils", "Spieltipps", "Consejos", "Suggerimenti", "ヒント", "게임 팁",
                  "游戏提示"}},
    {0x8c7cf6d6, {"Open Web Page?", "Open Web Page?", "Ouvrir la page web ?", "Webseite öffnen?",
                  "¿Abrir la página web?", "Aprire la pagina web?", "ウェブページを開きますか？", "웹 페이지를 열까요?",
                  "打开网页？"}},
    {0x19490b25, {"This page opens in your web browser, outside the game.",
                  "This page opens in your web browser, outside the game.",
                  "Cette page s'ouvre dans votre navigateur, hors du jeu.",
                  "Diese Seite öffnet sich außerhalb des Spiels in Ihrem Browser.",
                  "Esta página se abre en tu navegador, fuera del juego.",
                  "Questa pagina si apre nel browser, fuori dal gioco.",
                  "このページはゲームの外のウェブブラウザで開きます。",
                  "이 페이지는 게임 밖의 웹 브라우저에서 열립니다.",
                  "此页面将在游戏外的网页浏览器中打开。"}},
    // Tell a friend's mail ("|" starts a new line).
    {0x77dd7081, {"Play Quorvane with me!", "Play Quorvane with me!", "Joue à Quorvane avec moi !",
                  "Spiel Quorvane mit mir!", "¡Juega a Quorvane conmigo!", "Gioca a Quorvane con me!",
                  "一緒にQuorvaneをプレイしよう！", "나랑 Quorvane 하자!", "和我一起玩Quorvane吧！"}},
    {0xebf06b34, {"Hi!|I am playing Quorvane, the property-trading board game.|Give it a try!",
                  "Hi!|I am playing Quorvane, the property-trading board game.|Give it a try!",
                  "Salut !|Je joue à Quorvane, le jeu de plateau où l'on échange des propriétés.|Essaie-le !",
                  "Hallo!|Ich spiele Quorvane, das Brettspiel, in dem man Grundstücke handelt.|Probier es aus!",
                  "¡Hola!|Estoy jugando a Quorvane, el juego de mesa de comprar y vender propiedades.|¡Pruébalo!",
                  "Ciao!|Sto giocando a Quorvane, il gioco da tavolo di compravendita di proprietà.|Provalo!",
                  "こんにちは！|不動産を取引するボードゲーム、Quorvaneで遊んでいます。|ぜひ遊んでみて！",
                  "안녕!|부동산을 거래하는 보드 게임 Quorvane을 하고 있어.|한번 해 봐!",
                  "你好！|我在玩Quorvane，一款交易地产的桌游。|来试试吧！"}},
    // The dialog's default button captions.
    {0xa23ee7e9, {"Yes", "Yes", "Oui", "Ja", "Sí", "Sì", "はい", "예", "是"}},
    {0xa2b603a0, {"OK", "OK", "OK", "OK", "Aceptar", "OK", "OK", "확인", "确定"}},
    {0xbcc0f6f8, {"No", "No", "Non", "Nein", "No", "No", "いいえ", "아니요", "否"}},
};
// clang-format on

bool writeUIStringTables(const Output& out) {
    std::vector<ContentFile> tables;
    if (!uiStringTables(tables)) return false;
    for (const ContentFile& table : tables)
        if (!out.WriteFile(table.path, table.bytes)) return false;
    return true;
}

}  // namespace

std::string conversionsOf(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        // Flags, width and precision, then the conversion letter (or '@').
        const char* q = p + 1;
        while (*q && std::strchr("-+ #0123456789.lh", *q)) ++q;
        if (!*q) break;
        out += '%';
        out += *q;
        p = q;
    }
    return out;
}

std::vector<uint32_t> uiStringIds() {
    std::vector<uint32_t> ids;
    for (const UIText& t : kTexts) ids.push_back(t.id);
    return ids;
}

bool uiStringTables(std::vector<ContentFile>& out) {
    // A translation that formats other arguments than the English text would misread the ones it is given.
    for (const UIText& t : kTexts)
        for (int l = 1; l < kLanguages; ++l)
            if (conversionsOf(t.texts[l]) != conversionsOf(t.texts[0])) {
                Qel::Log::Error("content: the %s text of string 0x%08x converts \"%s\", the English one \"%s\"",
                                kLocales[l], unsigned(t.id), conversionsOf(t.texts[l]).c_str(),
                                conversionsOf(t.texts[0]).c_str());
                return false;
            }
    std::vector<ContentFile> tables;
    for (int l = 0; l < kLanguages; ++l) {
        std::vector<std::pair<uint32_t, std::u16string>> strings;
        for (const UIText& t : kTexts) strings.emplace_back(t.id, utf16FromUtf8(t.texts[l]));
        std::vector<uint8_t> bytes;
        if (!writeStringPack(strings, bytes)) return false;
        tables.push_back({std::string("Quorvane/strings/strings_") + kLocales[l] + ".dat", bytes});
    }
    out.swap(tables);
    return true;
}

QV_CONTENT_WRITER("uistrings", writeUIStringTables);

}  // namespace Quorvane::Content::Strings
