// The rules of the fast viewer's tool bars and status bar that need no window: grey button images,
// the button records and what each becomes in the bar, the buttons' widths, and where the status
// bar's grip, panes and separators go.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

namespace glimvex {

// One record of a tool bar's button table, fields in the table's order.
struct ToolBarButton {
    uint32_t style;     // kButtonSeparator makes a separator
    uint32_t state;     // kButtonEnabled, kButtonIndeterminate after DisableButton
    uint32_t command;   // the WM_COMMAND id the button sends
    uint32_t flags;     // kButtonHasImage, kButtonHasText, kButtonLabel
    uint32_t stringId;  // the text, with kButtonHasText
};

inline constexpr uint32_t kButtonSeparator = 0x01, kButtonAutoSize = 0x10, kButtonShowText = 0x40;
inline constexpr uint32_t kButtonChecked = 0x01, kButtonPressed = 0x02, kButtonEnabled = 0x04,
                          kButtonIndeterminate = 0x10;
inline constexpr uint32_t kButtonHasImage = 0x0001, kButtonHasText = 0x0002, kButtonLabel = 0x8000;
// The image index of a button without one.
inline constexpr int kNoImage = -2;
inline constexpr int kButtonImageSize = 24;

// What a record becomes in the bar.
struct ToolBarItem {
    bool separator = false;
    int image = kNoImage;     // index into the image lists
    uint32_t command = 0;
    uint32_t state = 0;       // labels are added disabled
    uint32_t style = 0;
    uint32_t itemData = 0;    // the flags in the high word, the image (0xFFFF: none) in the low word
    std::wstring text;
};

// The bar's buttons in table order. The image counter advances for every button that is not a
// separator, so the n-th such button owns the n-th image of the strip whether or not earlier
// ones show theirs. Texts come from `loadString` (at most 259 characters are kept).
std::vector<ToolBarItem> BuildToolBarItems(std::span<const ToolBarButton> table,
                                           const std::function<std::wstring(uint32_t)>& loadString);
// The image index of a button's item data (-1: none) and whether it is a label.
inline int ItemImageIndex(uint32_t itemData) { return int16_t(itemData & 0xFFFF); }
inline bool ItemIsLabel(uint32_t itemData) { return (itemData & 0x80000000u) != 0; }
// A button without an image gets the wide horizontal padding (text-only bars).
bool NeedsTextPadding(std::span<const ToolBarButton> table);
inline constexpr int kDefaultPaddingX = 7, kTextPaddingX = 15, kSeparatorWidth = 8;
// The width of a button with `hasImage` and a shown text `textWidth` pixels wide (0: none).
int ToolBarButtonWidth(bool hasImage, int textWidth, int paddingX);

// Turns a 24- or 32-bit picture grey (0.30 R + 0.59 G + 0.11 B, truncated) except for its magenta
// pixels; the fourth byte of 32-bit pixels is left alone. 1 when it changed the picture; another
// depth, or no pixels, leaves it as it is and answers 0.
int MakeGrayBitmap(CDIB* bitmap);

// The status bar's drawing plan.
struct StatusPane {
    RECT text{};               // where the pane's text goes
    bool separator = false;    // two lines: dark at darkX, light at darkX + 1
    int darkX = 0;
};
struct StatusLayout {
    bool grip = false;         // the three grip lines at the client's bottom right
    std::vector<StatusPane> panes;
};
inline constexpr int kStatusPaneCount = 7;
// `textWidths[i]`: the width of pane i's text. Without `parentSized` (maximised or minimised)
// the grip is drawn and takes 10 pixels at the right.
StatusLayout LayoutStatusBar(const RECT& client, int paneCount, std::span<const int> textWidths, bool parentSized);

}  // namespace glimvex
