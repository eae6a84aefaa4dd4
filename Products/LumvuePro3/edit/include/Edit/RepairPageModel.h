// What the repair tool page keeps and computes without a window: its brush choice, nib width and
// feathering, the widths it hands the viewer's drawing-tool settings, the drawing tool a choice
// names, and its "HealingBrush" settings text.
#pragma once

#include <string>

inline constexpr int kRepairNibMin = 1, kRepairNibMax = 100, kRepairNibDefault = 20;
inline constexpr int kRepairFeatherMin = 0, kRepairFeatherMax = 100, kRepairFeatherDefault = 20;

struct RepairBrushChoices {
    int healing = 1;                          // 1 the heal brush, 0 the clone brush
    int nibWidth = kRepairNibDefault;         // pixels
    int feathering = kRepairFeatherDefault;   // percent of the nib width
    bool operator==(const RepairBrushChoices&) const = default;
};

// The brush width and feather width (pixels) the brushes paint with: the feather is the
// feathering's share of the nib, truncated.
struct RepairBrushWidths {
    int brush = 0, feather = 0;
    bool operator==(const RepairBrushWidths&) const = default;
};
RepairBrushWidths RepairBrushWidthsOf(const RepairBrushChoices& choices);

// The drawing tool of a choice: the heal brush (24) or the clone brush (19).
int RepairDrawingToolOf(const RepairBrushChoices& choices);

// "Healing", "NibWidth" and "FeatheringRadius", in that order.
std::wstring WriteRepairSettings(const RepairBrushChoices& choices);
// A missing value reads as 0, and each is held to its control's range (a nib of 0 is 1); false,
// and `choices` untouched, for a text that is no command list.
bool ReadRepairSettings(const std::wstring& text, RepairBrushChoices& choices);
