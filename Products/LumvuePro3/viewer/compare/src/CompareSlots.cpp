/*
 * Keeps the slots' items and computes their steps, zooms and linked positions. The stepping
 * methods all go through Walk, which asks IsShownElsewhere to pass over items on display in other
 * shown slots. ItemsForLayout plans a new arrangement on a copy and returns it, leaving the object
 * unchanged until the caller stores the items. The free functions convert between client and image
 * points; storing a position in one slot and restoring it in another links their views.
 */
#include "Compare/CompareSlots.h"

#include <algorithm>

// Lowering the count does not clear the items of the slots beyond it; they merely stop counting as
// shown.
void CompareSlots::SetShownCount(int count) { m_shown = std::clamp(count, 0, kCompareSlotCount); }

void CompareSlots::SetSlotItem(int slot, int item) {
    if (slot >= 0 && slot < kCompareSlotCount) m_items[size_t(slot)] = item;
}

int CompareSlots::GetSlotItem(int slot) const {
    return slot >= 0 && slot < kCompareSlotCount ? m_items[size_t(slot)] : -1;
}

int CompareSlots::GetActiveSlot() const { return m_active >= 0 && m_active < m_shown ? m_active : -1; }

bool CompareSlots::IsShownElsewhere(int slot, int item) const {
    for (int other = 0; other < m_shown; ++other)
        if (other != slot && m_items[size_t(other)] == item) return true;
    return false;
}

// The search starts one step past `from` and does not wrap round. A `from` of -1 going forward
// therefore begins at item 0, and `itemCount` going backward begins at the last item. With slots 0
// and 1 on items 1 and 2 of 5, slot 0 steps forward to 3.
int CompareSlots::Walk(int slot, int from, int itemCount, int direction) const {
    for (int item = from + direction; item >= 0 && item < itemCount; item += direction)
        if (!IsShownElsewhere(slot, item)) return item;
    return -1;
}

int CompareSlots::NextFreeItem(int slot, int itemCount) const { return Walk(slot, GetSlotItem(slot), itemCount, 1); }

int CompareSlots::PreviousFreeItem(int slot, int itemCount) const {
    // An empty slot steps back from the end of the list; starting at -1 would find nothing.
    const int from = GetSlotItem(slot) < 0 ? itemCount : GetSlotItem(slot);
    return Walk(slot, from, itemCount, -1);
}

int CompareSlots::ItemForEmptySlot(int slot, int itemCount) const {
    const int from = GetSlotItem(slot > 0 ? slot - 1 : 0);
    const int next = Walk(slot, from, itemCount, 1);
    if (next >= 0) return next;
    return Walk(slot, from < 0 ? itemCount : from, itemCount, -1);
}

std::array<int, kCompareSlotCount> CompareSlots::ItemsForLayout(int count, int itemCount) const {
    count = std::clamp(count, 1, kCompareSlotCount);
    CompareSlots after = *this;
    const int active = GetActiveSlot();
    // Slot 0 must take the active item before the loop below clears the slots from `count` on.
    if (count == 1 && active > 0 && GetSlotItem(active) >= 0) after.m_items[0] = GetSlotItem(active);
    for (int slot = count; slot < kCompareSlotCount; ++slot) after.m_items[size_t(slot)] = -1;
    // The new count must be set before filling, so that IsShownElsewhere sees every slot of the
    // new layout. Going from items 0 and 1 to four slots with 6 items then fills in 2 and 3,
    // without duplicates.
    after.SetShownCount(count);
    // In slot order: each slot fills after the one before it.
    for (int slot = 0; slot < count; ++slot)
        if (after.m_items[size_t(slot)] < 0) after.m_items[size_t(slot)] = after.ItemForEmptySlot(slot, itemCount);
    return after.m_items;
}

// The results are factors, not percentages: a client width of 808 and an image width of 1600 give
// 0.5.
SlotFits ComputeSlotFits(int clientWidth, int clientHeight, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return {};
    SlotFits fits;
    fits.width = double(clientWidth - 8) / imageWidth;
    fits.height = double(clientHeight - 8) / imageHeight;
    fits.both = std::min(fits.width, fits.height);
    return fits;
}

double ChooseSlotZoom(int zoomMode, bool explicitZoom, double remembered, const SlotFits& fits) {
    if (explicitZoom) return remembered;
    switch (zoomMode) {
    case 0: return 1.0;
    case 1: return fits.width;
    case 2: return fits.height;
    case 3: return fits.both;
    default: return remembered;
    }
}

IntPoint ClientToImage(IntPoint client, IntPoint scroll, double zoom) {
    // Guards the division below; a zoom of zero or less yields the point (0, 0).
    if (zoom <= 0.0) return {};
    return {int((client.x + scroll.x) / zoom), int((client.y + scroll.y) / zoom)};
}

IntPoint ImageToClient(IntPoint image, IntPoint scroll, double zoom) {
    return {int(zoom * image.x - scroll.x), int(zoom * image.y - scroll.y)};
}

RelativePosition StoreRelativePosition(IntPoint clientSize, IntPoint scroll, double zoom, IntPoint imageSize) {
    if (imageSize.x <= 0 || imageSize.y <= 0) return {};
    const IntPoint centre = ClientToImage({clientSize.x / 2, clientSize.y / 2}, scroll, zoom);
    return {double(centre.x) / imageSize.x, double(centre.y) / imageSize.y};
}

// The result is an offset to add to the current scroll. For position 0.5 of a 1000-wide image at
// zoom 2, scroll 300 and client width 400, the point lies at client 700, so dx is 500; scroll 800
// then centres it.
IntPoint RestoreRelativePosition(const RelativePosition& position, IntPoint clientSize, IntPoint scroll, double zoom,
                                 IntPoint imageSize) {
    const IntPoint point{int(position.x * imageSize.x), int(position.y * imageSize.y)};
    const IntPoint client = ImageToClient(point, scroll, zoom);
    return {client.x - clientSize.x / 2, client.y - clientSize.y / 2};
}
