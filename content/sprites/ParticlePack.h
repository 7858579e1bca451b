// The default pack's particle images and effects: one sheet of padded 16 x 16 tiles (each tile its own sprite
// animation) and an effect description for each effect name the catalogue lists.
#pragma once

#include <string>

#include "content/pvr/PvrWriter.h"
#include "content/sprites/EffectWriter.h"
#include "content/sprites/SpriteWriter.h"

namespace Quorvane::Content::Particles {

enum Tile : int16_t { TileDot = 0, TileSpark, TileRing, TileCoin, TilePuff, TileStar, TileDrop, TileFlake, kTiles };

constexpr int kTileSize = 16;
constexpr int kTilePad = 2;  // clear texels round every tile, so filtering never reaches a neighbour
constexpr int kTileColumns = 4;

Pvr::Image SheetImage();
Sprites::Sheet SheetSprite();
// The effect of a catalogue name; names it does not know get a small white puff.
Effect EffectNamed(const std::string& name);

}  // namespace Quorvane::Content::Particles
