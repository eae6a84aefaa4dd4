// Keeps the category tree's hot keys (commands from 8000 up) in a frame's key table: they are
// added to every table the frame builds, taken out of what the frame saves as the user's keys,
// and renewed when the categories change.
#pragma once

#include <functional>
#include <vector>

#include "Chrome/ToolBarModel.h"

class IBrowser;

class CCategoryAccelUpdater {
public:
    // The category keys as the category tree has them now; none without a tree.
    using CategoryKeys = std::function<std::vector<ShortcutEntry>()>;
    CCategoryAccelUpdater(IBrowser* frame, CategoryKeys keys);

    // Adds the category keys to `table`; a key of the table that one of them takes goes.
    void AddKeys(std::vector<ShortcutEntry>& table) const;
    // Takes the category keys out of `table`.
    void RemoveKeys(std::vector<ShortcutEntry>& table) const;
    // Renews the keys: the frame's table without the old ones, then the frame rebuilds it (and
    // adds the new ones through AddKeys).
    void Rebuild();

private:
    IBrowser* m_frame;
    CategoryKeys m_keys;
    std::vector<ShortcutEntry> m_current;  // the category keys in the frame's table
};
