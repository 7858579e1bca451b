// The content tool's writer of the UI string tables (Quorvane/strings/strings_<locale>.dat): the texts of the
// screen manager's own dialogs, of the start-up screens and of the game set-up screens, in the nine languages. A
// translation must use the same printf conversions as the English text, in the same order, or the tool writes no table.
// The engine loads the table of the current language when the language is applied, the American English one when a
// language has none.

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

// The length of kLocales and of the texts in each row. To add a language, raise this number,
// append its name to kLocales and give each row of kTexts, the included guide texts among them,
// one more text. A surplus text does not compile, but a row that is one short does: the language
// fills the gap with a null pointer, and conversionsOf needs a real string.
constexpr int kLanguages = 9;
// The index into this array is also the index into UIText::texts, so the names and the columns of
// kTexts must be reordered together or not at all. Index 0 has to stay American English, because
// uiStringTables compares the other eight columns with it. A name goes unchanged into a table's
// file name and is what uiText compares its argument with, so renaming an entry here changes both.
constexpr const char* kLocales[kLanguages] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};

// One string in all the languages. Keeping the translations beside each other lets uiStringTables
// compare them row by row, and the table of language l is made by walking the rows and taking
// texts[l]. A row holds only pointers to string literals: nothing is allocated or freed, and a
// pointer taken from a row stays valid for the whole run of the program.
struct UIText {
    // The key of the text, the same in all languages, written as it stands into each pack.
    // Rewording a text leaves the id alone; changing the id means that uiText no longer finds the
    // text under the old one. Nothing here compares the ids with each other: each row goes into
    // the packs and into uiStringIds, while uiText answers with the first row that matches.
    uint32_t id;
    // Read as UTF-8 by utf16FromUtf8, which knows sequences of one to three bytes. Characters up
    // to U+FFFF, such as the Japanese, Korean and Chinese ones here, come through as one unit
    // each; a character that needs four bytes, as emoji do, turns into four question marks. All
    // nine pointers must be set, since the check in uiStringTables reads each of them.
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
    // Setting up a game: the set-up screen.
    {0xccc7e066, {"Game Setup", "Game Setup", "Préparation de la partie", "Spiel einrichten", "Preparar partida", "Impostazione partita", "ゲーム設定", "게임 설정", "游戏设置"}},
    {0xc0b96f5a, {"Play", "Play", "Jouer", "Spielen", "Jugar", "Gioca", "プレイ", "플레이", "开始"}},
    {0xa80b71f8, {"Boards", "Boards", "Plateaux", "Spielbretter", "Tableros", "Tabelloni", "ボード", "보드", "棋盘"}},
    {0xcd018ff9, {"House Rules", "House Rules", "Règles maison", "Hausregeln", "Reglas de la casa", "Regole della casa", "ハウスルール", "하우스 규칙", "自定义规则"}},
    {0xf3fe70d7, {"Back", "Back", "Retour", "Zurück", "Atrás", "Indietro", "戻る", "뒤로", "返回"}},
    {0x0c329d67, {"AI Level", "AI Level", "Niveau IA", "KI-Stufe", "Nivel IA", "Livello IA", "AIの強さ", "AI 수준", "AI难度"}},
    {0x5c7922da, {"Cheats", "Cheats", "Triches", "Cheats", "Trucos", "Trucchi", "チート", "치트", "作弊"}},
    {0x664dfafc, {"Cheats let you set the dice of your next throw. They are off when a player joins with an older version of the game.", "Cheats let you set the dice of your next throw. They are off when a player joins with an older version of the game.", "Les triches permettent de choisir les dés du prochain lancer. Elles sont désactivées si un joueur rejoint avec une version plus ancienne du jeu.", "Mit Cheats bestimmst du die Würfel deines nächsten Wurfs. Sie sind aus, wenn jemand mit einer älteren Spielversion beitritt.", "Los trucos te permiten elegir los dados de tu próxima tirada. Se desactivan si un jugador se une con una versión anterior del juego.", "I trucchi ti fanno scegliere i dadi del prossimo lancio. Sono disattivati se un giocatore si unisce con una versione precedente del gioco.", "チートを使うと次に振るサイコロの目を決められます。古いバージョンのプレイヤーが参加するとオフになります。", "치트로 다음 주사위 눈을 정할 수 있습니다. 이전 버전으로 참가한 플레이어가 있으면 꺼집니다.", "作弊可以指定下一次掷骰的点数。有玩家使用旧版本加入时作弊将关闭。"}},
    {0x5de24919, {"Ready", "Ready", "Prêt", "Bereit", "Listo", "Pronto", "準備完了", "준비 완료", "已准备"}},
    {0x96868505, {"Easy", "Easy", "Facile", "Leicht", "Fácil", "Facile", "かんたん", "쉬움", "简单"}},
    {0xe15ce64d, {"Medium", "Medium", "Moyen", "Mittel", "Medio", "Medio", "ふつう", "보통", "中等"}},
    {0x0b24eb9e, {"Hard", "Hard", "Difficile", "Schwer", "Difícil", "Difficile", "むずかしい", "어려움", "困难"}},
    {0x692b6308, {"Expert", "Expert", "Expert", "Experte", "Experto", "Esperto", "エキスパート", "전문가", "专家"}},
    {0x6c8ff434, {"On", "On", "Oui", "Ein", "Sí", "Sì", "オン", "켜기", "开"}},
    {0x76be15ec, {"Off", "Off", "Non", "Aus", "No", "No", "オフ", "끄기", "关"}},
    {0xea19013d, {"Human", "Human", "Humain", "Mensch", "Humano", "Umano", "人間", "사람", "玩家"}},
    {0x6939532f, {"Computer", "Computer", "Ordinateur", "Computer", "Ordenador", "Computer", "コンピューター", "컴퓨터", "电脑"}},
    {0x27bce90c, {"Player %i", "Player %i", "Joueur %i", "Spieler %i", "Jugador %i", "Giocatore %i", "プレイヤー%i", "플레이어 %i", "玩家%i"}},
    // The set-up's empty seat says what a tap does in a line its box holds in every language.
    {0xc605338d, {"Tap to add a player", "Tap to add a player", "Ajouter un joueur", "Spieler hinzufügen", "Añadir un jugador", "Aggiungi giocatore", "タップでプレイヤーを追加", "탭하여 플레이어 추가", "点击添加玩家"}},
    {0x99232071, {"Empty seat", "Empty seat", "Place libre", "Freier Platz", "Asiento libre", "Posto libero", "空席", "빈 자리", "空位"}},
    // The table-top roll-off's result, the environment screen.
    // One short line: the roll-off's result label holds one line between the lowest seat's dice and its button
    // (two lines were cut to "... rolled highes...").
    {0x10507665, {"%s goes first!", "%s goes first!", "%s commence !", "%s beginnt!", "¡%s empieza!", "Il primo turno tocca a %s!", "%sが先攻です！", "%s이(가) 먼저 시작합니다!", "%s率先开始！"}},
    {0x31e9e797, {"Choose a Board", "Choose a Board", "Choisissez un plateau", "Spielbrett wählen", "Elige un tablero", "Scegli un tabellone", "ボードを選ぶ", "보드 선택", "选择棋盘"}},
    {0xb8598f6a, {"Done", "Done", "OK", "Fertig", "Hecho", "Fatto", "完了", "완료", "完成"}},
    // The house rules screen: title, captions, rows, tips and choices.
    {0x8cd04e94, {"House Rules", "House Rules", "Règles maison", "Hausregeln", "Reglas de la casa", "Regole della casa", "ハウスルール", "하우스 규칙", "自定义规则"}},
    {0x8e9e35c4, {"Cancel", "Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla", "キャンセル", "취소", "取消"}},
    {0xda2ca3e3, {"Reset", "Reset", "Réinitialiser", "Zurücksetzen", "Restablecer", "Ripristina", "リセット", "초기화", "重置"}},
    {0x6ba81d82, {"Done", "Done", "OK", "Fertig", "Hecho", "Fatto", "完了", "완료", "完成"}},
    {0x22da4c83, {"Reset House Rules", "Reset House Rules", "Réinitialiser les règles", "Hausregeln zurücksetzen", "Restablecer reglas", "Ripristina regole", "ハウスルールをリセット", "하우스 규칙 초기화", "重置自定义规则"}},
    {0x70750a1e, {"Put every house rule back to its standard value?", "Put every house rule back to its standard value?", "Remettre toutes les règles maison à leur valeur standard ?", "Alle Hausregeln auf ihren Standardwert zurücksetzen?", "¿Devolver todas las reglas de la casa a su valor normal?", "Riportare tutte le regole della casa al valore standard?", "すべてのハウスルールを標準に戻しますか？", "모든 하우스 규칙을 기본값으로 되돌릴까요?", "将所有自定义规则恢复为标准值吗？"}},
    {0xee7c6bd4, {"Starting Properties", "Starting Properties", "Propriétés de départ", "Startgrundstücke", "Propiedades iniciales", "Proprietà iniziali", "最初の土地", "시작 부동산", "初始地产"}},
    {0xc07dc746, {"Houses per Hotel", "Houses per Hotel", "Maisons par hôtel", "Häuser pro Hotel", "Casas por hotel", "Case per albergo", "ホテルに必要な家", "호텔당 집", "每座酒店所需房屋"}},
    {0xfc94d30d, {"Limited Buildings", "Limited Buildings", "Bâtiments limités", "Begrenzte Gebäude", "Edificios limitados", "Edifici limitati", "建物の数の制限", "건물 수 제한", "建筑数量有限"}},
    {0x0f0fdd1e, {"Rest Stop", "Rest Stop", "Aire de repos", "Rastplatz", "Área de descanso", "Area di sosta", "休憩所", "휴게소", "休息站"}},
    {0xe3f7d2bc, {"Starting Money", "Starting Money", "Argent de départ", "Startkapital", "Dinero inicial", "Denaro iniziale", "最初の所持金", "시작 자금", "初始资金"}},
    // A rule's name ends at its value button and starts no further left than the window's edge: "Argent au
    // passage du départ", "Dinero al pasar por la salida" and "Denaro al passaggio dal via" ran past it.
    {0x494f9021, {"Starting Gate Money", "Starting Gate Money", "Passage ligne de départ", "Geld über die Startlinie", "Dinero por la salida", "Passaggio in partenza", "スタート通過時のお金", "출발 통과 보상", "经过起点的奖金"}},
    {0x071e867a, {"Double at Starting Gate", "Double at Starting Gate", "Double ligne de départ", "Startlinie doppelt", "Doble en la salida", "Doppio in partenza", "スタートで2倍", "출발 칸에서 두 배", "停在起点加倍"}},
    {0x92c7dc3f, {"Auctions", "Auctions", "Enchères", "Auktionen", "Subastas", "Aste", "オークション", "경매", "拍卖"}},
    {0xe061c2b4, {"Turn Timer", "Turn Timer", "Minuteur de tour", "Zug-Timer", "Temporizador de turno", "Timer del turno", "ターンタイマー", "턴 타이머", "回合计时"}},
    {0x241b2738, {"Each player gets this many random properties at the start and pays their prices from the starting money (All: free).", "Each player gets this many random properties at the start and pays their prices from the starting money (All: free).", "Chaque joueur reçoit ce nombre de propriétés au hasard au départ et les paie sur son argent de départ (Toutes : gratuites).", "Jeder Spieler erhält zu Beginn so viele zufällige Grundstücke und zahlt ihre Preise vom Startgeld (Alle: gratis).", "Cada jugador recibe al empezar tantas propiedades al azar y paga sus precios con el dinero inicial (Todas: gratis).", "Ogni giocatore riceve all'inizio tante proprietà a caso e ne paga i prezzi col denaro iniziale (Tutte: gratis).", "最初に各プレイヤーがこの数の土地を無作為に受け取り、所持金から価格を支払います（すべて：無料）。", "시작할 때 각 플레이어가 이만큼의 부동산을 무작위로 받고 시작 자금으로 값을 냅니다(전부: 무료).", "开局时每位玩家随机获得这么多地产，并用初始资金支付其价格（全部：免费）。"}},
    {0xbca2849b, {"How many houses a street needs before a hotel.", "How many houses a street needs before a hotel.", "Le nombre de maisons nécessaires avant un hôtel.", "Wie viele Häuser eine Straße vor einem Hotel braucht.", "Cuántas casas necesita una calle antes de un hotel.", "Quante case servono prima di un albergo.", "ホテルを建てる前に必要な家の数です。", "호텔을 짓기 전에 필요한 집 수입니다.", "建酒店前需要的房屋数量。"}},
    {0x3796f853, {"When on, the bank has 32 houses and 12 hotels.", "When on, the bank has 32 houses and 12 hotels.", "Si activé, la banque n'a que 32 maisons et 12 hôtels.", "Wenn an, hat die Bank 32 Häuser und 12 Hotels.", "Si está activado, el banco tiene 32 casas y 12 hoteles.", "Se attivo, la banca ha 32 case e 12 alberghi.", "オンにすると銀行の家は32軒、ホテルは12軒です。", "켜면 은행에 집 32채와 호텔 12채가 있습니다.", "开启后银行只有32座房屋和12座酒店。"}},
    {0x0cce9331, {"What a player gets for landing on the Rest Stop.", "What a player gets for landing on the Rest Stop.", "Ce que gagne un joueur qui s'arrête à l'aire de repos.", "Was ein Spieler auf dem Rastplatz bekommt.", "Lo que recibe quien cae en el área de descanso.", "Cosa riceve chi si ferma all'area di sosta.", "休憩所に止まったときにもらえるものです。", "휴게소 칸에 멈추면 받는 것입니다.", "停在休息站时获得的奖励。"}},
    {0xe0369c93, {"The money each player starts with.", "The money each player starts with.", "L'argent de chaque joueur au départ.", "Das Geld, mit dem jeder Spieler beginnt.", "El dinero con el que empieza cada jugador.", "Il denaro con cui parte ogni giocatore.", "各プレイヤーの最初の所持金です。", "각 플레이어의 시작 자금입니다.", "每位玩家的初始资金。"}},
    {0x656d7397, {"The money paid for passing the Starting Gate.", "The money paid for passing the Starting Gate.", "L'argent reçu en passant la ligne de départ.", "Das Geld für das Überqueren der Startlinie.", "El dinero por pasar por la salida.", "Il denaro per il passaggio dalla partenza.", "スタートを通過したときにもらえるお金です。", "출발을 지날 때 받는 돈입니다.", "经过起点时获得的资金。"}},
    {0x90adb938, {"Landing exactly on the Starting Gate pays double.", "Landing exactly on the Starting Gate pays double.", "S'arrêter pile sur la ligne de départ rapporte le double.", "Genau auf der Startlinie landen zahlt doppelt.", "Caer justo en la salida paga el doble.", "Fermarsi proprio sulla partenza paga il doppio.", "スタートにぴったり止まると2倍もらえます。", "출발 칸에 정확히 멈추면 두 배를 받습니다.", "正好停在起点时奖金加倍。"}},
    {0x6c605483, {"Unbought properties go up for auction.", "Unbought properties go up for auction.", "Les propriétés non achetées sont mises aux enchères.", "Nicht gekaufte Grundstücke werden versteigert.", "Las propiedades no compradas se subastan.", "Le proprietà non acquistate vanno all'asta.", "買われなかった土地はオークションにかけられます。", "사지 않은 부동산은 경매에 부쳐집니다.", "未购买的地产将被拍卖。"}},
    // The turn timer's rule as the game runs it: the seconds are the controller's (an end-turn button offered starts
    // them, a touch of the board starts them again, the warning counts the last ones down).
    {0xe3881717, {"Once a turn can end, it ends by itself after 20 seconds without a touch; a warning counts down the last 10.",
                  "Once a turn can end, it ends by itself after 20 seconds without a touch; a warning counts down the last 10.",
                  "Dès qu'un tour peut finir, il finit seul après 20 secondes sans toucher l'écran ; un avertissement décompte les 10 dernières.",
                  "Sobald ein Zug enden kann, endet er nach 20 Sekunden ohne Berührung von selbst; eine Warnung zählt die letzten 10 herunter.",
                  "Cuando un turno puede terminar, termina solo tras 20 segundos sin tocar la pantalla; un aviso cuenta los últimos 10.",
                  "Quando un turno può finire, finisce da solo dopo 20 secondi senza tocchi; un avviso conta alla rovescia gli ultimi 10.",
                  "ターンを終了できるようになってから20秒間画面に触れないと、ターンは自動で終わります。最後の10秒は警告が数えます。",
                  "턴을 끝낼 수 있게 된 뒤 20초 동안 화면을 만지지 않으면 턴이 저절로 끝나며, 마지막 10초는 경고가 셉니다.",
                  "回合可以结束后，20秒内未触摸屏幕，回合将自动结束；最后10秒会有警告倒数。"}},
    {0x2d263020, {"None", "None", "Aucune", "Keine", "Ninguna", "Nessuna", "なし", "없음", "无"}},
    {0x3cfe7408, {"Two", "Two", "Deux", "Zwei", "Dos", "Due", "2つ", "2개", "两块"}},
    {0xd59dd13d, {"Four", "Four", "Quatre", "Vier", "Cuatro", "Quattro", "4つ", "4개", "四块"}},
    {0xeaa0d868, {"All", "All", "Toutes", "Alle", "Todas", "Tutte", "すべて", "전부", "全部"}},
    {0x11b6ac31, {"Three", "Three", "Trois", "Drei", "Tres", "Tre", "3軒", "3채", "三座"}},
    {0x8fd23992, {"Four", "Four", "Quatre", "Vier", "Cuatro", "Quattro", "4軒", "4채", "四座"}},
    {0x8624c1c7, {"Nothing", "Nothing", "Rien", "Nichts", "Nada", "Niente", "なし", "없음", "无"}},
    {0x21d47e72, {"Taxes and Fines", "Taxes and Fines", "Taxes et amendes", "Steuern und Strafen", "Impuestos y multas", "Tasse e multe", "税金と罰金", "세금과 벌금", "税款和罚金"}},
    {0x97bb6198, {"Bank Money", "Bank Money", "Argent de la banque", "Bankgeld", "Dinero del banco", "Denaro della banca", "銀行のお金", "은행 돈", "银行资金"}},
    {0xd5c2b44d, {"None", "None", "Aucun", "Keins", "Nada", "Niente", "なし", "없음", "无"}},
    {0x85b442f5, {"Off", "Off", "Non", "Aus", "No", "No", "オフ", "끄기", "关"}},
    {0x7ed6d8fe, {"On", "On", "Oui", "Ein", "Sí", "Sì", "オン", "켜기", "开"}},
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
    // The dice statistics' explanation, behind the chart's information button.
    {0x3313982e, {"Reading the Chart", "Reading the Chart", "Lire le graphique", "Das Diagramm", "Cómo leer el gráfico",
                  "Come leggere il grafico", "グラフの見方", "그래프 보는 법", "如何看图表"}},
    {0xde46d7c7,
     {"For each total from 2 to 12, the green bar is the people's share of their throws and the red bar the computer "
      "players', in per cent: the scale runs to 25, or to 50, 75 or 100 when a total came more often. The blue mark "
      "is the total's chance with two dice.",
      "For each total from 2 to 12, the green bar is the people's share of their throws and the red bar the computer "
      "players', in per cent: the scale runs to 25, or to 50, 75 or 100 when a total came more often. The blue mark "
      "is the total's chance with two dice.",
      "Pour chaque total de 2 à 12, la barre verte est la part des lancers des joueurs et la rouge celle de "
      "l'ordinateur, en pour cent\u00a0: l'échelle va jusqu'à 25, ou 50, 75 ou 100 quand un total est sorti plus "
      "souvent. La marque bleue est la probabilité du total avec deux dés.",
      "Für jede Augensumme von 2 bis 12 zeigt der grüne Balken den Anteil an den Würfen der Spieler, der rote an "
      "denen des Computers, in Prozent: Die Skala reicht bis 25, oder bis 50, 75 oder 100, wenn eine Summe öfter "
      "fiel. Die blaue Marke ist die Wahrscheinlichkeit der Summe mit zwei Würfeln.",
      "Para cada total de 2 a 12, la barra verde es la parte de las tiradas de los jugadores y la roja la del "
      "ordenador, en por ciento: la escala llega a 25, o a 50, 75 o 100 si un total salió más a menudo. La marca azul "
      "es la probabilidad del total con dos dados.",
      "Per ogni totale da 2 a 12 la barra verde è la quota dei lanci dei giocatori e quella rossa del computer, in "
      "percentuale: la scala arriva a 25, o a 50, 75 o 100 se un totale è uscito più spesso. Il segno blu è la "
      "probabilità del totale con due dadi.",
      "2から12の各合計について、緑の棒はプレイヤー、赤の棒はコンピューターの振りの割合です。左の目盛りはパーセントで、"
      "25まで、ある合計がそれより多く出たときは50、75または100までです。青い印は2個のサイコロでその合計が出る確率です。",
      "2부터 12까지 각 합계마다 초록 막대는 플레이어, 빨간 막대는 컴퓨터가 굴린 비율입니다. 왼쪽 눈금은 퍼센트이며 "
      "25까지, 어떤 합계가 더 자주 나왔으면 50, 75 또는 100까지입니다. 파란 표시는 주사위 두 개로 그 합계가 나올 "
      "확률입니다.",
      "对于 2 到 12 的每个总和，绿色柱条表示玩家、红色柱条表示电脑的掷骰占比，左侧刻度以百分比计，最高 25；"
      "某个总和出现得更多时，最高 50、75 或 100。蓝色标记是两颗骰子掷出该总和的概率。"}},
    // The trade screen's questions.
    {0x0c6ffcfb, {"Trade", "Trade", "Échange", "Handel", "Intercambio", "Scambio", "トレード", "거래", "交易"}},
    // The trade partner chooser.
    {0x9d3edab3, {"Who do you want to trade with?", "Who do you want to trade with?", "Avec qui voulez-vous échanger ?",
                  "Mit wem möchtest du handeln?", "¿Con quién quieres intercambiar?", "Con chi vuoi scambiare?",
                  "誰とトレードしますか？", "누구와 거래하시겠습니까?", "你想和谁交易？"}},
    {0x6bddf53c, {"Start", "Start", "Commencer", "Starten", "Empezar", "Inizia", "開始", "시작", "开始"}},
    {0xf2a99936, {"Tap a player to choose your trade partner.", "Tap a player to choose your trade partner.",
                  "Touchez un joueur pour choisir votre partenaire.", "Tippe auf einen Spieler, um ihn zu wählen.",
                  "Toca a un jugador para elegirlo como socio.", "Tocca un giocatore per sceglierlo.",
                  "プレイヤーをタップして相手を選んでください。", "플레이어를 눌러 거래 상대를 고르세요.",
                  "点击一名玩家选择交易对象。"}},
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
    // Asked whenever the person leaves the offer he is making, before he sent it and after it was turned down
    // alike: there is no offer standing to withdraw.
    {0x4f52c0f7, {"Leave the trade without a deal?", "Leave the trade without a deal?",
                  "Quitter l'échange sans accord ?", "Den Handel ohne Abschluss verlassen?",
                  "¿Salir del intercambio sin acuerdo?", "Lasciare lo scambio senza accordo?",
                  "取引せずにトレードを終えますか？", "거래 없이 트레이드를 끝낼까요?", "不成交就退出交易吗？"}},
    {0xe0c9b3f9, {"Decline this trade?", "Decline this trade?", "Refuser cet échange ?", "Diesen Handel ablehnen?",
                  "¿Rechazar este intercambio?", "Rifiutare questo scambio?", "このトレードを断りますか？",
                  "이 거래를 거절할까요?", "拒绝这笔交易吗？"}},
    // Money: the text of an amount, whose number the formatter has already written (whole, or thousands and
    // millions with their decimals) and puts in as the "%s". The "$" marks where the label draws the rule pack's
    // currency sign, before the amount or after it as the language writes money (the rules' moneyForm), so every
    // other text takes an amount through a bare "%s" with no sign of its own.
    // In pairs, the form the callers ask for and the same without the sign: whole amounts, the short form's
    // whole thousands, thousands and millions; the last two carry the unit the language writes. A letter of a
    // unit stays with the number; a word is set off by a space, where a narrow label (a player box) can wrap.
    {0xd0fcc035, {"$%s", "$%s", "%s\u00A0$", "%s\u00A0$", "%s\u00A0$", "%s\u00A0$", "$%s", "$%s", "$%s"}},
    {0xa629459a, {"%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s"}},
    {0x5b016a61, {"$%s", "$%s", "%s\u00A0$", "%s\u00A0$", "%s\u00A0$", "%s\u00A0$", "$%s", "$%s", "$%s"}},
    {0x5a7819bf, {"%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s"}},
    {0x172b6881, {"$%sK", "$%sK", "%sk\u00A0$", "%s Tsd.\u00A0$", "%s mil\u00A0$", "%s mila\u00A0$", "$%s千", "$%s천",
                  "$%s千"}},
    {0x1a176207, {"%sK", "%sK", "%sk", "%s Tsd.", "%s mil", "%s mila", "%s千", "%s천", "%s千"}},
    {0xb262cf54, {"$%sM", "$%sM", "%sM\u00A0$", "%s Mio.\u00A0$", "%sM\u00A0$", "%s Mln\u00A0$", "$%s百万", "$%s백만",
                  "$%s百万"}},
    {0x7f134663, {"%sM", "%sM", "%sM", "%s Mio.", "%sM", "%s Mln", "%s百万", "%s백만", "%s百万"}},
    // A negative amount: the money text of its magnitude, the sign before it all ("-$30", "-30\u00A0$"), as
    // each of these languages writes a debt.
    {0x6d2f81c3, {"-%s", "-%s", "-%s", "-%s", "-%s", "-%s", "-%s", "-%s", "-%s"}},
    // The buy-property prompt: its title, the line with the property's name and price (name, money), the four
    // captions.
    {0x16467cf8, {"For Sale", "For Sale", "À vendre", "Zu verkaufen", "En venta", "In vendita", "売り出し中",
                  "판매 중", "出售中"}},
    {0x9eaad03a, {"%s|for %s", "%s|for %s", "%s|pour %s", "%s|für %s", "%s|por %s",
                  "%s|per %s", "%s|%s", "%s|%s", "%s|%s"}},
    {0x51178323, {"Pass", "Pass", "Passer", "Passen", "Pasar", "Passa", "見送る", "넘기기", "放弃"}},
    {0x1e07b387, {"Manage", "Manage", "Gérer", "Verwalten", "Gestionar", "Gestisci", "管理", "관리", "管理"}},
    {0x098d7ed7, {"Trade", "Trade", "Échanger", "Handeln", "Negociar", "Scambia", "トレード", "거래", "交易"}},
    {0x185a5037, {"Buy", "Buy", "Acheter", "Kaufen", "Comprar", "Compra", "購入", "구매", "购买"}},
    // The auction: its title, the three captions (forfeit also names a bidder who left), the price line and
    // the highest bid (money), a bidder's state: no bid, a bid (money), deciding.
    {0xa65de681, {"Auction", "Auction", "Enchères", "Auktion", "Subasta", "Asta", "オークション", "경매", "拍卖"}},
    {0xec3e593a, {"Bid", "Bid", "Enchérir", "Bieten", "Pujar", "Offri", "入札", "입찰", "出价"}},
    {0xc502ad9f, {"Pass", "Pass", "Passer", "Passen", "Pasar", "Passa", "パス", "패스", "跳过"}},
    {0x5ca73493, {"Forfeit", "Forfeit", "Abandon", "Aufgabe", "Retirarse", "Ritirati", "棄権", "포기", "退出"}},
    {0x52988d10, {"Price %s", "Price %s", "Prix %s", "Preis %s", "Precio %s",
                  "Prezzo %s", "価格 %s", "가격 %s", "价格 %s"}},
    {0x5b58c0c4, {"%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s"}},
    {0x7359a989, {"No bid", "No bid", "Aucune offre", "Kein Gebot", "Sin puja", "Nessuna offerta", "入札なし",
                  "입찰 없음", "未出价"}},
    {0xd1177205, {"Bid %s", "Bid %s", "Offre %s", "Gebot %s", "Puja %s",
                  "Offerta %s", "入札 %s", "입찰 %s", "出价 %s"}},
    {0x51cec90c, {"Deciding", "Deciding", "Réfléchit", "Überlegt", "Decide", "Decide",
                  "検討中…", "고민 중...", "考虑中……"}},
    // The property card: title, back, mortgage and pay back, the owner's heading, the six lines (a count; money;
    // houses and money).
    {0xf1c380db, {"Property", "Property", "Propriété", "Grundstück", "Propiedad", "Proprietà", "物件", "부동산", "地产"}},
    {0xf2a99630, {"Back", "Back", "Retour", "Zurück", "Volver", "Indietro", "戻る", "뒤로", "返回"}},
    {0x48f3fb41, {"Mortgage", "Mortgage", "Hypothéquer", "Hypothek", "Hipotecar", "Ipoteca", "抵当に入れる", "저당 잡기",
                  "抵押"}},
    {0x65d16c14, {"Pay Back", "Pay Back", "Rembourser", "Zurückzahlen", "Pagar hipoteca", "Riscatta", "抵当を外す",
                  "저당 갚기", "赎回"}},
    {0x54c4f21e, {"For sale", "For sale", "À vendre", "Zu verkaufen", "En venta", "In vendita", "売り出し中", "판매 중",
                  "出售中"}},
    {0xe141ab9d, {"Owned by", "Owned by", "Propriétaire", "Besitzer", "Propietario", "Proprietario", "所有者", "소유자",
                  "所有者"}},
    {0x8e036021, {"Landed on %d times", "Landed on %d times", "Visitée %d fois", "%d-mal betreten",
                  "Visitada %d veces", "Visitata %d volte", "%d回止まった", "%d번 멈춤", "停留%d次"}},
    // The same for a single landing (the screen picks it for a count of 1).
    {0x33b7e12d, {"Landed on %d time", "Landed on %d time", "Visitée %d fois", "%d-mal betreten",
                  "Visitada %d vez", "Visitata %d volta", "%d回止まった", "%d번 멈춤", "停留%d次"}},
    {0x7a571525, {"Nobody landed here yet", "Nobody landed here yet", "Personne ne s'y est arrêté",
                  "Noch niemand war hier", "Nadie ha caído aquí", "Nessuno si è fermato qui", "まだ誰も止まっていない",
                  "아직 아무도 멈추지 않음", "还没有人停留过"}},
    {0x98525da1, {"Rent %s", "Rent %s", "Loyer %s", "Miete %s", "Alquiler %s",
                  "Affitto %s", "レンタル料 %s", "임대료 %s", "租金 %s"}},
    {0x4f3a3606, {"Rent with hotel %s", "Rent with hotel %s", "Loyer avec hôtel %s",
                  "Miete mit Hotel %s", "Alquiler con hotel %s", "Affitto con albergo %s",
                  "ホテル付きレンタル料 %s", "호텔 임대료 %s", "含酒店租金 %s"}},
    {0x6a9b9ca3, {"Rent with %d houses %s", "Rent with %d houses %s", "Loyer avec %d maisons %s",
                  "Miete mit %d Häusern %s", "Alquiler con %d casas %s", "Affitto con %d case %s",
                  "家%d軒のレンタル料 %s", "집 %d채 임대료 %s", "%d栋房屋租金 %s"}},
    // The same for a single house.
    {0x95da993e, {"Rent with %d house %s", "Rent with %d house %s", "Loyer avec %d maison %s",
                  "Miete mit %d Haus %s", "Alquiler con %d casa %s", "Affitto con %d casa %s",
                  "家%d軒のレンタル料 %s", "집 %d채 임대료 %s", "%d栋房屋租金 %s"}},
    {0x1d7febe1, {"Income %s", "Income %s", "Revenus %s", "Einnahmen %s", "Ingresos %s",
                  "Entrate %s", "収入 %s", "수입 %s", "收入 %s"}},
    {0xe9719589, {"Invested %s", "Invested %s", "Investi %s", "Investiert %s",
                  "Invertido %s", "Investito %s", "投資額 %s", "투자액 %s", "投资 %s"}},
    {0x9c45f152, {"Group income %s", "Group income %s", "Revenus du groupe %s",
                  "Einnahmen der Gruppe %s", "Ingresos del grupo %s", "Entrate del gruppo %s",
                  "グループ収入 %s", "그룹 수입 %s", "组收入 %s"}},
    // The managing window's line holds about 25 letters and the amount: "In die Gruppe investiert" was cut.
    {0x48e4cc04, {"Group invested %s", "Group invested %s", "Investi dans le groupe %s",
                  "In Gruppe investiert %s", "Invertido en el grupo %s", "Investito nel gruppo %s",
                  "グループ投資額 %s", "그룹 투자액 %s", "组投资 %s"}},
    // The build screen: title, the two price captions, accept and clear, the tip, the total (money).
    {0xcd577140, {"Build", "Build", "Construire", "Bauen", "Construir", "Costruisci", "建設", "건설", "建造"}},
    {0xab1c3eaf, {"House", "House", "Maison", "Haus", "Casa", "Casa", "家", "집", "房屋"}},
    {0xdac93d41, {"Hotel", "Hotel", "Hôtel", "Hotel", "Hotel", "Albergo", "ホテル", "호텔", "酒店"}},
    {0xa2bc2f44, {"Apply", "Apply", "Appliquer", "Übernehmen", "Aplicar", "Applica", "確定", "적용", "应用"}},
    {0xa3b2c029, {"Clear", "Clear", "Effacer", "Verwerfen", "Borrar", "Annulla", "クリア", "지우기", "清除"}},
    {0x65b5b45e, {"Use + and - over a property to build or sell houses.",
                  "Use + and - over a property to build or sell houses.",
                  "Touchez + ou - sur une propriété pour construire ou vendre des maisons.",
                  "Tippe auf + oder - über einem Grundstück, um Häuser zu bauen oder zu verkaufen.",
                  "Toca + o - sobre una propiedad para construir o vender casas.",
                  "Tocca + o - su una proprietà per costruire o vendere case.",
                  "物件の上の＋と－で家を建てたり売ったりできます。", "부동산 위의 +와 -로 집을 짓거나 팔 수 있습니다.",
                  "点击地产上方的+或-来建造或出售房屋。"}},
    {0xfe2220ec, {"Total %s", "Total %s", "Total %s", "Summe %s", "Total %s",
                  "Totale %s", "合計 %s", "합계 %s", "合计 %s"}},
    // The total of changes that bring money in: what the player gets for the houses he sells (money).
    {0x4c81e2d9, {"You get %s", "You get %s", "Vous recevez %s", "Du erhältst %s", "Recibes %s", "Ricevi %s",
                  "受取額 %s", "받는 금액 %s", "收入 %s"}},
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
    // The main menu's list holds about fifteen letters: "Charger une partie" was cut with "...".
    {0x7206555c, {"Load Game", "Load Game", "Charger partie", "Spiel laden", "Cargar partida", "Carica partita",
                  "ゲームをロード", "게임 불러오기", "读取游戏"}},
    {0x4829f3fe, {"Tell a Friend", "Tell a Friend", "Le dire à un ami", "Weitersagen", "Recomendar",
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
    // The language row's caption: translated like the others, so that the row does not stay English.
    {0x5a1e3c72, {"Language:", "Language:", "Langue :", "Sprache:", "Idioma:", "Lingua:", "言語：", "언어:", "语言："}},
    {0x4c616bc5, {"Did you know?", "Did you know?", "Le saviez-vous ?", "Schon gewusst?", "¿Sabías que...?",
                  "Lo sapevi?", "豆知識", "알고 계셨나요?", "你知道吗？"}},
    {0x26690924, {"On", "On", "Oui", "An", "Sí", "Sì", "オン", "켜기", "开"}},
    {0x6b43e375, {"Off", "Off", "Non", "Aus", "No", "No", "オフ", "끄기", "关"}},
    {0xfb6d3e68, {"Track 1", "Track 1", "Morceau 1", "Titel 1", "Pista 1", "Brano 1", "曲 1", "트랙 1", "曲目 1"}},
    {0x8c6a0efe, {"Track 2", "Track 2", "Morceau 2", "Titel 2", "Pista 2", "Brano 2", "曲 2", "트랙 2", "曲目 2"}},
    {0x15635f44, {"Track 3", "Track 3", "Morceau 3", "Titel 3", "Pista 3", "Brano 3", "曲 3", "트랙 3", "曲目 3"}},
    // "Tous les morceaux" was wider than the options' value row.
    {0x62646fd2, {"All tracks", "All tracks", "Tous les titres", "Alle Titel", "Todas las pistas", "Tutti i brani",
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
                  "Diese Seite öffnet sich außerhalb des Spiels in deinem Browser.",
                  "Esta página se abre en tu navegador, fuera del juego.",
                  "Questa pagina si apre nel browser, fuori dal gioco.",
                  "このページはゲームの外のウェブブラウザで開きます。",
                  "이 페이지는 게임 밖의 웹 브라우저에서 열립니다.",
                  "此页面将在游戏外的网页浏览器中打开。"}},
    // A legal page that cannot be opened: no program on this device opens web pages.
    {0x6c1f0e93, {"No Web Browser", "No Web Browser", "Aucun navigateur", "Kein Browser", "Ningún navegador",
                  "Nessun browser", "ブラウザがありません", "브라우저 없음", "没有浏览器"}},
    {0xe27b4d58, {"This page cannot be opened: no web browser was found on this device.",
                  "This page cannot be opened: no web browser was found on this device.",
                  "Impossible d'ouvrir cette page : aucun navigateur web n'a été trouvé sur cet appareil.",
                  "Diese Seite kann nicht geöffnet werden: Auf diesem Gerät wurde kein Webbrowser gefunden.",
                  "No se puede abrir esta página: no se ha encontrado ningún navegador web en este dispositivo.",
                  "Impossibile aprire questa pagina: su questo dispositivo non è stato trovato alcun browser.",
                  "このページを開けません。この端末にウェブブラウザが見つかりませんでした。",
                  "이 페이지를 열 수 없습니다. 이 기기에서 웹 브라우저를 찾지 못했습니다.",
                  "无法打开此页面：此设备上未找到网页浏览器。"}},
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
    // The in-game HUD: the roll prompt, the tips, the table-top next-player caption and the dock's labels.
    {0xb1d265c9, {"Roll", "Roll", "Lancer", "Würfeln", "Tirar", "Lancia", "ロール", "굴리기", "掷骰"}},
    {0x4642aae7, {"Touch here or shake", "Touch here or shake", "Touchez ici ou secouez", "Hier tippen oder schütteln",
                  "Toca aquí o agita", "Tocca qui o scuoti", "ここをタッチか振る", "여기를 누르거나 흔들기",
                  "点击此处或摇动"}},
    {0x78d35b2d, {"Touch a property to manage it", "Touch a property to manage it",
                  "Touchez une propriété pour la gérer", "Tippe ein Grundstück an, um es zu verwalten",
                  "Toca una propiedad para gestionarla", "Tocca una proprietà per gestirla",
                  "管理する物件をタッチ", "관리할 부동산을 누르세요", "点击地产进行管理"}},
    {0xe6b0bfd7, {"Your turn ends in %d seconds", "Your turn ends in %d seconds", "Fin du tour dans %d secondes",
                  "Dein Zug endet in %d Sekunden", "Tu turno acaba en %d segundos", "Il turno finisce tra %d secondi",
                  "あと%d秒でターン終了", "%d초 후 차례 종료", "%d秒后回合结束"}},
    // The same in its last second.
    {0xb9d70f91, {"Your turn ends in %d second", "Your turn ends in %d second", "Fin du tour dans %d seconde",
                  "Dein Zug endet in %d Sekunde", "Tu turno acaba en %d segundo", "Il turno finisce tra %d secondo",
                  "あと%d秒でターン終了", "%d초 후 차례 종료", "%d秒后回合结束"}},
    {0x5c137ded, {"NEXT", "NEXT", "SUIVANT", "NÄCHSTER", "SIGUIENTE", "PROSSIMO", "次", "다음", "下一位"}},
    // The dock's captions, each under a button 80 points wide: a language's short word for the longer phrases
    // ("Caution" for the French "Payer la caution").
    {0x66daf796, {"End Turn", "End Turn", "Fin du tour", "Zug beenden", "Fin del turno", "Fine turno", "ターン終了",
                  "차례 종료", "结束回合"}},
    {0xe1006582, {"Use Card", "Use Card", "Carte", "Karte nutzen", "Usar carta", "Usa carta",
                  "カードを使う", "카드 사용", "使用卡片"}},
    {0x6f1c61c7, {"Pay Bail", "Pay Bail", "Caution", "Kaution", "Fianza", "Cauzione",
                  "保釈金を払う", "보석금 내기", "支付保释金"}},
    {0x07b1baa3, {"Auto-sell", "Auto-sell", "Vente auto", "Autoverkauf", "Venta auto", "Vendita auto", "自動売却",
                  "자동 매각", "自动出售"}},
    {0xf2a99630, {"Return", "Return", "Retour", "Zurück", "Volver", "Indietro", "戻る", "돌아가기", "返回"}},
    {0x18e55033, {"Square", "Square", "Case", "Feld", "Casilla", "Casella", "マス", "칸", "格子"}},
    {0xe959bd1d, {"Boot", "Boot", "Exclure", "Entfernen", "Expulsar", "Espelli", "退出させる", "내보내기", "踢出"}},
    {0x4dbd60d4, {"Give Up", "Give Up", "Abandonner", "Aufgeben", "Rendirse", "Arrenditi", "あきらめる", "포기",
                  "放弃"}},
    {0xf5f02e34, {"Forfeit", "Forfeit", "Forfait", "Kapitulieren", "Abandonar", "Ritirati", "棄権", "기권",
                  "认输"}},
    {0x91c901c4, {"Reset", "Reset", "Réinitialiser", "Zurücksetzen", "Restablecer", "Azzera", "リセット", "초기화",
                  "重置"}},
    {0xd98af9c3, {"Boot Player", "Boot Player", "Exclure le joueur", "Spieler entfernen", "Expulsar jugador",
                  "Espelli giocatore", "プレイヤーを退出", "플레이어 내보내기", "踢出玩家"}},
    {0x58e6ba85, {"Log", "Log", "Journal", "Protokoll", "Registro", "Registro", "ログ", "기록", "日志"}},
    {0x53132141, {"Build", "Build", "Construire", "Bauen", "Construir", "Costruisci", "建てる", "건설", "建造"}},
    {0x85730a03, {"Odds", "Odds", "Chances", "Chancen", "Probabilidad", "Probabilità", "確率", "확률", "概率"}},
    {0xa00daf5c, {"Pause", "Pause", "Pause", "Pause", "Pausa", "Pausa", "ポーズ", "일시정지", "暂停"}},
    // The pause menu.
    {0xa09c517f, {"Paused", "Paused", "Pause", "Pause", "En pausa", "In pausa", "一時停止中", "일시 정지", "已暂停"}},
    {0x531a2881, {"Options", "Options", "Options", "Optionen", "Opciones", "Opzioni", "オプション", "옵션", "选项"}},
    {0x137cd2f0, {"Help & About", "Help & About", "Aide et infos", "Hilfe & Info", "Ayuda e info", "Aiuto e info",
                  "ヘルプと情報", "도움말 및 정보", "帮助与关于"}},
    {0x8fcf5d2f, {"House Rules", "House Rules", "Règles maison", "Hausregeln", "Reglas de la casa", "Regole della casa",
                  "ハウスルール", "하우스 규칙", "房屋规则"}},
    {0x75a95707, {"Save & Exit", "Save & Exit", "Sauver et quitter", "Speichern & beenden", "Guardar y salir",
                  "Salva ed esci", "保存して終了", "저장 후 종료", "保存并退出"}},
    {0x0ea4627e, {"Abandon Game", "Abandon Game", "Abandonner", "Spiel aufgeben", "Abandonar partida",
                  "Abbandona partita", "ゲームを放棄", "게임 포기", "放弃游戏"}},
    {0x93fc61b1, {"Resume", "Resume", "Reprendre", "Weiter", "Continuar", "Riprendi", "再開", "계속", "继续"}},
    // The money keypad's captions.
    {0xea262d8e, {"Cancel", "Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla", "キャンセル", "취소", "取消"}},
    {0x0f1005c8, {"Accept", "Accept", "Valider", "Annehmen", "Aceptar", "Accetta", "決定", "확인", "接受"}},
    // The trade screen's captions, tip, token name, card row and money refusals.
    {0xede64ca1, {"Cancel", "Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla", "キャンセル", "취소", "取消"}},
    {0x6263f3b4, {"Reject", "Reject", "Refuser", "Ablehnen", "Rechazar", "Rifiuta", "拒否", "거절", "拒绝"}},
    {0x5723245d, {"Revert", "Revert", "Rétablir", "Rückgängig", "Deshacer", "Ripristina", "元に戻す", "되돌리기", "还原"}},
    {0xdd72278d, {"Offer", "Offer", "Proposer", "Anbieten", "Ofrecer", "Offri", "提案", "제안", "报价"}},
    {0x08d064e7, {"Accept", "Accept", "Accepter", "Annehmen", "Aceptar", "Accetta", "受ける", "수락", "接受"}},
    {0x7e191f40, {"Counter", "Counter", "Contre-offre", "Gegenangebot", "Contraoferta", "Controfferta", "逆提案",
                  "역제안", "还价"}},
    {0x52766306, {"Drag properties, cash and cards into the offer boxes.",
                  "Drag properties, cash and cards into the offer boxes.",
                  "Faites glisser terrains, argent et cartes dans les offres.",
                  "Ziehe Grundstücke, Geld und Karten in die Angebote.",
                  "Arrastra propiedades, dinero y cartas a las ofertas.",
                  "Trascina proprietà, denaro e carte nelle offerte.", "土地・お金・カードを提案欄へドラッグ。",
                  "부동산, 돈, 카드를 제안 칸으로 끌어 놓으세요.", "把地产、现金和卡片拖到报价框。"}},
    // The trade screen's name of a side's token: the name alone, as the player boxes and the announcements name
    // the token (an article would also have to agree with the token's gender in most languages).
    {0x61b68df4, {"%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s"}},
    {0x830bbcd9, {"Get Out of Jail Free", "Get Out of Jail Free", "Libéré de prison", "Gefängnis-frei-Karte",
                  "Salir de la cárcel", "Esci di prigione", "釈放カード", "석방 카드", "出狱卡"}},
    {0x1dd517f8, {"Not enough money", "Not enough money", "Pas assez d'argent", "Nicht genug Geld",
                  "Dinero insuficiente", "Denaro insufficiente", "お金が足りません", "돈이 부족합니다", "资金不足"}},
    {0xfde5a9ea, {"%s has only %s.", "%s has only %s.", "%s n'a que %s.", "%s hat nur %s.",
                  "%s solo tiene %s.", "%s ha solo %s.", "%sの所持金は%sだけです。",
                  "%s의 돈은 %s뿐입니다.", "%s只有%s。"}},
    {0x93168d2d, {"Less than %s", "Less than %s", "Moins de %s", "Weniger als %s",
                  "Menos de %s", "Meno di %s", "%s未満", "%s 미만", "少于%s"}},
    {0x8f578565, {"The smallest amount is %s.", "The smallest amount is %s.",
                  "Le plus petit montant est %s.", "Der kleinste Betrag ist %s.",
                  "La cantidad mínima es %s.", "L'importo minimo è %s.", "最小金額は%sです。",
                  "최소 금액은 %s입니다.", "最小金额为%s。"}},
    // The network menus' window titles and rows, the chat's title and the caption of its recipients.
    {0xdfc78a52, {"Local Network", "Local Network", "Réseau local", "Lokales Netzwerk", "Red local", "Rete locale", "ローカルネットワーク", "로컬 네트워크", "局域网"}},
    {0x21557b3f, {"Bluetooth", "Bluetooth", "Bluetooth", "Bluetooth", "Bluetooth", "Bluetooth", "Bluetooth", "블루투스", "蓝牙"}},
    {0xc5e0812f, {"Reconnect", "Reconnect", "Se reconnecter", "Neu verbinden", "Reconectar", "Riconnetti", "再接続", "다시 연결", "重新连接"}},
    {0xea607beb, {"Host a Game", "Host a Game", "Créer une partie", "Spiel eröffnen", "Crear partida", "Crea partita", "ゲームを開く", "게임 만들기", "创建游戏"}},
    {0x0d26b0c1, {"Join a Game", "Join a Game", "Rejoindre une partie", "Spiel beitreten", "Unirse a partida", "Unisciti a una partita", "ゲームに参加", "게임 참가", "加入游戏"}},
    {0xea354b94, {"Chat", "Chat", "Discussion", "Chat", "Chat", "Chat", "チャット", "채팅", "聊天"}},
    {0x5f1d0e2a, {"Send to:", "Send to:", "Envoyer à :", "Senden an:", "Enviar a:", "Invia a:", "送信先：", "받는 사람:", "发送给："}},
#include "content/strings/GuideTexts.inc"
};
// clang-format on

bool writeUIStringTables(const Output& out) {
    // Holds the finished tables of all nine languages before the first file is written. Building
    // and writing are kept apart for that reason: a wrong translation in the last language is
    // found while the output is still untouched, so a failed check cannot leave new tables beside
    // old ones.
    std::vector<ContentFile> tables;
    // No message is added here, because the refusals in uiStringTables and in writeStringPack have
    // already logged the string and the reason.
    if (!uiStringTables(tables)) return false;
    // The files go out in the order of kLocales. A failed write ends the loop at once: if the
    // third file fails, the first two have already been handed to WriteFile, the remaining six are
    // not tried, and nothing here takes the earlier ones back. Running the writer again builds all
    // nine afresh.
    for (const ContentFile& table : tables)
        if (!out.WriteFile(table.path, table.bytes)) return false;
    // Reached only when each of the tables was accepted by WriteFile, so true stands for the
    // complete set and not for some of the languages.
    return true;
}

}  // namespace

// Reduces a printf text to the conversions in it, in order, so that two texts can be compared with
// a plain string comparison. "Rent with %d houses %s" gives "%d%s", and so does its Japanese
// translation, although the words around the conversions differ. The order is part of the result:
// a text with "%s" before "%d" gives "%s%d" and does not match. The argument must be a
// zero-terminated string, not null.
std::string conversionsOf(const char* text) {
    std::string out;
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, while '%' is 0x25, so no part of a Chinese or accented letter can be taken for the
    // start of a conversion. The loop body moves p forward itself in two places, and the ++p here
    // then steps past the character it stopped on.
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        // A doubled percent sign prints one '%' and uses up no argument, so it does not count.
        // "100%% for %s" gives just "%s", and a translation may therefore use a literal percent
        // sign where the English text has none.
        if (p[1] == '%') {
            // Moves to the second '%', which the loop's own ++p then leaves behind. Without this
            // step the second sign would be looked at as a new start, and "%%s", which prints "%s"
            // literally and takes no argument, would be reported as a string conversion.
            ++p;
            continue;
        }
        // Flags, width and precision, then the conversion letter (or '@').
        const char* q = p + 1;
        while (*q && std::strchr("-+ #0123456789.lh", *q)) ++q;
        // The text ended before a conversion letter came, as in "50 %", so there is nothing left
        // to scan and what was found so far is returned. The skipping loop tests *q before it
        // calls strchr for a reason: strchr also finds the terminating zero of its set, so without
        // that test the loop would run on past the end of the text.
        if (!*q) break;
        // Only the sign and the letter are kept. "%5d", "%05d" and "%ld" all become "%d", so a
        // translation may choose another width, padding or precision than the English text, and a
        // difference in the length letters l and h does not show in the comparison.
        out += '%';
        // Whatever follows the skipped characters counts as the letter, and letters are compared
        // as they are: "%i" and "%d" both print an int but give different results, so a translator
        // has to copy the letter used in English. Numbered arguments do not match either, since
        // '$' is not skipped: "%1$s" gives "%$", not "%s".
        out += *q;
        // Continues from the conversion letter, so the flags and digits just read are not scanned
        // again. In "%s%s" p stands on the first 's' after this line, and the loop then arrives at
        // the second '%'.
        p = q;
    }
    // Empty for a text without conversions, which is an ordinary answer: two such texts compare
    // equal. A dropped argument shows as a shorter result: "%s has only %s." gives "%s%s", and a
    // translation that mentions only the amount would give "%s" and be refused.
    return out;
}

