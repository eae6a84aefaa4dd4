#include "OptionsDialog/DetailsPageValues.h"

#include "GroupValue.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {

template <int CFileListOptions::*Member>
constexpr OptionValueAccess FileList(const char* name) {
    return {name, &ReadValue<CFileListOptions, &COptions::GetFileListOptions, Member>,
            &WriteValue<CFileListOptions, &COptions::GetFileListOptions, Member>};
}

const std::array<SwitchPageRow, kDetailsPageValueCount> kRows = {{
    {FileList<&CFileListOptions::m_fullRowSelect>("FullRowSelect"), 3219, 1},
    {FileList<&CFileListOptions::m_showGrid>("ShowGrid"), 3284, 0},
    {FileList<&CFileListOptions::m_columnAutoWidth>("ColumnAutoWidth"), 3222, 0},
    {FileList<&CFileListOptions::m_highlightSortColumn>("HighlightSortColumn"), 3224, 1},
}};

}  // namespace

const std::array<SwitchPageRow, kDetailsPageValueCount>& DetailsPageRows() { return kRows; }
