// The stored image basket: "Image Basket\Files" below the application key holds "ImgCount"
// (REG_DWORD) and one REG_MULTI_SZ value per item, named by its position ("0", "1", ...), with
// the path's UTF-16 units and no terminating nulls. The rules of the basket's order that need no
// window live here too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Observer.h"
#include "Registry/Registry.h"

namespace image_basket {

inline constexpr const wchar_t* kBasketKey = L"Image Basket";
inline constexpr const wchar_t* kFilesKey = L"Files";
inline constexpr const wchar_t* kCountValue = L"ImgCount";

// The stored paths in order. False (and nothing read) when "Image Basket" is missing or
// "ImgCount" is no REG_DWORD. A value is read whole up to PATH_MAX characters, with or without
// its terminating nulls; a missing, empty or longer value is skipped.
bool LoadPaths(HKEY root, const std::wstring& applicationKey, std::vector<std::wstring>& paths);

// Replaces the stored basket by `paths`: the old values go and the new ones are written in one
// write batch that is cancelled when any write fails, so the stored basket is either the old one
// or the new one in full. False when it was not written.
bool SavePaths(HKEY root, const std::wstring& applicationKey, const std::vector<std::wstring>& paths);

// Moves the entries at `selected` (ascending, distinct, valid) so that they stand, in their
// order, before what was at `index` (0..size) among the others. Answers the index of the first
// moved entry.
template <class T>
int MoveToIndex(std::vector<T>& items, const std::vector<int>& selected, int index) {
    std::vector<T> taken;
    taken.reserve(selected.size());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it < index) --index;
        taken.insert(taken.begin(), std::move(items[size_t(*it)]));
        items.erase(items.begin() + *it);
    }
    index = std::clamp(index, 0, int(items.size()));
    items.insert(items.begin() + index, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    return index;
}

// Where a drag at a point inserts: `hit(dx, dy)` answers the item under the point moved by
// (dx, dy), -1 for none, and `pastMiddle(item)` whether the point lies past the item's middle.
// No item at the point, half a spacing right or half a spacing up: the end (`count`).
template <class Hit, class Past>
int InsertionIndex(int count, int spacingX, int spacingY, Hit hit, Past pastMiddle) {
    int item = hit(0, 0);
    if (item < 0) item = hit(spacingX / 2, 0);
    if (item < 0) item = hit(0, -spacingY / 2);
    if (item < 0) return count;
    return item + (pastMiddle(item) ? 1 : 0);
}

// The selection after some entries went elsewhere: `selected` the selected rows ascending,
// `deleted(row)` whether the row's item is among the deleted, `focus` the focused row (-1 none).
struct AfterDeletion {
    std::vector<int> surviving;  // rows of the selected items that stay, as they were numbered
    int focusTarget = -1;        // row (old numbering) to focus among the surviving; -1 none
    int fallbackRow = 0;         // with nothing surviving: row min(this, count - 1) is selected
};
template <class Deleted>
AfterDeletion SelectionAfterDeletion(const std::vector<int>& selected, int focus, Deleted deleted) {
    AfterDeletion out;
    out.focusTarget = focus;
    int f = std::max(focus, 0);
    for (int row : selected) {
        if (deleted(row)) {
            // A deleted focus passes to the last survivor above it.
            if (row == focus) out.focusTarget = out.surviving.empty() ? -1 : out.surviving.back();
            if (row < focus) f = std::max(0, f - 1);
        } else {
            out.surviving.push_back(row);
            if (out.focusTarget < 0) out.focusTarget = row;
        }
    }
    out.fallbackRow = f;
    return out;
}

// What the basket keeps of a notification for its own thread, on whatever thread it comes: a
// copy of kinds 14 and 15, a plain kind 36 when the options' mask has 0x40, 0x400 or 0x2000,
// else nothing. `answer` is the notification's answer (1 for kinds 14 and 15).
std::unique_ptr<UpdateType> CopyForLater(const UpdateType& update, int32_t* answer);

}  // namespace image_basket