// The ids in the order of the rows, which is also their order in each pack, because both come from
// the same walk over kTexts. The length is the number of rows, so an id used by two rows is listed
// twice; a caller that needs distinct ids has to remove the repeats. The vector is a copy that the
// caller may sort or change.
std::vector<uint32_t> uiStringIds() {
    std::vector<uint32_t> ids;
    for (const UIText& t : kTexts) ids.push_back(t.id);
    return ids;
}

// Looks a text up directly in kTexts, without building a pack. uiText(0xa23ee7e9, "deDE") matches
// the locale at index 3, then finds the row of the "Yes" caption and returns its fourth text,
// "Ja". Where several rows carry the id, the first one in the table answers. The result is the
// UTF-8 literal itself, before any conversion to UTF-16, and the caller must not free it.
const char* uiText(uint32_t id, const std::string& locale) {
    // The name must match a kLocales entry in full and in the same case: "frFR" is found, while
    // "fr" and "frfr" are not. When the locale matches but no row has the id, the loop simply goes
    // on to the remaining names, none of which can match as well, and ends at the null below.
    for (int l = 0; l < kLanguages; ++l)
        if (locale == kLocales[l])
            for (const UIText& t : kTexts)
                if (t.id == id) return t.texts[l];
    // Stands for two cases that the caller cannot tell apart: an unknown locale and an unknown id.
    // There is no fallback to the English text here, so a caller has to test the result before
    // using it as a string.
    return nullptr;
}

