/*
 * Keeps one table row per folder switch, with its reader, writer, check box and restore value, and
 * moves the five values through it. Load fills a current and a loaded copy, the page edits the
 * current one, and Save writes the entries where the two differ.
 */
#include "OptionsDialog/FolderPageValues.h"

#include "GroupValue.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

template <int CFolderTreeOptions::*Member>
constexpr OptionValueAccess Tree(const char* name) {
    return {name, &ReadValue<CFolderTreeOptions, &COptions::GetFolderTreeOptions, Member>,
            &WriteValue<CFolderTreeOptions, &COptions::GetFolderTreeOptions, Member>};
}

// Rows are found by position, so their order has to match FolderPageValue: the archives row is at
// index 3 because kFolderShowArchives is 3.
const std::array<FolderPageRow, kFolderPageValueCount> kRows = {{
    {Tree<&CFolderTreeOptions::m_showEasySelect>("ShowFolderTreeEasySelect"), 3304, 1},
    {Tree<&CFolderTreeOptions::m_easySelectTooltip>("EnableFolderTreeEasySelectTooltip"), 3455, 1},
    // Read as 0 when missing, restored as 1.
    {Tree<&CFolderTreeOptions::m_confirmMove>("FolderTreeConfirmMove"), 3210, 1},
    {{"ShowArchivesInTree", &ReadValue<CBrowserOptions, &COptions::GetBrowserOptions, &CBrowserOptions::m_showArchivesInTree>,
      &WriteValue<CBrowserOptions, &COptions::GetBrowserOptions, &CBrowserOptions::m_showArchivesInTree>},
     3209,
     0},
    {Tree<&CFolderTreeOptions::m_showExcludedOverlay>("FolderTreeShowExcludedOverlay"), 3213, 1},
}};

}  // namespace

const std::array<FolderPageRow, kFolderPageValueCount>& FolderPageRows() { return kRows; }

void CFolderPageValues::Load(COptions& options) {
    for (int i = 0; i < kFolderPageValueCount; ++i) m_current[size_t(i)] = kRows[size_t(i)].access.read(options);
    m_loaded = m_current;
}

// Loaded 1,1,0,0,1 against current 1,1,1,0,1 writes the confirm-move value alone and returns 1.
// The loaded copy stays as it was until the next Load.
int CFolderPageValues::Save(COptions& options) {
    int written = 0;
    for (int i = 0; i < kFolderPageValueCount; ++i) {
        if (m_current[size_t(i)] == m_loaded[size_t(i)]) continue;
        kRows[size_t(i)].access.write(options, m_current[size_t(i)]);
        ++written;
    }
    return written;
}

void CFolderPageValues::RestoreDefaults() {
    for (int i = 0; i < kFolderPageValueCount; ++i) m_current[size_t(i)] = kRows[size_t(i)].restoreValue;
}
