// Which item of the comparison window's file list each slot shows, which slot is active, how a
// slot steps to the next item nobody else shows, the zoom a stepped slot takes, and the linked
// position (the image point at the centre of a slot, as fractions of the image).
#pragma once

#include <array>

#include "Compare/ImageBarLayout.h"

class CompareSlots {
public:
    void SetShownCount(int count);
    int GetShownCount() const { return m_shown; }
    // Items are those of the window's list; -1 for none. Slots outside 0 to 3 are ignored.
    void SetSlotItem(int slot, int item);
    int GetSlotItem(int slot) const;
    void SetActiveSlot(int slot) { m_active = slot; }
    // -1 unless the active slot is one of those shown.
    int GetActiveSlot() const;

    // From the slot's item through a list of `itemCount` items, forward or backward: the first
    // item that no other shown slot displays, or -1.
    int NextFreeItem(int slot, int itemCount) const;
    int PreviousFreeItem(int slot, int itemCount) const;
    // The item an empty slot takes: the next free one after the item of the slot before it (slot
    // 0 starts from its own), else the previous free one; -1 when there is none.
    int ItemForEmptySlot(int slot, int itemCount) const;
    // Whether another shown slot than `slot` displays `item`.
    bool IsShownElsewhere(int slot, int item) const;
    // The items of the four slots once `count` (1 to 4) are shown: one slot takes the active
    // slot's item (slot 0 keeps its own when it is active, none is or the active one is empty);
    // more keep the first `count` slots' items. Then each empty slot below `count`, in order,
    // takes ItemForEmptySlot's item; the slots beyond `count` show none.
    std::array<int, kCompareSlotCount> ItemsForLayout(int count, int itemCount) const;

private:
    int Walk(int slot, int from, int itemCount, int direction) const;

    std::array<int, kCompareSlotCount> m_items{-1, -1, -1, -1};
    int m_shown = 0;
    int m_active = 0;
};

// The fits of a slot: (client - 8) over the image's size, each way, and the smaller of the two;
// all 0 without an image.
struct SlotFits {
    double width = 0.0, height = 0.0, both = 0.0;
};
SlotFits ComputeSlotFits(int clientWidth, int clientHeight, int imageWidth, int imageHeight);

// The zoom a stepped slot takes: the remembered one when the user chose a zoom, else by the
// window's zoom mode (0 actual size, 1 fit width, 2 fit height, 3 fit); any other mode keeps it.
double ChooseSlotZoom(int zoomMode, bool explicitZoom, double remembered, const SlotFits& fits);

struct IntPoint {
    int x = 0, y = 0;
    bool operator==(const IntPoint&) const = default;
};

// A slot's client point to the image point under it and back, at a scroll and zoom; truncated.
IntPoint ClientToImage(IntPoint client, IntPoint scroll, double zoom);
IntPoint ImageToClient(IntPoint image, IntPoint scroll, double zoom);

// The image point at the centre of a slot as fractions of the image.
struct RelativePosition {
    double x = 0.5, y = 0.5;
};
RelativePosition StoreRelativePosition(IntPoint clientSize, IntPoint scroll, double zoom, IntPoint imageSize);
// The scroll (dx, dy) that brings the stored point to the centre of the slot again.
IntPoint RestoreRelativePosition(const RelativePosition& position, IntPoint clientSize, IntPoint scroll, double zoom,
                                 IntPoint imageSize);
