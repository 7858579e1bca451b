/*
 * Holds the interface and event-log sentences of the board game in eight languages as one constant
 * table, and checks that the translations can be formatted with the same arguments as the English.
 * A row ties a 32-bit id to its texts, and the column alone tells the language: English, French,
 * German, Spanish, Italian, Japanese, Korean, Chinese. One function hands the table out as a view,
 * the other walks the same rows and compares their placeholders, so what is checked is exactly
 * what callers receive. Nothing is built or changed at run time, and neither function has to be
 * called before the other.
 */
#include "content/rules/RulesPackGameTexts.h"

#include <algorithm>
#include <string>

#include "content/strings/UIStringTables.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Rules {

namespace {

// Each text's placeholders are the arguments the controller formats it with: %s a name, a street or an amount
// already written as money, %d a number. A "|" starts a new line.
// clang-format off
constexpr GameText kTexts[] = {
    // Money won or paid through a drawn card: the player, the amount, the deck's card name.
    {0xed7193b2, {"%s receives %s from a %s.", "%s reçoit %s grâce à une %s.", "%s erhält %s durch eine %s.", "%s recibe %s por una %s.", "%s riceve %s da una %s.", "%sは%sを受け取りました（%s）。", "%s 님이 %s을(를) 받았습니다 (%s).", "%s获得%s（%s）。"}},
    {0x4fda40a0, {"%s pays %s for a %s.", "%s paie %s à cause d'une %s.", "%s zahlt %s wegen einer %s.", "%s paga %s por una %s.", "%s paga %s per una %s.", "%sは%sを支払いました（%s）。", "%s 님이 %s을(를) 냈습니다 (%s).", "%s支付了%s（%s）。"}},
    // A card drawn, in the event log: the player, the deck's card name, the card's text.
    {0x253742d4, {"%s draws a %s: %s", "%s tire une %s : %s", "%s zieht eine %s: %s", "%s saca una %s: %s", "%s pesca una %s: %s", "%sは%sを引きました：%s", "%s 님이 %s을(를) 뽑았습니다: %s", "%s抽到%s：%s"}},
    // Go passed (or reached), in the event log: the player, the Go square's name, the amount.
    {0x95d3cad9, {"%s passes %s and collects %s.", "%s passe par %s et reçoit %s.", "%s kommt über %s und erhält %s.", "%s pasa por %s y cobra %s.", "%s passa per %s e incassa %s.", "%sは%sを通過し、%sを受け取りました。", "%s 님이 %s을(를) 지나 %s을(를) 받았습니다.", "%s经过%s，获得%s。"}},
    // The money fly-ins: the amount.
    {0x5da25ff4, {"+%s", "+%s", "+%s", "+%s", "+%s", "+%s", "+%s", "+%s"}},
    {0x82fc0688, {"-%s", "-%s", "-%s", "-%s", "-%s", "-%s", "-%s", "-%s"}},
    // Buildings: the player and the street (with a count: player, count, street; square first in ja, ko, zh).
    {0x13bc7ff4, {"%s builds a hotel on %s.", "%s construit un hôtel sur %s.", "%s baut ein Hotel auf %s.", "%s construye un hotel en %s.", "%s costruisce un albergo su %s.", "%sが%sにホテルを建てました。", "%s 님이 %s에 호텔을 지었습니다.", "%s在%s建造了一座酒店。"}},
    {0x773a18b0, {"%s builds a house on %s.", "%s construit une maison sur %s.", "%s baut ein Haus auf %s.", "%s construye una casa en %s.", "%s costruisce una casa su %s.", "%sが%sに家を建てました。", "%s 님이 %s에 집을 지었습니다.", "%s在%s建造了一栋房屋。"}},
    {0x397489da, {"%s builds %d houses on %s.", "%s construit %d maisons sur %s.", "%s baut %d Häuser auf %s.", "%s construye %d casas en %s.", "%s costruisce %d case su %s.", "%sが%sに家を%d軒建てました。", "%s 님이 %s에 집을 %d채 지었습니다.", "%s在%s建造了%d栋房屋。"}},
    {0xe0db52c1, {"%s sells the hotel on %s.", "%s vend l'hôtel de %s.", "%s verkauft das Hotel auf %s.", "%s vende el hotel de %s.", "%s vende l'albergo su %s.", "%sが%sのホテルを売りました。", "%s 님이 %s의 호텔을 팔았습니다.", "%s卖掉了%s的酒店。"}},
    {0x3c70234f, {"%s sells the hotel and a house on %s.", "%s vend l'hôtel et une maison de %s.", "%s verkauft das Hotel und ein Haus auf %s.", "%s vende el hotel y una casa de %s.", "%s vende l'albergo e una casa su %s.", "%sが%sのホテルと家1軒を売りました。", "%s 님이 %s의 호텔과 집 1채를 팔았습니다.", "%s卖掉了%s的酒店和一栋房屋。"}},
    {0x143d2c6c, {"%s sells the hotel and %d houses on %s.", "%s vend l'hôtel et %d maisons de %s.", "%s verkauft das Hotel und %d Häuser auf %s.", "%s vende el hotel y %d casas de %s.", "%s vende l'albergo e %d case su %s.", "%sが%sのホテルと家%d軒を売りました。", "%s 님이 %s의 호텔과 집 %d채를 팔았습니다.", "%s卖掉了%s的酒店和%d栋房屋。"}},
    {0x845d3585, {"%s sells a house on %s.", "%s vend une maison de %s.", "%s verkauft ein Haus auf %s.", "%s vende una casa de %s.", "%s vende una casa su %s.", "%sが%sの家を1軒売りました。", "%s 님이 %s의 집 1채를 팔았습니다.", "%s卖掉了%s的一栋房屋。"}},
    {0x6f342ad4, {"%s sells %d houses on %s.", "%s vend %d maisons de %s.", "%s verkauft %d Häuser auf %s.", "%s vende %d casas de %s.", "%s vende %d case su %s.", "%sが%sの家を%d軒売りました。", "%s 님이 %s의 집 %d채를 팔았습니다.", "%s卖掉了%s的%d栋房屋。"}},
    {0xb873fe74, {"%s uses the free house cheat.", "%s utilise la triche de la maison gratuite.", "%s nutzt den Cheat für ein Gratishaus.", "%s usa el truco de la casa gratis.", "%s usa il trucco della casa gratis.", "%sが無料の家のチートを使いました。", "%s 님이 무료 집 치트를 사용했습니다.", "%s使用了免费房屋作弊。"}},
    // Trades in the event log: two names; one item changing hands: receiver, item, giver.
    {0xe1a8821a, {"%s and %s have traded.", "%s et %s ont conclu un échange.", "%s und %s haben gehandelt.", "%s y %s han hecho un intercambio.", "%s e %s hanno fatto uno scambio.", "%sと%sがトレードしました。", "%s 님과 %s 님이 거래했습니다.", "%s和%s完成了交易。"}},
    {0x39fdb273, {"%s offers %s a trade.", "%s propose un échange à %s.", "%s bietet %s einen Handel an.", "%s ofrece un intercambio a %s.", "%s propone uno scambio a %s.", "%sが%sにトレードを持ちかけました。", "%s 님이 %s 님에게 거래를 제안했습니다.", "%s向%s提出交易。"}},
    {0x4f87704a, {"%s receives %s from %s.", "%s reçoit %s de %s.", "%s erhält %s von %s.", "%s recibe %s de %s.", "%s riceve %s da %s.", "%sが%sを受け取りました（%sから）。", "%s 님이 %s을(를) 받았습니다 (%s 님에게서).", "%s获得了%s（来自%s）。"}},
    {0x830bbcd9, {"Release Card", "Carte de libération", "Freikarte", "Carta de libertad", "Carta di uscita", "釈放カード", "석방 카드", "释放卡"}},
    // Mortgages and purchases in the event log: player, street, amount.
    {0x2289844c, {"%s mortgages %s for %s.", "%s hypothèque %s pour %s.", "%s belastet %s mit einer Hypothek über %s.", "%s hipoteca %s por %s.", "%s ipoteca %s per %s.", "%sが%sを抵当に入れました（%s）。", "%s 님이 %s을(를) 저당 잡혔습니다 (%s).", "%s抵押了%s，获得%s。"}},
    {0x10c5148e, {"%s pays off the mortgage on %s for %s.", "%s lève l'hypothèque de %s pour %s.", "%s löst die Hypothek auf %s für %s ab.", "%s cancela la hipoteca de %s por %s.", "%s estingue l'ipoteca su %s per %s.", "%sが%sの抵当を解除しました（%s）。", "%s 님이 %s의 저당을 풀었습니다 (%s).", "%s赎回了%s，支付%s。"}},
    {0x53ba885e, {"%s buys %s for %s.", "%s achète %s pour %s.", "%s kauft %s für %s.", "%s compra %s por %s.", "%s compra %s per %s.", "%sが%sを買いました（%s）。", "%s 님이 %s을(를) 샀습니다 (%s).", "%s购买了%s，花费%s。"}},
    // Leaving a game from the pause menu.
    {0xefc280ab, {"Save and Quit", "Sauvegarder et quitter", "Speichern und beenden", "Guardar y salir", "Salva ed esci", "保存して終了", "저장 후 종료", "保存并退出"}},
    {0x280b19e2, {"Save this game and go back to the main menu?", "Sauvegarder cette partie et revenir au menu principal ?", "Dieses Spiel speichern und zum Hauptmenü zurückkehren?", "¿Guardar esta partida y volver al menú principal?", "Salvare questa partita e tornare al menu principale?", "このゲームを保存してメインメニューに戻りますか？", "이 게임을 저장하고 메인 메뉴로 돌아갈까요?", "保存本局游戏并返回主菜单吗？"}},
    {0x634f81d8, {"Quit Game", "Quitter la partie", "Spiel beenden", "Salir de la partida", "Esci dalla partita", "ゲームを終了", "게임 종료", "退出游戏"}},
    {0xf4ae01bb, {"Leave this game and go back to the main menu?", "Quitter cette partie et revenir au menu principal ?", "Dieses Spiel verlassen und zum Hauptmenü zurückkehren?", "¿Salir de esta partida y volver al menú principal?", "Lasciare questa partita e tornare al menu principale?", "このゲームをやめてメインメニューに戻りますか？", "이 게임을 나가고 메인 메뉴로 돌아갈까요?", "离开本局游戏并返回主菜单吗？"}},
    // Passing the device: the next player's name.
    {0xe70e7c2d, {"Pass the device to %s.", "Passez l'appareil à %s.", "Gib das Gerät an %s weiter.", "Pasa el dispositivo a %s.", "Passa il dispositivo a %s.", "%sに端末を渡してください。", "%s 님에게 기기를 넘겨 주세요.", "请把设备交给%s。"}},
    // Who begins: the title, and the message with the name.
    {0x97a699e1, {"First Player", "Premier joueur", "Erster Spieler", "Primer jugador", "Primo giocatore", "最初のプレイヤー", "첫 번째 플레이어", "先手玩家"}},
    {0xef0b6f4c, {"%s goes first.", "%s commence.", "%s beginnt.", "%s empieza.", "Il primo turno tocca a %s.", "%sが最初です。", "%s 님이 먼저 시작합니다.", "%s先开始。"}},
    // The dice heat map's title: the player's name.
    {0x92b78f07, {"Dice Rolls: %s", "Lancers de dés : %s", "Würfe: %s", "Tiradas: %s", "Lanci: %s", "%sのサイコロの目", "%s 님의 주사위 기록", "%s的掷骰记录"}},
    // The build screen's questions.
    {0xb4ce4b6b, {"Build", "Construire", "Bauen", "Construir", "Costruisci", "建設", "건설", "建造"}},
    {0xaa18fef6, {"Build the houses you have placed?", "Construire les maisons que vous avez placées ?", "Die gesetzten Häuser bauen?", "¿Construir las casas que has colocado?", "Costruire le case che hai piazzato?", "配置した家を建てますか？", "배치한 집을 지을까요?", "建造你放置的房屋吗？"}},
    // The same for changes that only sell: what the player gets back is a sale, not a building.
    {0x8e53a0b6, {"Sell", "Vendre", "Verkaufen", "Vender", "Vendi", "売却", "판매", "出售"}},
    {0x2b7e4f19, {"Sell the houses you have removed?", "Vendre les maisons que vous avez retirées ?", "Die entfernten Häuser verkaufen?", "¿Vender las casas que has quitado?", "Vendere le case che hai tolto?", "取り除いた家を売りますか？", "제거한 집을 팔까요?", "出售你移除的房屋吗？"}},
    {0xb8855e4d, {"Free House", "Maison gratuite", "Gratishaus", "Casa gratis", "Casa gratis", "無料の家", "무료 집", "免费房屋"}},
    {0xfdf3a7c6, {"Undo the building changes you have not confirmed?", "Annuler les constructions que vous n'avez pas validées ?", "Die nicht bestätigten Bauänderungen verwerfen?", "¿Deshacer los cambios de construcción sin confirmar?", "Annullare le modifiche alle costruzioni non confermate?", "確定していない建設の変更を取り消しますか？", "확정하지 않은 건설 변경을 취소할까요?", "撤销尚未确认的建造更改吗？"}},
    {0xbe282de6, {"Cannot Build", "Construction impossible", "Bauen nicht möglich", "No se puede construir", "Impossibile costruire", "建設できません", "건설할 수 없음", "无法建造"}},
    {0x73e7e024, {"The bank has no buildings left.", "La banque n'a plus de bâtiments.", "Die Bank hat keine Gebäude mehr.", "Al banco no le quedan edificios.", "La banca non ha più edifici.", "銀行に建物が残っていません。", "은행에 남은 건물이 없습니다.", "银行没有剩余的建筑了。"}},
    {0xebfc8dad, {"You do not have enough money to build here.", "Vous n'avez pas assez d'argent pour construire ici.", "Du hast nicht genug Geld, um hier zu bauen.", "No tienes dinero suficiente para construir aquí.", "Non hai abbastanza denaro per costruire qui.", "ここに建てるお金が足りません。", "여기에 지을 돈이 부족합니다.", "你的钱不够在这里建造。"}},
    {0xce6b64b8, {"You cannot build here: build evenly across the group, with no street mortgaged.", "Impossible de construire ici : construisez de façon égale sur le groupe, sans rue hypothéquée.", "Hier kann nicht gebaut werden: Baue gleichmäßig in der Gruppe, ohne belastete Straße.", "No puedes construir aquí: construye de forma pareja en el grupo, sin calles hipotecadas.", "Non puoi costruire qui: costruisci in modo uniforme nel gruppo, senza strade ipotecate.", "ここには建てられません。グループ内で均等に、抵当のない状態で建ててください。", "여기에는 지을 수 없습니다. 저당 없이 그룹 전체에 고르게 지으세요.", "这里无法建造：请在整组中平均建造，且不能有抵押的街道。"}},
    {0x96e61a85, {"Cannot Sell", "Vente impossible", "Verkauf nicht möglich", "No se puede vender", "Impossibile vendere", "売却できません", "판매할 수 없음", "无法出售"}},
    {0x1b9c19e6, {"There is no building you can sell here: sell evenly across the group.", "Aucun bâtiment à vendre ici : vendez de façon égale sur le groupe.", "Hier gibt es kein Gebäude zu verkaufen: Verkaufe gleichmäßig in der Gruppe.", "Aquí no hay edificios que puedas vender: vende de forma pareja en el grupo.", "Qui non ci sono edifici da vendere: vendi in modo uniforme nel gruppo.", "ここには売れる建物がありません。グループ内で均等に売ってください。", "여기에는 팔 수 있는 건물이 없습니다. 그룹 전체에서 고르게 파세요.", "这里没有可出售的建筑：请在整组中平均出售。"}},
    // Mortgaging from the property card: the street and the amount.
    {0x8d059d1a, {"Pay Off Mortgage", "Lever l'hypothèque", "Hypothek ablösen", "Cancelar hipoteca", "Estingui ipoteca", "抵当を解除", "저당 해제", "赎回抵押"}},
    {0x85e5865e, {"You do not have enough money to pay off this mortgage.", "Vous n'avez pas assez d'argent pour lever cette hypothèque.", "Du hast nicht genug Geld, um diese Hypothek abzulösen.", "No tienes dinero suficiente para cancelar esta hipoteca.", "Non hai abbastanza denaro per estinguere questa ipoteca.", "この抵当を解除するお金が足りません。", "이 저당을 풀 돈이 부족합니다.", "你的钱不够赎回这处抵押。"}},
    {0x4ffc90c7, {"Pay off the mortgage on %s for %s?", "Lever l'hypothèque de %s pour %s ?", "Die Hypothek auf %s für %s ablösen?", "¿Cancelar la hipoteca de %s por %s?", "Estinguere l'ipoteca su %s per %s?", "%sの抵当を解除しますか？（%s）", "%s의 저당을 풀까요? (%s)", "赎回%s的抵押吗？（%s）"}},
    {0x858c25aa, {"Mortgage", "Hypothéquer", "Hypothek", "Hipotecar", "Ipoteca", "抵当", "저당", "抵押"}},
    {0x3c457f1e, {"Mortgage %s for %s? Your building changes are undone and the group's buildings sold first.", "Hypothéquer %s pour %s ? Vos constructions en cours sont annulées et les bâtiments du groupe vendus d'abord.", "%s für %s belasten? Deine Bauänderungen werden verworfen und die Gebäude der Gruppe zuerst verkauft.", "¿Hipotecar %s por %s? Se deshacen tus cambios de construcción y antes se venden los edificios del grupo.", "Ipotecare %s per %s? Le modifiche alle costruzioni sono annullate e gli edifici del gruppo venduti prima.", "%sを抵当に入れますか？（%s）建設の変更は取り消され、先にグループの建物が売られます。", "%s을(를) 저당 잡힐까요? (%s) 건설 변경은 취소되고 그룹의 건물이 먼저 팔립니다.", "抵押%s吗？（%s）你的建造更改将被撤销，并先出售该组的建筑。"}},
    {0x907672f5, {"Mortgage %s for %s? The group's buildings are sold first.", "Hypothéquer %s pour %s ? Les bâtiments du groupe sont vendus d'abord.", "%s für %s belasten? Die Gebäude der Gruppe werden zuerst verkauft.", "¿Hipotecar %s por %s? Antes se venden los edificios del grupo.", "Ipotecare %s per %s? Gli edifici del gruppo sono venduti prima.", "%sを抵当に入れますか？（%s）先にグループの建物が売られます。", "%s을(를) 저당 잡힐까요? (%s) 그룹의 건물이 먼저 팔립니다.", "抵押%s吗？（%s）将先出售该组的建筑。"}},
    {0x2d2c6c68, {"Mortgage %s for %s?", "Hypothéquer %s pour %s ?", "%s für %s belasten?", "¿Hipotecar %s por %s?", "Ipotecare %s per %s?", "%sを抵当に入れますか？（%s）", "%s을(를) 저당 잡힐까요? (%s)", "抵押%s吗？（%s）"}},
    // The Lockup: bail and the release card.
    {0x0d10d6c3, {"The Lockup", "La Prison", "Das Gefängnis", "La Cárcel", "La Prigione", "留置場", "유치장", "拘留所"}},
    {0xa56ae0d3, {"You do not have enough money to pay the bail.", "Vous n'avez pas assez d'argent pour payer la caution.", "Du hast nicht genug Geld für die Kaution.", "No tienes dinero suficiente para pagar la fianza.", "Non hai abbastanza denaro per pagare la cauzione.", "保釈金を払うお金が足りません。", "보석금을 낼 돈이 부족합니다.", "你的钱不够支付保释金。"}},
    {0x0a0220aa, {"Pay %s to get out of the Lockup?", "Payer %s pour sortir de prison ?", "%s zahlen, um aus dem Gefängnis zu kommen?", "¿Pagar %s para salir de la cárcel?", "Pagare %s per uscire di prigione?", "%sを払って留置場から出ますか？", "%s을(를) 내고 유치장에서 나갈까요?", "支付%s离开拘留所吗？"}},
    {0xe6e0ece5, {"Use your release card to get out of the Lockup?", "Utiliser votre carte de libération pour sortir de prison ?", "Deine Freikarte benutzen, um aus dem Gefängnis zu kommen?", "¿Usar tu carta de libertad para salir de la cárcel?", "Usare la carta di uscita per lasciare la prigione?", "釈放カードを使って留置場から出ますか？", "석방 카드를 사용해 유치장에서 나갈까요?", "使用释放卡离开拘留所吗？"}},
    {0xdf8cfef7, {"%s pays the bail and leaves the Lockup.", "%s paie la caution et sort de prison.", "%s zahlt die Kaution und verlässt das Gefängnis.", "%s paga la fianza y sale de la cárcel.", "%s paga la cauzione ed esce di prigione.", "%sは保釈金を払って留置場から出ました。", "%s 님이 보석금을 내고 유치장에서 나왔습니다.", "%s支付保释金，离开了拘留所。"}},
    {0xf3ef4f72, {"%s uses a release card and leaves the Lockup.", "%s utilise une carte de libération et sort de prison.", "%s benutzt eine Freikarte und verlässt das Gefängnis.", "%s usa una carta de libertad y sale de la cárcel.", "%s usa una carta di uscita ed esce di prigione.", "%sは釈放カードを使って留置場から出ました。", "%s 님이 석방 카드를 사용해 유치장에서 나왔습니다.", "%s使用释放卡，离开了拘留所。"}},
    {0x324ccdc3, {"%s Is Free", "%s est libre", "%s ist frei", "%s queda libre", "%s è libero", "%sが釈放されました", "%s 님 석방", "%s获释"}},
    {0x3678707e, {"%s rolls a double and leaves the Lockup.", "%s fait un double et sort de prison.", "%s würfelt einen Pasch und verlässt das Gefängnis.", "%s saca dobles y sale de la cárcel.", "%s fa un doppio ed esce di prigione.", "%sはゾロ目を出して留置場から出ました。", "%s 님이 더블을 굴려 유치장에서 나왔습니다.", "%s掷出对子，离开了拘留所。"}},
    {0xe0b52446, {"%s goes to the Lockup.", "%s va en prison.", "%s muss ins Gefängnis.", "%s va a la cárcel.", "%s va in prigione.", "%sは留置場へ行きました。", "%s 님이 유치장에 갔습니다.", "%s进了拘留所。"}},
    // Selling up fails.
    {0x5b1b9b8f, {"Not Enough Money", "Pas assez d'argent", "Nicht genug Geld", "Dinero insuficiente", "Denaro insufficiente", "お金が足りません", "돈 부족", "资金不足"}},
    {0x848c8ff2, {"Even selling and mortgaging everything, you cannot raise the bail.", "Même en vendant et en hypothéquant tout, vous ne pouvez pas réunir la caution.", "Selbst wenn du alles verkaufst und belastest, reicht es nicht für die Kaution.", "Aunque vendas e hipoteques todo, no reúnes la fianza.", "Anche vendendo e ipotecando tutto, non raccogli la cauzione.", "すべて売却して抵当に入れても保釈金に足りません。", "모든 것을 팔고 저당 잡혀도 보석금을 마련할 수 없습니다.", "即使卖掉并抵押所有资产，也凑不够保释金。"}},
    {0xa5a9cee9, {"Even selling and mortgaging everything, you cannot raise the money you owe.", "Même en vendant et en hypothéquant tout, vous ne pouvez pas réunir la somme due.", "Selbst wenn du alles verkaufst und belastest, reicht es nicht für deine Schulden.", "Aunque vendas e hipoteques todo, no reúnes el dinero que debes.", "Anche vendendo e ipotecando tutto, non raccogli il denaro dovuto.", "すべて売却して抵当に入れても借りているお金に足りません。", "모든 것을 팔고 저당 잡혀도 빚진 돈을 마련할 수 없습니다.", "即使卖掉并抵押所有资产，也凑不够欠款。"}},
    // The auction's questions and messages; its outcome in the log (player, street, amount).
    {0x3f0b3a17, {"Pass without bidding this round?", "Passer sans enchérir à ce tour ?", "In dieser Runde ohne Gebot passen?", "¿Pasar sin pujar en esta ronda?", "Passare senza offrire in questo giro?", "このラウンドは入札せずにパスしますか？", "이번 라운드는 입찰하지 않고 넘길까요?", "本轮不出价，选择跳过吗？"}},
    {0x26de8e87, {"Leave the auction? You cannot bid for this property again.", "Quitter les enchères ? Vous ne pourrez plus enchérir sur cette propriété.", "Die Auktion verlassen? Du kannst für dieses Grundstück nicht mehr bieten.", "¿Abandonar la subasta? No podrás volver a pujar por esta propiedad.", "Lasciare l'asta? Non potrai più offrire per questa proprietà.", "オークションから抜けますか？この土地にはもう入札できません。", "경매에서 빠질까요? 이 부동산에는 다시 입찰할 수 없습니다.", "退出拍卖吗？你将不能再为这处地产出价。"}},
    {0x09423a01, {"You do not have enough money to beat the highest bid.", "Vous n'avez pas assez d'argent pour dépasser la meilleure enchère.", "Du hast nicht genug Geld, um das Höchstgebot zu überbieten.", "No tienes dinero suficiente para superar la puja más alta.", "Non hai abbastanza denaro per superare l'offerta più alta.", "最高入札額を上回るお金がありません。", "최고 입찰가를 넘을 돈이 부족합니다.", "你的钱不够超过最高出价。"}},
    {0xacf0f2c7, {"You do not have that much money.", "Vous n'avez pas autant d'argent.", "So viel Geld hast du nicht.", "No tienes tanto dinero.", "Non hai così tanto denaro.", "そんなにお金を持っていません。", "그만큼 돈이 없습니다.", "你没有那么多钱。"}},
    {0x326e9786, {"Your bid must be higher than the highest bid.", "Votre enchère doit dépasser la meilleure enchère.", "Dein Gebot muss über dem Höchstgebot liegen.", "Tu puja debe superar la puja más alta.", "La tua offerta deve superare quella più alta.", "最高入札額より高く入札してください。", "최고 입찰가보다 높게 입찰해야 합니다.", "你的出价必须高于最高出价。"}},
    {0xedc588d5, {"%s wins the auction for %s with %s.", "%s remporte les enchères pour %s avec %s.", "%s ersteigert %s für %s.", "%s gana la subasta de %s con %s.", "%s vince l'asta per %s con %s.", "%sが%sを落札しました（%s）。", "%s 님이 %s을(를) 낙찰받았습니다 (%s).", "%s赢得了%s的拍卖，出价%s。"}},
    {0xb28ba8d0, {"%s wins %s!", "%s remporte %s !", "%s ersteigert %s!", "¡%s gana %s!", "%s vince %s!", "%sが%sを落札！", "%s 님이 %s 낙찰!", "%s拍得%s！"}},
    {0x689ee680, {"Nobody bids for %s.", "Personne n'enchérit sur %s.", "Niemand bietet für %s.", "Nadie puja por %s.", "Nessuno offre per %s.", "%sには入札がありませんでした。", "%s에 입찰한 사람이 없습니다.", "无人竞拍%s。"}},
    // The dock's end-turn and resign questions.
    {0x868ec669, {"End Turn", "Fin du tour", "Zug beenden", "Terminar turno", "Fine turno", "ターン終了", "턴 종료", "结束回合"}},
    {0x5bc2b44c, {"End your turn now?", "Terminer votre tour maintenant ?", "Deinen Zug jetzt beenden?", "¿Terminar tu turno ahora?", "Terminare il turno adesso?", "ターンを終了しますか？", "지금 턴을 끝낼까요?", "现在结束你的回合吗？"}},
    {0xf478490e, {"Resign", "Abandonner", "Aufgeben", "Rendirse", "Ritirati", "投了", "기권", "认输"}},
    {0xb62f910c, {"You are the last person playing: resigning ends the game. Resign?", "Vous êtes le dernier joueur humain : abandonner termine la partie. Abandonner ?", "Du bist der letzte menschliche Spieler: Aufgeben beendet das Spiel. Aufgeben?", "Eres la última persona que juega: rendirte termina la partida. ¿Rendirte?", "Sei l'ultima persona in gioco: ritirarti chiude la partita. Ritirarti?", "人間のプレイヤーはあなただけです。投了するとゲームが終わります。投了しますか？", "남은 사람은 당신뿐입니다. 기권하면 게임이 끝납니다. 기권할까요?", "你是最后一位真人玩家：认输将结束游戏。确定认输吗？"}},
    {0x10da667c, {"Resign from the game? Your properties go back to the bank.", "Abandonner la partie ? Vos propriétés reviennent à la banque.", "Das Spiel aufgeben? Deine Grundstücke gehen an die Bank zurück.", "¿Rendirte? Tus propiedades vuelven al banco.", "Ritirarti dalla partita? Le tue proprietà tornano alla banca.", "投了しますか？あなたの土地は銀行に戻ります。", "기권할까요? 당신의 부동산은 은행으로 돌아갑니다.", "确定认输吗？你的地产将归还银行。"}},
    // Buying or passing a street: the street's name and the price (or the money missing).
    {0xe6932270, {"Buy Property", "Acheter la propriété", "Grundstück kaufen", "Comprar propiedad", "Compra proprietà", "土地を買う", "부동산 구매", "购买地产"}},
    {0x42680b04, {"Buy %s for %s?", "Acheter %s pour %s ?", "%s für %s kaufen?", "¿Comprar %s por %s?", "Comprare %s per %s?", "%sを買いますか？（%s）", "%s을(를) 살까요? (%s)", "购买%s吗？（%s）"}},
    {0x28a86c16, {"You cannot afford %s: you need %s more.", "Vous ne pouvez pas acheter %s : il vous manque %s.", "Du kannst dir %s nicht leisten: Dir fehlen %s.", "No puedes comprar %s: te faltan %s.", "Non puoi permetterti %s: ti mancano %s.", "%sを買えません。あと%s必要です。", "%s을(를) 살 수 없습니다. %s이(가) 더 필요합니다.", "你买不起%s：还差%s。"}},
    {0x41710626, {"Don't Buy", "Ne pas acheter", "Nicht kaufen", "No comprar", "Non comprare", "買わない", "구매 안 함", "不购买"}},
    {0x928ab2e5, {"Leave %s unbought?", "Ne pas acheter %s ?", "%s nicht kaufen?", "¿No comprar %s?", "Non comprare %s?", "%sを買わずにおきますか？", "%s을(를) 사지 않을까요?", "不购买%s吗？"}},
    // Rent: tenant, amount, owner; the rent dodge question: amount, owner.
    {0xb7a1152a, {"%s pays %s rent to %s.", "%s paie un loyer de %s à %s.", "%s zahlt %s Miete an %s.", "%s paga %s de alquiler a %s.", "%s paga %s di affitto a %s.", "%sは家賃%sを払いました（%sへ）。", "%s 님이 임대료 %s을(를) 냈습니다 (%s 님에게).", "%s支付租金%s（给%s）。"}},
    {0x74efe4bc, {"%s dodges half the rent and pays %s to %s.", "%s esquive la moitié du loyer et paie %s à %s.", "%s drückt sich um die halbe Miete und zahlt %s an %s.", "%s esquiva la mitad del alquiler y paga %s a %s.", "%s schiva metà dell'affitto e paga %s a %s.", "%sは家賃を半額にして%sを払いました（%sへ）。", "%s 님이 임대료를 반으로 줄여 %s을(를) 냈습니다 (%s 님에게).", "%s躲掉一半租金，支付%s（给%s）。"}},
    {0xb42530fd, {"You owe %s rent to %s. Use your rent dodge and pay half?", "Vous devez un loyer de %s à %s. Utiliser l'esquive pour n'en payer que la moitié ?", "Du schuldest %s Miete an %s. Mit dem Miet-Trick nur die Hälfte zahlen?", "Debes %s de alquiler a %s. ¿Usar tu esquiva y pagar la mitad?", "Devi %s di affitto a %s. Usare lo sconto e pagarne metà?", "家賃%sを払う必要があります（%sへ）。家賃逃れを使って半額にしますか？", "임대료 %s을(를) 내야 합니다 (%s 님에게). 임대료 회피로 반만 낼까요?", "你欠租金%s（给%s）。使用躲租作弊只付一半吗？"}},
    {0x3a719d63, {"Rent Dodge", "Esquive du loyer", "Miet-Trick", "Esquivar alquiler", "Sconto affitto", "家賃逃れ", "임대료 회피", "躲租"}},
    {0xc546a529, {"Dodge", "Esquiver", "Trick nutzen", "Esquivar", "Usa sconto", "使う", "회피", "躲租"}},
    {0xde6330a8, {"Pay", "Payer", "Zahlen", "Pagar", "Paga", "払う", "지불", "支付"}},
    {0xb62b639e, {"%s pays no rent: %s is mortgaged.", "%s ne paie pas de loyer : %s est hypothéqué.", "%s zahlt keine Miete: %s ist belastet.", "%s no paga alquiler: %s está hipotecada.", "%s non paga l'affitto: %s è ipotecata.", "%sは家賃を払いません。%sは抵当に入っています。", "%s 님은 임대료를 내지 않습니다. %s은(는) 저당 잡혀 있습니다.", "%s无需支付租金：%s已被抵押。"}},
    // The help screen's usage-data question: its Yes turns the data off.
    {0x6947dd65, {"Usage Data", "Données d'utilisation", "Nutzungsdaten", "Datos de uso", "Dati di utilizzo", "利用データ", "사용 데이터", "使用数据"}},
    {0x54a4f869, {"The game sends anonymous usage data to help improve it. Do you want to turn this off?", "Le jeu envoie des données d'utilisation anonymes pour s'améliorer. Voulez-vous les désactiver ?", "Das Spiel sendet anonyme Nutzungsdaten, um besser zu werden. Möchtest du das ausschalten?", "El juego envía datos de uso anónimos para mejorar. ¿Quieres desactivarlo?", "Il gioco invia dati di utilizzo anonimi per migliorare. Vuoi disattivarli?", "このゲームは改善のために匿名の利用データを送信します。オフにしますか？", "이 게임은 개선을 위해 익명 사용 데이터를 보냅니다. 끌까요?", "本游戏会发送匿名使用数据以改进体验。要关闭吗？"}},
    // Saved games: deleting a slot, loading, saving.
    {0x4e3c448c, {"Delete Game", "Supprimer la partie", "Spiel löschen", "Borrar partida", "Elimina partita", "ゲームを削除", "게임 삭제", "删除游戏"}},
    {0xf8dbeb61, {"Delete this saved game? This cannot be undone.", "Supprimer cette partie sauvegardée ? Cette action est définitive.", "Dieses gespeicherte Spiel löschen? Das kann nicht rückgängig gemacht werden.", "¿Borrar esta partida guardada? No se puede deshacer.", "Eliminare questa partita salvata? L'operazione non si può annullare.", "この保存データを削除しますか？元に戻せません。", "이 저장된 게임을 삭제할까요? 되돌릴 수 없습니다.", "删除这个存档吗？此操作无法撤销。"}},
    {0xf4e5ff9a, {"Load Game", "Charger une partie", "Spiel laden", "Cargar partida", "Carica partita", "ゲームをロード", "게임 불러오기", "读取游戏"}},
    {0xa578c95f, {"This saved game cannot be loaded.", "Cette partie sauvegardée ne peut pas être chargée.", "Dieses gespeicherte Spiel kann nicht geladen werden.", "Esta partida guardada no se puede cargar.", "Questa partita salvata non può essere caricata.", "この保存データはロードできません。", "이 저장된 게임은 불러올 수 없습니다.", "无法读取这个存档。"}},
    {0x03219f18, {"This saved game needs content that is not on this device.", "Cette partie sauvegardée demande un contenu absent de cet appareil.", "Dieses gespeicherte Spiel braucht Inhalte, die auf diesem Gerät fehlen.", "Esta partida guardada necesita contenido que no está en este dispositivo.", "Questa partita salvata richiede contenuti assenti su questo dispositivo.", "この保存データには、この端末にないコンテンツが必要です。", "이 저장된 게임에는 이 기기에 없는 콘텐츠가 필요합니다.", "这个存档需要本设备上没有的内容。"}},
    {0xccf72153, {"Save Failed", "Échec de la sauvegarde", "Speichern fehlgeschlagen", "Error al guardar", "Salvataggio non riuscito", "保存できませんでした", "저장 실패", "保存失败"}},
    {0xa5eeb7e9, {"The game could not be saved. Check the free space on the device.", "La partie n'a pas pu être sauvegardée. Vérifiez l'espace libre de l'appareil.", "Das Spiel konnte nicht gespeichert werden. Prüfe den freien Speicher des Geräts.", "No se pudo guardar la partida. Comprueba el espacio libre del dispositivo.", "Impossibile salvare la partita. Controlla lo spazio libero del dispositivo.", "ゲームを保存できませんでした。端末の空き容量を確認してください。", "게임을 저장할 수 없습니다. 기기의 여유 공간을 확인하세요.", "无法保存游戏。请检查设备的可用空间。"}},
    // A turn in the event log: the player, a street, an amount.
    {0xc3697a76, {"%s's turn.", "Au tour de %s.", "%s ist am Zug.", "Turno de %s.", "Tocca a %s.", "%sの番です。", "%s 님의 차례입니다.", "轮到%s了。"}},
    {0xaa4f7c98, {"%s lands on %s.", "%s s'arrête sur %s.", "%s landet auf %s.", "%s cae en %s.", "%s arriva su %s.", "%sは%sに止まりました。", "%s 님이 %s에 도착했습니다.", "%s停在%s。"}},
    {0x8a060e47, {"%s lands on %s and collects %s.", "%s s'arrête sur %s et ramasse %s.", "%s landet auf %s und kassiert %s.", "%s cae en %s y cobra %s.", "%s arriva su %s e incassa %s.", "%sは%sに止まり、%sを受け取りました。", "%s 님이 %s에 도착해 %s을(를) 받았습니다.", "%s停在%s，获得%s。"}},
    {0x6a16e9e9, {"%s pays %s income tax.", "%s paie %s d'impôt sur le revenu.", "%s zahlt %s Einkommensteuer.", "%s paga %s de impuesto sobre la renta.", "%s paga %s di imposta sul reddito.", "%sは所得税%sを払いました。", "%s 님이 소득세 %s을(를) 냈습니다.", "%s缴纳了所得税%s。"}},
    {0x1745da31, {"%s pays %s luxury levy.", "%s paie %s de taxe de luxe.", "%s zahlt %s Luxusabgabe.", "%s paga %s de impuesto de lujo.", "%s paga %s di tassa di lusso.", "%sは贅沢税%sを払いました。", "%s 님이 사치세 %s을(를) 냈습니다.", "%s缴纳了奢侈税%s。"}},
    {0xdf051d1d, {"%s does not buy %s: it goes up for auction.", "%s n'achète pas %s : la propriété est mise aux enchères.", "%s kauft %s nicht: Es wird versteigert.", "%s no compra %s: sale a subasta.", "%s non compra %s: va all'asta.", "%sは%sを買いません。オークションにかけられます。", "%s 님이 %s을(를) 사지 않아 경매에 부쳐집니다.", "%s没有购买%s：该地产将被拍卖。"}},
    {0xbf633c7b, {"%s does not buy %s.", "%s n'achète pas %s.", "%s kauft %s nicht.", "%s no compra %s.", "%s non compra %s.", "%sは%sを買いませんでした。", "%s 님이 %s을(를) 사지 않았습니다.", "%s没有购买%s。"}},
    {0x3a1cfba3, {"%s has built on their properties.", "%s a construit sur ses propriétés.", "%s hat auf seinen Grundstücken gebaut.", "%s ha construido en sus propiedades.", "%s ha costruito sulle sue proprietà.", "%sが自分の土地に建設しました。", "%s 님이 자기 부동산에 건물을 지었습니다.", "%s在自己的地产上建造了建筑。"}},
    {0x23ecc069, {"%s is bankrupt and leaves the game.", "%s fait faillite et quitte la partie.", "%s ist bankrott und scheidet aus.", "%s está en bancarrota y deja la partida.", "%s è in bancarotta e lascia la partita.", "%sは破産し、ゲームから退場しました。", "%s 님이 파산하여 게임에서 나갔습니다.", "%s破产出局。"}},
    {0x3915db85, {"Bankrupt", "Faillite", "Bankrott", "Bancarrota", "Bancarotta", "破産", "파산", "破产"}},
    // A resignation, announced where a bankruptcy would be: the player.
    {0x7b3e61c2, {"%s resigns and leaves the game.", "%s abandonne et quitte la partie.", "%s gibt auf und scheidet aus.", "%s se rinde y deja la partida.", "%s si ritira e lascia la partita.", "%sは投了し、ゲームから退場しました。", "%s 님이 기권하여 게임에서 나갔습니다.", "%s认输出局。"}},
    {0x58b2a1f6, {"%s wins the game!", "%s gagne la partie !", "%s gewinnt das Spiel!", "¡%s gana la partida!", "%s vince la partita!", "%sの勝利！", "%s 님이 게임에서 이겼습니다!", "%s赢得了游戏！"}},
    // Dice in the event log: the player and the total; the doubles fly-in.
    {0x2cfa9b8e, {"%s rolls %d.", "%s fait %d.", "%s würfelt %d.", "%s saca %d.", "%s tira %d.", "%sは%dを出しました。", "%s 님이 %d을(를) 굴렸습니다.", "%s掷出%d点。"}},
    {0x1e085a4a, {"%s rolls %d with a double.", "%s fait %d avec un double.", "%s würfelt %d mit einem Pasch.", "%s saca %d con dobles.", "%s tira %d con un doppio.", "%sはゾロ目で%dを出しました。", "%s 님이 더블로 %d을(를) 굴렸습니다.", "%s掷出对子，共%d点。"}},
    {0x15fe6605, {"%s sets the dice to %d.", "%s choisit les dés : %d.", "%s legt die Würfel auf %d.", "%s elige los dados: %d.", "%s sceglie i dadi: %d.", "%sはサイコロの目を%dにしました。", "%s 님이 주사위를 %d(으)로 정했습니다.", "%s指定骰子点数为%d。"}},
    {0xc6aeb76e, {"Doubles!", "Double !", "Pasch!", "¡Dobles!", "Doppio!", "ゾロ目！", "더블!", "对子！"}},
    // Tips at the start of a game.
    {0x8d5b2beb, {"Tips", "Conseils", "Tipps", "Consejos", "Suggerimenti", "ヒント", "도움말", "提示"}},
    {0x09606a73, {"Show tips for new players during this game?", "Afficher des conseils pour débutants pendant cette partie ?", "Während dieses Spiels Tipps für Einsteiger zeigen?", "¿Mostrar consejos para principiantes durante esta partida?", "Mostrare suggerimenti per principianti durante questa partita?", "このゲーム中に初心者向けのヒントを表示しますか？", "이번 게임 동안 초보자용 도움말을 표시할까요?", "在本局游戏中显示新手提示吗？"}},
    // The trade's question and answers: the answering player's name.
    {0x0e8f03ae, {"Propose this trade?", "Proposer cet échange ?", "Diesen Handel vorschlagen?", "¿Proponer este intercambio?", "Proporre questo scambio?", "このトレードを提案しますか？", "이 거래를 제안할까요?", "提出这项交易吗？"}},
    {0xaf3a53f6, {"|Mortgaged properties change hands with their mortgages.", "|Les propriétés hypothéquées changent de main avec leur hypothèque.", "|Belastete Grundstücke wechseln mit ihrer Hypothek den Besitzer.", "|Las propiedades hipotecadas cambian de dueño con su hipoteca.", "|Le proprietà ipotecate passano di mano con la loro ipoteca.", "|抵当に入った土地は抵当ごと移ります。", "|저당 잡힌 부동산은 저당과 함께 넘어갑니다.", "|已抵押的地产将连同抵押一起转手。"}},
    {0x2e277c18, {"|The buildings on traded streets are sold to the bank first.", "|Les bâtiments des rues échangées sont d'abord vendus à la banque.", "|Die Gebäude auf gehandelten Straßen werden zuerst an die Bank verkauft.", "|Los edificios de las calles intercambiadas se venden antes al banco.", "|Gli edifici sulle strade scambiate sono prima venduti alla banca.", "|トレードする通りの建物は先に銀行へ売られます。", "|거래하는 거리의 건물은 먼저 은행에 팔립니다.", "|交易街道上的建筑将先卖给银行。"}},
    {0xbc02adbd, {"%s accepts the trade.", "%s accepte l'échange.", "%s nimmt den Handel an.", "%s acepta el intercambio.", "%s accetta lo scambio.", "%sがトレードを受けました。", "%s 님이 거래를 수락했습니다.", "%s接受了交易。"}},
    {0xbc2542f9, {"%s makes a counter-offer.", "%s fait une contre-proposition.", "%s macht ein Gegenangebot.", "%s hace una contraoferta.", "%s fa una controproposta.", "%sが対案を出しました。", "%s 님이 역제안을 했습니다.", "%s提出了还价。"}},
    {0xe9699997, {"%s turns the trade down.", "%s refuse l'échange.", "%s lehnt den Handel ab.", "%s rechaza el intercambio.", "%s rifiuta lo scambio.", "%sがトレードを断りました。", "%s 님이 거래를 거절했습니다.", "%s拒绝了交易。"}},
    {0xcd61e656, {"Traded!", "Échangé !", "Gehandelt!", "¡Hecho!", "Scambiato!", "成立！", "거래 성사!", "成交！"}},
    // A player's name when none was given (at most 10 units).
    {0x80c8ca32, {"Player", "Joueur", "Spieler", "Jugador", "Giocatore", "プレイヤー", "플레이어", "玩家"}},
};
// clang-format on

}  // namespace

