#include "ImageLibUI/TileImage.h"

#include "FoundationUI/SystemUI.h"
#include "ImageLibUI/DrawDIB.h"
#include "ImageViewCore/ViewGeometry.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>

int TileImage(wxDC& dc, const RECT& rect, Image* image, int ox, int oy, int screenDepth) {
    if (!image)
        return 0;
    const int depth = screenDepth ? screenDepth : GetScreenColorDepth();
    if (!image->IsPageDecoded() || image->GetPageDIB().IsNull()) {
        ImageLoadOptions options;
        options.bitsPerPixel = ChooseDecodeDepth(depth, true, 1, 1).bitsPerPixel;
        options.paletteMode = TilePaletteMode(depth);
        if (!image->Decode(options))
            return 0;
    }
    const CDIBPtr page = image->GetPageDIB();
    if (page.IsNull() || page->GetWidth() <= 0 || page->GetHeight() <= 0)
        return 0;
    // The page goes to the screen's form once; each piece is then a plain copy.
    const SIZE tile{page->GetWidth(), page->GetHeight()};
    wxBitmap bitmap(tile.cx, tile.cy, 24);
    wxMemoryDC memory(bitmap);
    if (!DrawDIB(page, memory, RECT{0, 0, tile.cx, tile.cy}))
        return 0;
    // Both edges are inclusive: the last row is tiled as the last column is.
    const RECT area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    for (const TilePiece& piece : PlanTiles(area, tile, ox, oy))
        dc.Blit(piece.dest.left, piece.dest.top, piece.dest.right - piece.dest.left, piece.dest.bottom - piece.dest.top,
                &memory, piece.sourceX, piece.sourceY);
    return 1;
}
