#include "layouts/FrameMoves.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "layouts/frontend/SetupKit.h"
#include "runtime/trace/Log.h"
#include "uikit/views/UIView.h"

namespace Layouts {

namespace {

constexpr CGRect R(float x, float y, float w, float h) {
    return CGRect{{x, y}, {w, h}};
}

// layout, view, the design's frame, ours, the text that needed it.
const FrameMove kMoves[] = {
    // --- the buy-property prompt: the captions of its two 74-high buttons start where the pictures end ---
    {"xibPurchase", "#220/0", R(0, 95, 127, 21), R(0, 104, 127, 21),
     "\"Pass\": drawn under its button, the picture hid the caption's lower half (accents too)"},
    {"xibPurchase", "#1/18/4/1", R(0, 95, 127, 21), R(0, 104, 127, 21),
     "\"Buy\": written over its button's picture, whose lower edge crossed the caption"},

    // --- the auction ---
    // 13 lower the boxes' texts have a line between the title bar and the bubbles, 2 clear of the bar also where the
    // window is drawn smaller at the table (their bubbles' opaque parts still end above the board's top owner
    // markers, at 191).
    {"xibAuction", "#1/19", R(36, 102, 575, 92), R(36, 115, 575, 92),
     "the bidders' money in the player bar: the title bar, drawn over the bar, cut its top"},
    {"xibAuction", "#254", R(0, 100, 127, 21), R(0, 104, 127, 21), "\"Bid\": its button's picture reached into it"},
    {"xibAuction", "#251", R(0, 100, 127, 21), R(0, 104, 127, 21),
     "\"Pass\": drawn under its button, whose picture's foot hid the caption's top at an upright screen"},
    // The landscape dock's strip is 80 wide: its cells' middle stood 3.5 right of the strip's, and the captions
    // centred there ended at its right edge ("Ench\u00e9rir" lost its last letter, "Abandon" ran past it).
    {"xibAuctionL", "#221", R(-20, 80, 127, 127), R(-23.5f, 80, 127, 127),
     "the bid cell centred on the strip: \"Ench\u00e9rir\" ended at the strip's edge"},
    {"xibAuctionL", "#220", R(-20, 200, 127, 127), R(-23.5f, 200, 127, 127),
     "the pass cell centred on the strip, as the bid cell"},
    {"xibAuctionL", "#222", R(-20, 320, 127, 127), R(-23.5f, 320, 127, 127),
     "the forfeit cell centred on the strip: \"Abandon\" ran past its edge"},

    // The table-top box's "next" caption ran along the tray to its far edge, which the table-top HUD puts against the
    // display's edge: a word set smaller to fill it lay flush against the display's edge.
    {"xibPlayerBoxTableTop", "8", R(34, 11, 112, 21), R(34, 11, 100, 21),
     "\"SIGUIENTE\", \"PROSSIMO\": the next player's caption against the display's edge"},

    // The bidders' boxes in the auction's bar, placed by the auction: the window's title bar lies over the boxes'
    // top 7 points, and a bid's two lines ("Offre / 180 \u20ac") reached into it; in the HUD's bar they stay.
    // From x 50 a status as wide as the box ("R\u00e9fl\u00e9chit", "Retirarse", "Offre 180 \u20ac") was written over
    // the right of the token (drawn to 60, its frame to 63). Between the title bar and the box's bubble (from 34)
    // there is room for one line, or two small ones: lower, a bid's second line ("Gebot / 235 \u20ac") and the
    // money's foot lay on the bubble. The box keeps its text in the label's width less the "..." its wrap keeps free
    // (18 at the layout's size), about the label's middle: from 55, 76 wide, the text stands right of the token (64)
    // and left of the next box's bubble (126) and lit tray, a long status set smaller.
    {"xibPlayerBox", "4", R(50, 0, 75, 44), R(55, 9, 76, 25),
     "a bidder's money or bid, on one line between the title bar, the token, the bubble and the next box", nullptr,
     true},
    {"xibPlayerBox", "5", R(50, 0, 75, 44), R(55, 9, 76, 25),
     "a bidder's highlighted money or bid: left at 0 the title bar cut its top, from 50 it lay over the token, "
     "lower over the bubble",
     nullptr, true},

    // --- the build window ---
    {"xibBuild", "#1/58", R(109, 74, 90, 22), R(109, 78, 90, 22),
     "\"House\": at 74 its top met the title bar; 4 lower it stands between the bar and the houses"},
    {"xibBuild", "#1/59", R(175, 74, 90, 22), R(185, 78, 90, 22),
     "the house's cost: at 74 the title bar cut its top, and the French \"Maison\" ran into it from 175"},
    {"xibBuild", "#1/61", R(338, 74, 90, 22), R(338, 78, 90, 22),
     "\"Hotel\" (\"H\u00f4tel\", \"Albergo\"): at 74 its top met the title bar"},
    {"xibBuild", "#1/62", R(398, 74, 90, 22), R(414, 78, 90, 22),
     "the hotel's cost: at 74 the title bar cut its top, and the Italian \"Albergo\" at 18 points reaches x 414"},
    {"xibBuild", "#1/65/3/0", R(20, 40, 87, 74), R(20, 30, 87, 74),
     "\"Apply\" below its button: the button stands 10 higher so that its caption fits above the dock's edge"},
    {"xibBuild", "#1/65/3/1", R(0, 100, 127, 21), R(0, 104, 127, 21),
     "\"Apply\": at 100 it was written over the lower edge of its button's picture, at 110 its descenders "
     "(\"Appliquer\") reached past the dock strip's lower edge"},
    {"xibBuild", "#1/65/4/0", R(0, 100, 127, 21), R(0, 104, 127, 21),
     "\"Clear\": at 100 it lay under the lower edge of its button's picture, at 110 it touched the dock strip's "
     "lower edge (\"Effacer\")"},
    {"xibBuild", "#1/65/4/1", R(20, 40, 87, 69), R(20, 35, 87, 69),
     "\"Clear\" below its button: the button stands 5 higher so that its caption fits above the dock's edge"},

    // --- the manage card ---
    {"xibManage", "#222", R(0, 20, 94, 94), R(0, 12, 94, 94),
     "\"Mortgage\": the bank's picture reaches 90 down the button, so the button stands high enough for its "
     "caption to start under it"},
    {"xibManage", "#1/23", R(57, 394, 219, 22), R(44, 394, 248, 22),
     "the group's income (\"Einnahmen der Gruppe 60 \u20ac\") was cut at 219 wide"},
    {"xibManage", "#1/24", R(57, 413, 219, 22), R(44, 413, 248, 22),
     "the group's investment (\"In Gruppe investiert ...\", \"Investi dans le groupe ...\") was cut at 219 wide"},

    // --- the money keypad: the captions start where their buttons' pictures end ---
    // The dock strip under the captions ends 117 down their cells: at 100 a caption's lower edge touched the strip's
    // (and, turned for the seat across the table, its top), and the descenders ("Accept") stood past it.
    {"xibPinPad", "#211", R(0, 90, 127, 21), R(0, 94, 127, 21),
     "\"Cancel\": at 90 it was written over its button's picture, at 100 it touched the dock strip's edge"},
    {"xibPinPad", "#221", R(0, 90, 127, 21), R(0, 94, 127, 21),
     "\"Offer Trade\": at 90 it was written over its button's picture, at 100 past the dock strip's edge"},
    {"xibPinPad", "#212", R(20, 30, 87, 73), R(20, 23, 87, 73),
     "the cancel button 7 higher, so that its picture ends above its raised caption"},
    {"xibPinPad", "#222", R(20, 30, 87, 74), R(20, 23, 87, 74),
     "the accept button 7 higher, so that its picture ends above its raised caption"},

    // --- the trade screen ---
    {"xibTrade", "#34/3/1", R(20, 50, 87, 69), R(20, 30, 87, 69),
     "\"Revert\", drawn under its button: the picture hid all but its lowest points"},
    {"xibTrade", "#34/4/0", R(20, 50, 87, 74), R(20, 30, 87, 74),
     "\"Accept\", with Cancel and Revert: at 50 in the dock that stands 20 lower for them, its bottom stood past "
     "a landscape display's edge at the table"},
    // At the table the trade is drawn smaller for a side seat: a caption 2 points from the dock strip's edge stood
    // at it on the screen.
    {"xibTrade", "#34/4/1", R(0, 105, 127, 21), R(0, 101, 127, 21),
     "\"Accept\" (\"Proposer\"): at 105 its descenders stood at the dock strip's lower edge"},
    {"xibTrade", "#34/3/0", R(0, 105, 127, 21), R(0, 101, 127, 21),
     "\"Revert\" (\"Ripristina\", \"R\u00fcckg\u00e4ngig\"): at 105 its descenders stood at the dock strip's lower "
     "edge"},
    {"xibTrade", "#34/5/0", R(20, 50, 87, 73), R(20, 30, 87, 73),
     "\"Cancel\": the picture reached down into the caption drawn over it"},
    {"xibTrade", "#70", R(133, 99, 536, 178), R(133, 106, 536, 178),
     "side 0's money in its player box: the title bar, drawn over the panel, cut its top"},
    // The title bar is drawn over side 0's panel: at 60 its lower 15 points covered the top of the player's
    // picture, his money and the first line of his offer. The bar and the window's top stand 16 higher, so that the
    // bar ends where the panel starts; the window grows by as much at its top, which an upright display of 1024
    // still holds whole.
    {"xibTrade", "#13", R(144, 60, 515, 61), R(144, 44, 515, 61),
     "side 0's picture, money (\"1500 \u20ac\") and first offer line (\"250 \u20ac\"): the title bar ended 15 below "
     "the "
     "panel's top"},
    {"xibTrade", "#121", R(112, 60, 32, 64), R(112, 44, 32, 64), "the window's top-left corner, with the title bar"},
    {"xibTrade", "#122", R(659, 60, 32, 64), R(659, 44, 32, 64), "the window's top-right corner, with the title bar"},
    // 940 wide the title's room reached 180 past the window's outline on each side, and the window was fitted to a
    // display with that room in it: at 600 points it was drawn at 0.63, smaller than every other window, and at 768
    // at 0.81. As wide as the outline it holds every language's title ("\u00c9change", "Scambio").
    {"xibTrade", "#24", R(-68, 69, 940, 32), R(112, 53, 579, 32),
     "the title (\"Handel\", \"Trade\") on the raised bar, its room as wide as the window's outline"},
    {"xibTrade", "#200", R(33, 67, 732, 34), R(33, 51, 732, 34), "no text: the title's sheen, with the title bar"},
    {"xibTrade", "#2", R(124, 100, 555, 882), R(124, 84, 555, 898), "no text: the window's fill up to the raised bar"},
    {"xibTrade", "#15", R(112, 124, 13, 838), R(112, 108, 13, 854), "no text: the left edge, up to the raised corner"},
    {"xibTrade", "#16", R(678, 124, 13, 838), R(678, 108, 13, 854), "no text: the right edge, up to the raised corner"},
    {"xibTrade", "#19", R(691, 90, 30, 30), R(691, 74, 30, 30), "no text: the shadow's top corner, with the window"},
    {"xibTrade", "#22", R(691, 120, 30, 874), R(691, 104, 30, 890), "no text: the right shadow, with the window"},
    {"xibTradeL", "#70", R(820, 125, 198, 479), R(820, 132, 198, 479),
     "side 0's money in its player box: the title bar, drawn over the column, cut its top"},
    {"xibTradeL", "#50", R(612, 125, 198, 479), R(612, 132, 198, 479),
     "side 1's money in its player box: the title bar, drawn over the column, cut its top"},
    // The dock's buttons stand 20 higher for their captions; in landscape the dock stands 20 lower, so that they
    // stand below the columns (7 lower) and the board's check boxes, both drawn after the dock: raised in place,
    // Cancel lay under the check boxes of squares 1 and 3, and a tap there reached those instead.
    {"xibTradeL", "#34", R(280, 563, 502, 127), R(280, 583, 502, 127),
     "\"Cancel\", \"Revert\", \"Accept\" raised for their captions: the dock 20 lower keeps them clear of the "
     "board's check boxes and the columns above it"},
    // The window grows down to the lowered dock: as tall as the design's, centred at a landscape display's table
    // its dock's buttons stood past the display's edge.
    // Its title bar stands 18 higher: at 85 it ended at 146, over the top of the side's columns (their player's
    // picture) and the board's top row of check boxes, which start at 129. The window's top grows up with it.
    {"xibTradeL", "#13", R(52, 85, 960, 61), R(52, 67, 960, 61),
     "the sides' pictures and the board's top row of check boxes: the title bar ended 17 below their tops"},
    {"xibTradeL", "#121", R(20, 85, 32, 64), R(20, 67, 32, 64), "the window's top-left corner, with the title bar"},
    {"xibTradeL", "#122", R(1012, 85, 32, 64), R(1012, 67, 32, 64),
     "the window's top-right corner, with the title bar"},
    {"xibTradeL", "#24", R(62, 94, 940, 32), R(62, 76, 940, 32), "the title, on the raised bar"},
    {"xibTradeL", "#200", R(37, 93, 989, 34), R(37, 75, 989, 34), "no text: the title's sheen, with the title bar"},
    {"xibTradeL", "#2", R(32, 100, 1001, 518), R(32, 82, 1001, 556),
     "the window's fill from the raised bar down to the lower dock"},
    {"xibTradeL", "#15", R(20, 124, 12, 474), R(20, 106, 12, 512), "the window's left edge, with the fill"},
    {"xibTradeL", "#16", R(1032, 124, 12, 474), R(1032, 106, 12, 512), "the window's right edge, with the fill"},
    {"xibTradeL", "#19", R(1034, 90, 30, 30), R(1034, 72, 30, 30), "no text: the shadow's top corner, with the window"},
    {"xibTradeL", "#14", R(20, 598, 32, 32), R(20, 618, 32, 32), "the window's bottom-left corner, with the fill"},
    {"xibTradeL", "#17", R(1012, 598, 32, 32), R(1012, 618, 32, 32), "the window's bottom-right corner, with the fill"},
    {"xibTradeL", "#18", R(52, 617.7f, 961, 12), R(52, 637.7f, 961, 12), "the window's bottom edge, with the fill"},
    {"xibTradeL", "#22", R(1034, 120, 30, 510), R(1034, 102, 30, 548), "the window's right shadow, with the window"},
    {"xibTradeL", "#20", R(1034, 630, 30, 30), R(1034, 650, 30, 30), "a shadow corner, with the window"},
    {"xibTradeL", "#21", R(60, 630, 30, 30), R(60, 650, 30, 30), "a shadow corner, with the window"},
    {"xibTradeL", "#23", R(90, 630, 944, 30), R(90, 650, 944, 30), "the window's bottom shadow, with the window"},
    // The token names the screen places on the sides' red bars when it turns; side 1's portrait bar stays put.
    // Left where they were, the names stood 7 above the middle of the bars that moved with their panels.
    {"xibTrade", "#82", R(335, 235, 180, 52), R(335, 242, 180, 52), "side 0's token name, on its red bar", nullptr,
     true},
    {"xibTradeL", "#82", R(840, 305, 180, 52), R(840, 312, 180, 52), "side 0's token name, on its red bar", nullptr,
     true},
    {"xibTradeL", "#62", R(630, 305, 180, 52), R(630, 312, 180, 52), "side 1's token name, on its red bar", nullptr,
     true},

    // --- the trade partner chooser ---
    {"xibTradePartners", "#1/26", R(42, 102, 550, 92), R(42, 109, 550, 92),
     "the players' money in the player bar: the title bar, drawn over the bar, cut its top"},
    {"xibTradePartners", "#1/23", R(107, 180, 420, 45), R(107, 189, 420, 45),
     "the message between the bar's tray (7 lower) and the board's top owner markers: 22 points with descenders"},
    {"xibTradePartners", "#1/27", R(113, 196, 324, 492), R(113, 201, 324, 492),
     "the board below the message: at 196 its top owner markers lay over the message's descenders"},
    {"xibTradePartners", "#1/25/3/0", R(0, 100, 127, 21), R(0, 114, 127, 21),
     "\"Back\": it lay under the lower edge of its button's picture"},
    {"xibTradePartners", "#1/25/4/1", R(0, 100, 127, 21), R(0, 114, 127, 21),
     "\"Start\": it was written over the lower edge of its button's picture"},
    {"xibTradePartners", "#1/28", R(264, 312, 276, 87), R(55, 312, 524, 87),
     "the tip's text, drawn whole from the tip's left edge as wide as its own layout: from 264 it ran 60 past "
     "the right edge of an upright display"},

    // --- in-game screens ---
    {"xibPopupListButton", "2", R(0, 0, 180, 40), R(12, 0, 156, 40),
     "an entry's text within the list's light fill (7 to 172 of the entry) and 5 from either of its sides: 180 wide "
     "about it, \"Cargar partida\" touched the list's border"},
    {"xibvUIDockIcon", "1", R(-10, 57, 97, 20), R(2, 59, 76, 20),
     "\"Odds\", \"Pause\", \"Return\" were written over the bottom of their pictures; 20 high, an accent over a "
     "capital (\"\u00c9changer\") and the descenders fit (at 15 they were cut) and the caption stays above the "
     "screen's edge; 97 wide it ran into its neighbours' (\"Fin du tour\" into \"\u00c9changer\"): the icon's "
     "width less 2 each side, its font made smaller where a word is longer"},
    {"xibvUIDockIcon", "0", R(0, 0, 80, 70), R(0, -8, 80, 70),
     "the picture 8 higher: at 0 its lower edge covered the caption (\"Manage\", \"Pause\"), both within the dock"},
    {"xibDiceRollOff", "#221", R(0, 100, 127, 21), R(0, 104, 127, 21),
     "the play caption, drawn over its button, covered its picture; at 110 (\"Jouer\", \"Play\") it reached "
     "past the dock strip's lower edge"},
    {"xibDiceRollOff", "#222", R(20, 40, 87, 74), R(20, 30, 87, 74),
     "the play button 10 higher, so that its picture ends above its caption, which stays on the dock strip"},
    {"xibStats", "#200/6/0", R(0, 95, 127, 21), R(-11.5f, 95, 150, 21),
     "a dock caption 23 wider about its centre: \"Menu principale\" did not fit in 127"},
    {"xibHeatMap", "#1/16", R(175, 529, 100, 22), R(77, 505, 120, 22),
     "the key's captions reached under the dock's OK button (\"Computer\", \"Ordinateur\"): the key stands 24 "
     "higher and its captions are spread wide enough for every language"},
    // The key is one line of colours and captions: a caption raised without its colour left the colour beside
    // another key's caption and the raised caption over the chart.
    {"xibHeatMap", "#1/17", R(158, 526, 15, 27), R(60, 502, 15, 27), "the player key's colour, before its caption"},
    {"xibHeatMap", "#1/18", R(273, 526, 15, 27), R(205, 502, 15, 27), "the computer key's colour, before its caption"},
    {"xibHeatMap", "#1/19", R(290, 529, 100, 22), R(222, 505, 140, 22),
     "the computer key's caption: at 290 and 529 it lay under the OK button (\"Ordinateur\")"},
    {"xibHeatMap", "#1/20", R(386, 526, 15, 27), R(370, 502, 15, 27), "the odds key's colour, before its caption"},
    {"xibHeatMap", "#1/21", R(403, 529, 100, 22), R(387, 505, 200, 22),
     "the odds key's caption: 100 wide it was cut (\"Wahrscheinlichkeit\", \"Probabilidad\")"},
    // The tip, the throws' count and the chart one under the other: the tip shows three seconds after the window and
    // stays until a touch, and it lay over the count ("Lancers au total : 5") and the chart's top.
    {"xibHeatMap", "#1/61", R(54, 118, 374, 63), R(56, 122, 524, 87),
     "the tip in a row of its own under the title bar, as wide as the tip's own layout (\"Chaque paire de barres "
     "montre la fr\u00e9quence d'un total, pour les joueurs et pour l'ordinateur.\" in two lines): at 118 it lay "
     "over the throws' count and the chart's top"},
    {"xibHeatMap", "#1/63", R(110, 205, 415, 34), R(110, 209, 415, 30),
     "the throws' count between the tip and the chart's top line: the tallest bar reaches that line"},
    {"xibHeatMap", "#1/13", R(48, 237, 541, 292), R(48, 238, 541, 264),
     "the chart picture from below the throws' count to where the raised key starts: at 237, 292 high, its foot lay "
     "under the key's captions; its rules stand where the bars' scale has them"},
    {"xibHeatMap", "#1/22", R(97, 238, 19, 254), R(97, 238, 19, 230),
     "the bars from the chart's top line to its axis at 468: 254 high they covered the axis's figures"},
    {"xibHeatMap", "#1/23", R(141, 238, 19, 254), R(141, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/24", R(185, 238, 19, 254), R(185, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/25", R(229, 238, 19, 254), R(229, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/26", R(273, 238, 19, 254), R(273, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/27", R(318, 238, 19, 254), R(318, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/28", R(362, 238, 19, 254), R(362, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/29", R(407, 238, 19, 254), R(407, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/30", R(451, 238, 19, 254), R(451, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/31", R(495, 238, 19, 254), R(495, 238, 19, 230), "a bar on the chart's axis, as the first"},
    {"xibHeatMap", "#1/32", R(538, 238, 19, 254), R(538, 238, 19, 230), "a bar on the chart's axis, as the first"},

    // --- the front-end menus and the set-up screens ---
    {"xibMainMenu", "#4", R(6, -27, 647, 427), R(60.5f, -27, 647, 427),
     "no text: the game's logo, a plate in the middle of its picture, stood 54 left of an upright 768-point "
     "screen's middle (at 580 wide on a 600-point one it stands within 4 of it and keeps its frame)",
     FrontEnd::MainMenuFullForm},
    {"xibMainMenu", "#61", R(-30, 78, 133, 40), R(-24, 78, 125, 40),
     "\"Le dire \u00e0 un ami\", \"Dillo a un amico\": on a 600-point side the first caption of the bottom bar, 133 "
     "wide about its button, began at the screen's edge; 125 wide it keeps 4 from it and 11 from the next caption, "
     "set smaller where it is longer (the French takes 123 at the smallest size)",
     FrontEnd::MainMenuSmallForm},
    {"xibEnvironment", "#221", R(0, 90, 127, 21), R(0, 100, 127, 21),
     "\"Play\": at 90 its button's picture, which reaches the button's bottom, covered the caption"},
    {"xibOptions", "#1/16", R(65, 132, 226, 38), R(42, 132, 249, 38),
     "the music volume's caption reaches left to the window's inner edge: at 226 wide the French and Spanish "
     "(\"Volume de la musique\", \"Volumen de la m\u00fasica\") ran past its row into the slider"},
    {"xibOptions", "#1/19", R(65, 180, 226, 38), R(42, 180, 249, 38),
     "the effects volume's caption, as the music volume's: the Spanish \"Volumen de los efectos\" ran past 226"},
    {"xibOptions", "#1/27", R(304, 368, 170, 38), R(324, 368, 140, 38),
     "the music value within its button, clear of its rounded ends (15 from either), its font made smaller where the "
     "text is longer: the "
     "Spanish \"Todas las pistas\" started left of the button at 304 and filled it edge to edge 10 wider"},
    // The did-you-know row, shown when the rule pack has did-you-know cards, lies over the music row in the design.
    {"xibOptions", "#1/29", R(65, 368, 226, 38), R(65, 415, 226, 38),
     "the did-you-know caption was drawn over the music row's: the row stands at 415, below the music row"},
    {"xibOptions", "#1/28", R(309, 368, 170, 38), R(309, 415, 170, 38),
     "the did-you-know value, with its row: at 368 it was drawn over the music value"},
    {"xibOptions", "#1/30", R(309, 368, 170, 38), R(309, 415, 170, 38),
     "the did-you-know button, with its row: at 368 it took the music button's touches"},
    {"xibGameSetup", "#241", R(-52, 100, 127, 21), R(-63.5f, 104, 150, 21),
     "\"House rules\": at 100 the 74-high button's picture hid its accents and tops (\"R\u00e8gles maison\"); from "
     "104 and 23 wider about its centre, for the longer captions (\"Reglas de la casa\")"},
    {"xibGameSetup", "#211", R(-32, 100, 127, 21), R(-43.5f, 104, 150, 21),
     "\"Back\": at 100 the button's picture hid its tops (\"Atr\u00e1s\"); 23 wider, as the house rules' caption"},
    {"xibGameSetupTT", "#241", R(-20, 100, 127, 21), R(-36.5f, 104, 150, 21),
     "\"House rules\", as in the set-up screen's dock, and 5 left of its button's centre: this dock's groups stand "
     "104 apart, and "
     "centred the Italian \"Regole della casa\" ended 7 before \"Gioca\" and read as one phrase with it; 5 left "
     "it stands 12 from each neighbour (\"Tabelloni\")"},
    {"xibGameSetupTT", "#211", R(0, 100, 127, 21), R(-11.5f, 104, 150, 21),
     "\"Back\", as in the set-up screen's dock: at 100 the button's picture hid its tops (\"Atr\u00e1s\")"},
    {"xibHouseRules", "#1/49/3/0", R(0, 95, 127, 21), R(0, 100, 127, 21),
     "\"Reset\": at 95 its button's picture, which reaches the button's bottom, covered the tops of its letters",
     Setup::HouseRulesStandardForm},
    {"xibHouseRules", "#1/49/4/0", R(0, 95, 127, 21), R(0, 100, 127, 21),
     "\"Done\" (\"Fertig\", \"Hecho\"): at 95 its button's picture covered the tops of its letters",
     Setup::HouseRulesStandardForm},
    {"xibHouseRules", "#1/49/5/0", R(0, 95, 127, 21), R(0, 100, 127, 21),
     "\"Cancel\" (\"Annuler\", \"Abbrechen\"): at 95 its button's picture covered the tops of its letters",
     Setup::HouseRulesStandardForm},
    {"xibHouseRules", "#19/19", R(-18, 120, 540, 330), R(-18, 122, 540, 328),
     "the rows' list in the small form starts below the title bar, which ends at 122: a row scrolled up lay over "
     "the bar's lower edge",
     Setup::HouseRulesSmallForm},
    {"xibHouseRules", "#19/16/3/0", R(0, 95, 127, 21), R(0, 100, 127, 21),
     "\"Reset\" in the small form: at 95 its button's picture covered the tops of its letters",
     Setup::HouseRulesSmallForm},
    {"xibHouseRules", "#19/16/4/0", R(0, 95, 127, 21), R(0, 100, 127, 21),
     "\"Done\" in the small form: at 95 its button's picture covered the tops of its letters",
     Setup::HouseRulesSmallForm},
    {"xibHouseRules", "#19/16/5/0", R(0, 95, 127, 21), R(0, 100, 127, 21),
     "\"Cancel\" in the small form: at 95 its button's picture covered the tops of its letters",
     Setup::HouseRulesSmallForm},

    // --- no text: the windows' fills and sides within their rounded outline, where the design lays them past the
    // corners' curves or over the title bar and the opaque pictures of the pack would show outside the outline
    // (the fit walk's corner check finds each at every display) ---
    {"xibManage", "#7", R(30, 139, 12, 394), R(30, 139, 12, 364),
     "no text: the left edge ran on through the bottom corner's curve"},
    {"xibBuild", "#1/4", R(29, 62, 525, 160), R(32, 62, 519, 150),
     "no text: the fill reaches the bottom corners' curves, whose corner pictures end at its bottom"},
    {"xibStats", "#2", R(88, 102, 574, 404), R(88, 146, 574, 360),
     "no text: the window's top stands 44 lower than the other windows', and the gradient showed as a band "
     "over the title bar and behind the top corners"},
    {"xibStats", "#7", R(82, 124, 12, 393), R(82, 124, 12, 361),
     "no text: the left edge ran on through the bottom corner's curve"},
    {"xibGameSetup", "#10", R(62, 508, 537, 11), R(62, 508, 507, 11),
     "no text: the bottom edge ran on under the right corner's curve and showed outside it"},
};

bool s_enabled = true;

bool SameFrame(const CGRect& a, const CGRect& b) {
    // The builders store floats computed from the same constants; a hundredth covers the 981.7-style values.
    return std::fabs(a.origin.x - b.origin.x) < 0.01f && std::fabs(a.origin.y - b.origin.y) < 0.01f &&
           std::fabs(a.size.width - b.size.width) < 0.01f && std::fabs(a.size.height - b.size.height) < 0.01f;
}

UIView* FirstTagged(UIView* view, int tag) {
    for (int32_t i = 0; i < view->subviewCount(); ++i) {
        UIView* child = view->subviewAt(i);
        if (child->tag() == tag) return child;
        if (UIView* found = FirstTagged(child, tag)) return found;
    }
    return nullptr;
}

bool ParseNumber(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::span<const FrameMove> FrameMoveTable() {
    return kMoves;
}

UIView* FindFrameMoveView(UIView* root, std::string_view path) {
    UIView* view = root;
    while (view && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        if (slash != std::string_view::npos && slash + 1 == path.size()) return nullptr;  // "0/": a step missing
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        int number = 0;
        if (!step.empty() && step[0] == '#') {
            view = ParseNumber(step.substr(1), number) ? FirstTagged(view, number) : nullptr;
        } else if (ParseNumber(step, number) && number >= 0 && number < view->subviewCount()) {
            view = view->subviewAt(number);
        } else {
            view = nullptr;
        }
    }
    return view;
}

int ApplyFrameMoves(const char* layout, UIView* root) {
    if (!s_enabled || !root) return 0;
    int moved = 0;
    for (const FrameMove& move : kMoves) {
        if (move.placedByScreen || std::strcmp(move.layout, layout) != 0 || !FrameMoveForThisForm(move)) continue;
        UIView* view = FindFrameMoveView(root, move.view);
        if (!view) {
            Qel::Log::Error("layout %s: no view at \"%s\" to move; left as built", layout, move.view);
            continue;
        }
        const CGRect built = view->frame;
        if (!SameFrame(built, move.design)) {
            Qel::Log::Error(
                "layout %s: the view at \"%s\" stands at (%g, %g, %g, %g), not the design's frame the "
                "move starts from; left as built",
                layout, move.view, double(built.origin.x), double(built.origin.y), double(built.size.width),
                double(built.size.height));
            continue;
        }
        view->frame = move.ours;
        ++moved;
    }
    return moved;
}

CGRect ScreenFrame(const char* layout, std::string_view view, const CGRect& design) {
    if (!s_enabled || !layout) return design;
    for (const FrameMove& move : kMoves) {
        if (!move.placedByScreen || std::strcmp(move.layout, layout) != 0 || view != move.view) continue;
        if (SameFrame(move.design, design)) return move.ours;
        Qel::Log::Error(
            "layout %s: the screen places \"%s\" at (%g, %g, %g, %g), not the design's frame the move starts "
            "from; left there",
            layout, move.view, double(design.origin.x), double(design.origin.y), double(design.size.width),
            double(design.size.height));
    }
    return design;
}

void SetFrameMovesEnabled(bool on) {
    s_enabled = on;
}

bool FrameMovesEnabled() {
    return s_enabled;
}

}  // namespace Layouts