// The view points straight at the constant table, which lives as long as the program, so a caller
// may keep the span or references into it without copying. The rows come in the order they are
// written, grouped by subject and not by id: 0xed7193b2 stands before 0x4fda40a0. A binary search
// by id over this span would therefore miss rows; a caller that looks texts up needs a scan or an
// index of its own. The ids are not compared with each other here or in gameTextsConsistent(), so
// a repeated id passes through as two rows.
std::span<const GameText> gameTexts() {
    // The span takes its length from the array type, so a row added to the table is handed out and
    // checked without a count to keep in step. The texts leave as written, with "%s", "%d" and "|"
    // still in them: the receiver has to fill in the arguments and turn the bars into line breaks.
    // Two of the trade texts, 0xaf3a53f6 and 0x2e277c18, even begin with a bar, and trimming it
    // would join them to whatever text stands before them.
    return kTexts;
}

// Compares which placeholders a row uses and how often, not where they stand. That tolerance is
// needed: 0x397489da has player, count, street in English but player, street, count in Japanese,
// Korean and Chinese, and 0x143d2c6c and 0x6f342ad4 differ in the same way. The placeholders carry
// no position numbers, so a true result does not mean that one argument order suits all languages;
// the code that formats these three rows must swap count and street for the last three columns.
// Two "%s" with exchanged meanings, such as amount and owner, also count as equal.
bool gameTextsConsistent() {
    for (const GameText& t : kTexts) {
        // Column 0 is the yardstick, so a mistake in the English text shows up as a mismatch of
        // its translations. The result is taken once per row, outside the inner loop, because the
        // same value serves seven comparisons. It is a string of its own and not a reference into
        // the table, since the sort below rearranges it in place while the table is constant.
        std::string english = Strings::conversionsOf(t.text[0]);
        // Sorting throws away the order and keeps the number of repeats. For 0x397489da the
        // English gives string, number, string and the Japanese string, string, number; sorted,
        // both hold the same characters in the same sequence. Removing duplicates as well would be
        // wrong: a translation with two "%s" would then equal an English text with three, and one
        // argument would be lost without notice. A row without placeholders, such as 0xde6330a8
        // ("Pay"), needs no special case, as sorting an empty string does nothing.
        std::sort(english.begin(), english.end());
        // Starts at 1 because column 0 is the English itself, and ends with 7, the Chinese. The
        // bound is a plain number tied to the eight texts of a row: with a ninth language it has
        // to grow too, or the new column would go unchecked while the function still returned
        // true. The other way round, a bound beyond the row's texts would read past the end of the
        // array.
        for (int c = 1; c < 8; ++c) {
            // Goes through the same helper as the English, so both sides are written in the same
            // form and can be compared directly. What the helper counts as a placeholder is thus
            // what this check can see; the words around it play no part. A sentence that is
            // translated wrongly, or pasted into the wrong language's column, passes as long as
            // its placeholders agree.
            std::string other = Strings::conversionsOf(t.text[c]);
            // Both sides must be sorted before they are compared. Without this line the English
            // would be in sorted order and the translation in sentence order, and even a
            // translation with the English word order could be refused: for 0x2cfa9b8e ("%s rolls
            // %d.") the string comes before the number in the text, but "d" sorts before "s".
            std::sort(other.begin(), other.end());
            // Differs when a placeholder is missing, when there is one too many, or when its kind
            // has changed. With three "%s" in the English of 0x53ba885e (player, street, amount),
            // a translation that left out the amount would have two and be caught here by its
            // length alone. A "%d" turned into "%s" keeps the length but changes a character,
            // which matters just as much, because a number would then be read as a text.
            if (other != english) {
                // The return value says only that something is wrong, so the place has to be
                // logged before leaving. The number printed counts the translations from 0 and
                // leaves out the English: 0 is French and 6 is Chinese, so a mismatch in the
                // Korean column (c = 6) is reported as translation 5. To find the text in its row,
                // add 1 to the logged number. The id is padded to eight digits so that it can be
                // searched for in the table as written; 0x0a0220aa would otherwise lose its
                // leading zero.
                Qel::Log::Error("content: translation %d of game text 0x%08x formats other arguments than the English",
                                c - 1, unsigned(t.id));
                // Stops at the first mismatch, so one call logs at most one text. The columns
                // after it and the rows below it have not been looked at, and more mismatches may
                // come to light once this one agrees. A caller should not take the single message
                // for the full list.
                return false;
            }
        }
    }
    // Reached only after seven translations of each row have matched their English. The result
    // covers the placeholders and nothing else: the rule that the default player name (0x80c8ca32)
    // has at most 10 units is not tested, nor is the use of "|" for line breaks, so both need care
    // when a text is changed. As the table is constant, the answer is the same on each call, and
    // asking once per run is enough.
    return true;
}

}  // namespace Quorvane::Content::Rules
