// Repeats a document's page over a rectangle of a device context: the image views' background.
#pragma once

#include "ImageDocument/Image.h"

class wxDC;

// Tiles the current page of `image` over `rect` (right and bottom inclusive); the tile's pixel
// ((ox + x) mod width, (oy + y) mod height) lands on (x, y). A page not decoded yet is decoded at
// the screen's depth (`screenDepth` 0: the real one). 1 drawn, 0 without a document or picture.
int TileImage(wxDC& dc, const RECT& rect, Image* image, int ox, int oy, int screenDepth = 0);
