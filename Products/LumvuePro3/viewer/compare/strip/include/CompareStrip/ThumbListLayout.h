// The thumbnail list's arithmetic without its window: what an item shows (`ThumbDisplaySettings`),
// what the list asks the items' owner (`ThumbItemInfo` and its flag bits), and the sizes and
// places of a thumbnail cell: the spacing cell, the item, the frame, the picture, the text lines,
// the state icons and the row rule of a low window.
#pragma once

#include <cstdint>
#include <string>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

// The list's modes: the four plain ones and the thumbnails it paints itself.
inline constexpr int kThumbViewLargeIcons = 0, kThumbViewSmallIcons = 1, kThumbViewList = 2, kThumbViewDetails = 3,
                     kThumbViewThumbnails = 4;

// What a thumbnail shows besides its picture.
struct ThumbDisplaySettings {
    std::wstring captionTemplate;  // metadata template; empty: no caption
    int showName = 1;
    int showSize = 0;
    int showDimensions = 0;
    int showType = 0;
    int showDate = 0;
    int fieldNames = 0;
    int showCaption = 1;
    bool operator==(const ThumbDisplaySettings&) const = default;
    // The text lines under the picture (size, dimensions, type, date).
    int LineCount() const { return (showSize != 0) + (showDimensions != 0) + (showType != 0) + (showDate != 0); }
};

// The bits the list asks for; the owner clears those it cannot answer.
inline constexpr int kThumbInfoThumbnail = 0x1, kThumbInfoSize = 0x4, kThumbInfoDimensions = 0x8,
                     kThumbInfoTextColour = 0x10, kThumbInfoMark = 0x20, kThumbInfoDate = 0x40, kThumbInfoType = 0x80,
                     kThumbInfoCaption = 0x100;
// A paint asks for all but the caption, and for it too when there is a template.
inline constexpr int kThumbInfoPaint = 0xFD;

struct ThumbItemInfo {
    int item = 0;
    int boxWidth = 0, boxHeight = 0;  // the frame the thumbnail is painted in
    int colorDepth = 24;
    int flags = 0;
    CDIBPtr thumbnail;
    uint32_t fileSize = 0;
    int imageWidth = 0, imageHeight = 0, bitDepth = 0;
    COLORREF textColour = 0;
    uint8_t markState = 0;  // 0 unmarked, 1 marked, 2 marked and modified
    std::wstring date;      // at most 39 characters
    std::wstring type;      // at most 79 characters
    std::wstring caption;   // at most 255 characters
    int rating = 0;         // 1-5 draw a rating icon
    int tagged = 0;
};

// The state icons, 16 pixels square, in the list's order of images.
inline constexpr int kThumbStateIconIds[9] = {23035, 23038, 23048, 23090, 23091, 23092, 23093, 23094, 23095};
inline constexpr int kThumbStateIconSize = 16;
inline constexpr int kThumbMarkedIcon = 23035, kThumbUnmarkedIcon = 23038, kThumbModifiedIcon = 23048,
                     kThumbTagIcon = 23090, kThumbFirstRatingIcon = 23091;

// One state icon and where its top-left corner goes.
struct ThumbStateIcon {
    int icon;
    POINT at;
};

// The thumbnail cells' sizes. `lineHeight` is one text line of the list's font.
class ThumbListLayout {
public:
    int thumbWidth = 100, thumbHeight = 100, border = 10;
    int lineHeight = 16;
    int labelBand = 0;  // 0: the label is one line
    ThumbDisplaySettings settings;

    // Stores the sizes; 0 and nothing done when they are the current ones and `force` is not
    // set, 0 too when only `force` made it run.
    int SetThumbnailSize(int width, int height, int newBorder, bool force);
    // The cell the control reserves for a picture: the image area, its border and a line per
    // shown text line.
    SIZE CellSize() const;
    // The spacing of the items: the cell with its label.
    SIZE ItemSize() const;
    // The item's frame inside its icon rectangle, as wide as the thumbnail with its border.
    RECT FrameRect(const RECT& icon) const;
    // The frame less the room of the text lines under the picture.
    RECT ImageRect(const RECT& frame) const;
    // The top of the first text line; each further one is `LineStep` lower.
    int FirstLineTop(const RECT& image) const { return image.bottom - border / 2 - 4; }
    int LineStep() const { return lineHeight - 4; }
    // The label under the frame in the item's label rectangle.
    RECT LabelRect(const RECT& label, const RECT& frame) const;
    // The item's bounds with the label band's extra lines.
    RECT PaintBounds(const RECT& bounds) const;
    // A window this low shows its items in one scrolling row.
    bool SingleRow(int clientHeight) const { return clientHeight * 2 < ItemSize().cy * 3; }
    // The icons a frame carries for the answer (`marksHidden`: no mark box).
    int StateIcons(const RECT& frame, const ThumbItemInfo& info, bool marksHidden, ThumbStateIcon out[3]) const;
};

// Where a picture of `width` x `height` is drawn in the image rectangle: shrunk to the thumbnail
// size keeping its aspect (never enlarged), centred.
RECT ThumbPictureRect(const RECT& image, int width, int height, int thumbWidth, int thumbHeight);
// The size line: the kilobytes rounded up with the user's digit grouping, a space and `kilobytes`.
std::wstring ThumbSizeLine(uint32_t bytes, const std::wstring& kilobytes);
