// Keeps, for one zoom below 100 % and one scroll position, which image pixel each window pixel
// shows (the sample maps) and how many image pixels fall into each window column and row (the
// counts), so that a repaint of the same view is table lookups. The canvas makes it on demand and
// deletes it as soon as zoom, scroll, layout, image or its drawing flags change.
#pragma once

#include "Edit/CanvasDrawing.h"

#include <cstdint>
#include <vector>

class ZoomOutRenderer {
public:
    // Map entries are indexed by window pixel plus this margin, so that a destination that starts
    // a little left of or above the client still has its entries.
    static constexpr int kMapMargin = 50;

    // Maps of `width` × `height` entries (the canvas passes its client size plus 100), all -1.
    // -1 when maps exist already, a size is not positive or the memory cannot be had.
    int Init(int width, int height);
    bool IsValid() const { return m_mapWidth > 0; }
    bool HasMaps() const { return m_recorded; }
    bool HasCounts() const { return m_counted; }

    // Nearest-neighbour scaling of one source row segment that records the maps: window row
    // `windowY` shows image row `sourceRow`, and destination pixel i (window column windowX + i)
    // the source column that it copies (from `firstColumn` on). Returns the end of the written row.
    uint8_t* ScaleRow24(const uint8_t* src, int srcCount, uint8_t* dst, int dstCount, int sourceRow, int windowY,
                        int firstColumn, int windowX);
    uint8_t* ScaleRow555(const uint8_t* src, int srcCount, uint8_t* dst, int dstCount, int sourceRow, int windowY,
                         int firstColumn, int windowX);
    // The same for any depth the drawing reads (`row` a row of `image`).
    uint8_t* ScaleRow(const CanvasSourceImage& image, const uint8_t* row, int srcCount, uint8_t* dst, int dstCount,
                      int sourceRow, int windowY, int firstColumn, int windowX);

    // Redraws the job's clip from the recorded maps; rows and columns without an entry (or beyond
    // the maps' capacity) are not drawn. False without maps.
    bool RenderFromMaps(const CanvasDrawJob& job) const;
    // Area-averaged drawing: builds the counts and maps for the job's destination, then each window
    // pixel is the mean of an s × s box at its cell's first column and row, s = 8, 4 or 2 for cells
    // of at least 8, 4 or 2 pixels (bilevel images at least 2), else the single pixel.
    bool RenderAveraged(const CanvasDrawJob& job);
    // The same from the counts and maps built before. False without them.
    bool RenderAveragedCached(const CanvasDrawJob& job) const;

    // Inspection for tests: -1 where nothing was recorded or outside the maps.
    int ColumnAt(int windowX) const;
    int RowAt(int windowY) const;
    int CountedRows() const { return m_countedRows; }

private:
    template <class Fetch>
    uint8_t* Record(Fetch fetch, int srcCount, uint8_t* dst, int dstCount, int sourceRow, int windowY,
                    int firstColumn, int windowX);
    void AverageRow(const CanvasDrawJob& job, int y) const;

    int m_mapWidth = 0, m_mapHeight = 0;
    // Source column (row) of each window column (row); int32 so that images past 32,767 pixels map.
    std::vector<int32_t> m_columnMap, m_rowMap;
    // Image pixels in the cell of each window column (row), set by the averaged drawing.
    std::vector<int32_t> m_columnCounts, m_rowCounts;
    int m_countedRows = 0;
    bool m_recorded = false, m_counted = false;
};
