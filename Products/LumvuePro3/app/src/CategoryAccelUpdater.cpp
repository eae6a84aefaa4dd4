/*
 * Remembers the category keys last fetched, so that they can be told from the user's own and taken
 * out of the table again.
 */
#include "LumvueApp/CategoryAccelUpdater.h"

#include <algorithm>

#include "Browser/IBrowser.h"

CCategoryAccelUpdater::CCategoryAccelUpdater(IBrowser* frame, CategoryKeys keys) : m_frame(frame), m_keys(std::move(keys)) {
    if (m_keys) m_current = m_keys();
}

void CCategoryAccelUpdater::AddKeys(std::vector<ShortcutEntry>& table) const {
    for (const ShortcutEntry& key : m_current) {
        // Flags and key decide here, whatever the command; RemoveKeys compares whole entries.
        std::erase_if(table, [&key](const ShortcutEntry& e) { return e.flags == key.flags && e.key == key.key; });
        table.push_back(key);
    }
}

void CCategoryAccelUpdater::RemoveKeys(std::vector<ShortcutEntry>& table) const {
    std::erase_if(table, [this](const ShortcutEntry& e) {
        return std::find(m_current.begin(), m_current.end(), e) != m_current.end();
    });
}

void CCategoryAccelUpdater::Rebuild() {
    std::vector<ShortcutEntry> table;
    if (const std::vector<ShortcutEntry>* keys = m_frame->GetAccelTable()) table = *keys;
    // Must precede the refresh of m_current: afterwards the old keys could no longer be recognised
    // and would stay.
    RemoveKeys(table);
    m_current = m_keys ? m_keys() : std::vector<ShortcutEntry>();
    m_frame->RebuildAccelerators(table);
}
