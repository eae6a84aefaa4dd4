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

const std::array<SwitchPageRow, kFolderPageValueCount> kRows = {{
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

const std::array<SwitchPageRow, kFolderPageValueCount>& FolderPageRows() { return kRows; }
