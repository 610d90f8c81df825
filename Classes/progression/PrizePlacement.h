#pragma once

#include "engine/base/Geometry.h"

class CityScreen;
class Terrain;

// A tree or decor won (a spin's or a mission's) shown as a preview on a map
// cell in the placement mode of its kind, with the placement banner; the
// player moves it and confirms, and the prize is done only then.
namespace prizeplacement {

void previewItem(CityScreen* city, Terrain& cell, bool tree, int id);

// Where a prize card shows a residence's picture, from its centre: by the
// building's footprint.
engine::Point residencePictureOffset(int type);

} // namespace prizeplacement
