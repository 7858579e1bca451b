#!/usr/bin/env bash
# The default pack holds every file the screen framework and its widgets read by name: the UI bundle's pictures
# (the player colours' bubbles and plates, the token picture, the sheen's streak, the small logo in every
# localisation and outside them, the particle sprites, the dock's cap and fill, the bid flare's frames and the
# light beams), the 2D particle listing and every effect file it
# names, and each classic token's icons and pack. Fails naming each missing file; pngcheck must pass on each
# picture.
set -uo pipefail
native=$1
bundle=Quorvane/content_full_zerirad/ui_zerirad/ui.bundle
files=()
for colour in blue yellow purple red blank; do
  files+=("$bundle/bubble_$colour.png" "$bundle/tabletop_$colour.png")
done
files+=("$bundle/token_allcolors.png" "$bundle/LogoSheen_000.png" "$bundle/quorvane_logo_small.png")
# The widgets': the dock's cap and fill, the light beams, the bid flare's 30 frames.
files+=("$bundle/dock_end.png" "$bundle/dock_fill.png" "$bundle/LightBeams01_000.png" "$bundle/LightBeams02_000.png")
for frame in $(seq -w 0 29); do
  files+=("$bundle/auctionPanel_0$frame.png")
done
for code in enus enuk frfr dede eses itit jajp kokr zhcn; do
  files+=("$bundle/$code.lproj/quorvane_logo_small.png")
done
# The HUD's: the dock's 16 icon pictures (pay bail and auto-sell in every localisation too), the player bar's
# trays, the table-top trays and the highlight tray.
for icon in icon_roll icon_endturn icon_usejailcard icon_paybail icon_pass icon_autosell icon_trade icon_return \
  icon_bootclient icon_forfeit icon_manage icon_reset log icon_build icon_probability pause; do
  files+=("$bundle/$icon.png")
done
for code in enus enuk frfr dede eses itit jajp kokr zhcn; do
  files+=("$bundle/$code.lproj/icon_paybail.png" "$bundle/$code.lproj/icon_autosell.png")
done
for tray in playersTray_left playersTray_right playersTray_fill playersTray_tt playersTray_tt_HiLi \
  playersTray_hili_cap playersTray_hili_fill; do
  files+=("$bundle/$tray.png")
done
for sprite in particle_coin_000 particle_coin_001 particle_coin_002 particle_spark_000 particle_spark_001 \
  particle_star_000; do
  files+=("$bundle/$sprite.png")
done
listing=Quorvane/particles2d/particles_listing_2d.bin
files+=("$listing")
# The listing's names (u16 count, then per entry a u32 id and an i16-counted name whose first character the
# reader skips), each with ".bin".
# The game asks for effects 0 to 18 and 20: the cards of either deck, passing Go, jail, the buy prompt, money
# moving, rent by houses, hotel, junctions and works, a double; each id must be listed (a missing one is written
# as the id).
if [[ -f $native/$listing ]]; then
  while read -r name; do
    files+=("Quorvane/${name:1}.bin")
  done < <(/usr/bin/python3 - "$native/$listing" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, = struct.unpack_from("<H", data, 0)
at = 2
ids = set()
for _ in range(count):
    effect, n = struct.unpack_from("<Ih", data, at)
    ids.add(effect)
    at += 6
    print(data[at:at + n].decode())
    at += n
for effect in sorted((set(range(19)) | {20}) - ids):
    print(f"/particles2d effect id {effect}")
PY
)
fi
for token in anchor lantern cat bell bicycle crown rocket kettle; do
  folder=Quorvane/content_full_zerirad/classic/tokens/$token
  files+=("$folder/pack.bin" "$folder/images/icon_small.png" "$folder/images/icon.png")
done
# The card view's pictures in the default rules (the blank card, the close mark, one per card face) and the money
# keypad's.
cards=Quorvane/content_full_zerirad/classic/rules/textures/cards
for picture in deck_card_blank close card_face_fortune card_face_townhall; do
  files+=("$cards/$picture.png")
done
for picture in pinpad_bg pinpad_button pinpad_button_back; do
  files+=("$bundle/$picture.png")
done
# The side menus': the chat's recipient check boxes, the load and lobby entries' pictures, the version text the
# about page shows and the rule pack's help texts.
for colour in blue yellow purple red gray; do
  files+=("$bundle/checkbox_$colour.png" "$bundle/checkbox_${colour}_checked.png")
done
files+=("$bundle/load_button.png" "$bundle/load_trash.png" "Quorvane/version.txt")
files+=("Quorvane/content_full_zerirad/classic/rules/strings/help/strings_enUS.dat")
missing=0 bad=0
for f in "${files[@]}"; do
  if [[ ! -s $native/$f ]]; then
    echo "missing: $f"
    missing=$((missing + 1))
  elif [[ $f == *.png ]] && ! pngcheck -q "$native/$f" >/dev/null; then
    echo "pngcheck fails: $f"
    pngcheck "$native/$f" || true
    bad=$((bad + 1))
  fi
done
echo "${#files[@]} files named, $missing missing, $bad failing pngcheck"
((missing == 0 && bad == 0))
