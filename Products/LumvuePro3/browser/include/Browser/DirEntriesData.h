// What a drag of file items hands out, without a window: the effects the items allow, the path
// each format gives per item, and whether the items lie in one folder. The data object of the
// windows (DataUI/DropTarget.h) serves its formats from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"

class DirEntriesData {
public:
    DirEntriesData() = default;

    // Keeps a copy of the handles; false for an empty table. Narrows the effects: move goes
    // when the folder that holds an item refuses to move it, copy when it refuses to copy it.
    bool SetEntries(const CDirRefTable& items);
    // The same with the effects already known (the items were asked just before).
    bool SetEntries(const CDirRefTable& items, uint32_t effects);
    uint32_t GetAllowedEffects() const { return m_effects; }
    // Whether the items lie in one folder (worked out when asked).
    bool InOneFolder() const;
    bool SetCustomSortValue(uint32_t token) {
        m_customSortToken = token;
        return true;
    }
    uint32_t GetCustomSortValue() const { return m_customSortToken; }
    void SetInShellDragLoop(uint32_t value) { m_inDragLoop = value; }
    uint32_t GetInShellDragLoop() const { return m_inDragLoop; }
    const CDirRefTable& GetEntries() const { return m_items; }

    // The formats this object answers, the clipboard's extra ones included when `clipboard`.
    std::vector<std::string> Formats(bool clipboard) const;
    // The paths the file-list formats carry (uri-list, "LumvueDragDropFormat",
    // "Lumvue FilesToCategory Format"); nothing for another format, for no items, and when an
    // item has no hand-out path (a path on disk).
    std::optional<std::vector<std::wstring>> PathsFor(const std::string& format) const;
    // The bytes of a format (the file lists in their layouts, the token's 4 bytes; with `cut`
    // for the clipboard's "Preferred DropEffect" and gnome list); nothing as PathsFor says.
    std::optional<std::vector<uint8_t>> DataFor(const std::string& format, bool cut = false) const;

private:
    CDirRefTable m_items;
    uint32_t m_effects = 7;  // copy | move | link
    uint32_t m_inDragLoop = 1;
    uint32_t m_customSortToken = 0;
};
