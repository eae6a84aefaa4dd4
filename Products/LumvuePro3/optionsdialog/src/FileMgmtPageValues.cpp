#include "OptionsDialog/FileMgmtPageValues.h"

#include <cwctype>

#include "GroupValue.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

template <int CFileOperationOptions::*Member>
constexpr OptionValueAccess FileOp(const char* name) {
    return {name, &ReadValue<CFileOperationOptions, &COptions::GetFileOperationOptions, Member>,
            &WriteValue<CFileOperationOptions, &COptions::GetFileOperationOptions, Member>};
}

const std::array<SwitchPageRow, kFileMgmtPageValueCount> kRows = {{
    {FileOp<&CFileOperationOptions::m_confirmDirectoryDelete>("ConfirmDirectoryDelete"), 3215, 1},
    {FileOp<&CFileOperationOptions::m_confirmReadOnly>("ConfirmReadOnly"), 3217, 1},
    {FileOp<&CFileOperationOptions::m_confirmDelete>("ConfirmDelete"), 3216, 1},
    {FileOp<&CFileOperationOptions::m_useRecycleBin>("UseRecycleBin"), 3220, 1},
    {{"MoveCopyCollideAction", &ReadValue<CMoveCopyOptions, &COptions::GetMoveCopyOptions, &CMoveCopyOptions::m_collideAction>,
      &WriteValue<CMoveCopyOptions, &COptions::GetMoveCopyOptions, &CMoveCopyOptions::m_collideAction>},
     3221,
     0},
    {{"ClickToRename", &ReadValue<CFileListOptions, &COptions::GetFileListOptions, &CFileListOptions::m_clickToRename>,
      &WriteValue<CFileListOptions, &COptions::GetFileListOptions, &CFileListOptions::m_clickToRename>},
     3218,
     1},
    {FileOp<&CFileOperationOptions::m_copyPreserveDBInfo>("CopyPreserveDBInfo"), 10540, 1},
    {FileOp<&CFileOperationOptions::m_saveOriginals>("SaveOriginals"), 21480, 1},
}};

wchar_t Lower(wchar_t c) { return wchar_t(std::towlower(wint_t(c))); }

}  // namespace

const std::array<SwitchPageRow, kFileMgmtPageValueCount>& FileMgmtPageRows() { return kRows; }

bool IsRenameSeparatorAccepted(const std::wstring& text) {
    if (text.empty()) return false;
    const wchar_t c = text[0];
    if (std::iswalnum(wint_t(c))) return false;
    return std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos;
}

void CFileMgmtPageValues::LoadAll(COptions& options) {
    Load(options);
    OptionsPtr<CFileOperationOptions> group = options.GetFileOperationOptions();
    auto lock = group.Lock();
    m_separator = lock.Get() ? wchar_t(uint16_t(lock->m_renameSeparator)) : 0;
}

int CFileMgmtPageValues::SaveAll(COptions& options, const std::wstring& text) {
    int written = 0;
    const Values& current = Current();
    const Values& loaded = Loaded();
    auto writeRow = [&](int i) {
        if (current[size_t(i)] == loaded[size_t(i)]) return;
        RowsOf()[size_t(i)].access.write(options, current[size_t(i)]);
        ++written;
    };
    for (int i = 0; i < kFileMgmtSaveOriginals; ++i) writeRow(i);
    const wchar_t typed = text.empty() ? 0 : text[0];
    if (Lower(typed) != Lower(m_separator)) {
        OptionsPtr<CFileOperationOptions> group = options.GetFileOperationOptions();
        auto lock = group.Lock();
        if (lock.Get()) lock->m_renameSeparator = wchar_t(uint16_t(typed));
        ++written;
    }
    writeRow(kFileMgmtSaveOriginals);
    return written;
}