// Works in two passes. The first compares the conversions of each translation with those of the
// American English text in the same row; the second turns each language's column into one pack.
// The order matters, since a mismatch in any language then stops the work before a single pack is
// built. On success out holds nine files in the order of kLocales; on failure it keeps what it
// held before.
bool uiStringTables(std::vector<ContentFile>& out) {
    // A translation that formats other arguments than the English text would misread the ones it is given.
    for (const UIText& t : kTexts)
        for (int l = 1; l < kLanguages; ++l)
            if (conversionsOf(t.texts[l]) != conversionsOf(t.texts[0])) {
                // The comparison starts at language 1 because language 0 is the measure, and
                // British English is checked like any translation. If English has "%d houses %s"
                // and a translation "%s: %d", the results are "%d%s" and "%s%d": the number passed
                // first would be read as a string pointer. The message names the locale, the id
                // and both results, which is enough to find the row.
                Qel::Log::Error("content: the %s text of string 0x%08x converts \"%s\", the English one \"%s\"",
                                kLocales[l], unsigned(t.id), conversionsOf(t.texts[l]).c_str(),
                                conversionsOf(t.texts[0]).c_str());
                // Stops at the first mismatch, so a table with several wrong texts reports them
                // one run at a time, going by row first and by language within the row.
                return false;
            }
    // The packs are gathered in a local vector so that a refusal halfway through the languages
    // drops the ones already built and does not hand the caller an incomplete set.
    std::vector<ContentFile> tables;
    // One pass for each language, and each pass walks all the rows. The tables therefore agree in
    // the number, order and ids of their texts and differ only in the texts and the offsets that
    // follow from their lengths.
    for (int l = 0; l < kLanguages; ++l) {
        // Declared inside the loop so that it starts empty for each language. Kept outside, it
        // would still hold the rows of the languages before, and the second table would carry the
        // English texts as well as its own.
        std::vector<std::pair<uint32_t, std::u16string>> strings;
        // Pairs each id with its text in UTF-16 units and keeps the order of the rows. "Sí" is
        // three bytes in UTF-8 (53 C3 AD) and becomes two units, 0053 and 00ED, so with its
        // terminator it takes six bytes in the pack. The literal is read up to its first zero
        // byte, so nothing placed after a zero inside a literal would reach the pack.
        for (const UIText& t : kTexts) strings.emplace_back(t.id, utf16FromUtf8(t.texts[l]));
        std::vector<uint8_t> bytes;
        // A refusal has been logged by writeStringPack with its reason, so none is added here. All
        // languages have the same number of rows, so too many texts would already be refused for
        // the first language; a character the pack cannot hold, or too great a total length,
        // depends on the language and can stop a later pass.
        if (!writeStringPack(strings, bytes)) return false;
        // Builds the relative path from the locale's name, so index 2 gives
        // "Quorvane/strings/strings_frFR.dat". The leading std::string is needed, because two
        // plain character pointers cannot be added with +. The braces fill the file's path first
        // and its bytes second, so the order of the two matters.
        tables.push_back({std::string("Quorvane/strings/strings_") + kLocales[l] + ".dat", bytes});
    }
    // The only place where out changes, reached after all nine packs exist. The swap hands over
    // the finished vector without copying its packs, and whatever the caller's vector held before
    // is released together with the local one.
    out.swap(tables);
    return true;
}

// Hands writeUIStringTables to the content tool under the name "uistrings". The function sits in
// the unnamed namespace, so other source files cannot call it by name and this line is what
// connects it to the tool. Code that wants the tables without writing files calls uiStringTables,
// which lies outside that namespace.
QV_CONTENT_WRITER("uistrings", writeUIStringTables);

}  // namespace Quorvane::Content::Strings
