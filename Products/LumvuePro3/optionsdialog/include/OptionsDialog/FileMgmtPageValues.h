// What the file management page of the options dialog decides without a window: its seven
// switches and the collision action (each read and written under its group's lock for that one
// value), the rename separator's rule and how it is stored.
#pragma once

#include <string>

#include "OptionsDialog/SwitchPageValues.h"

class COptions;

// In the order a save writes them; "SaveOriginals" goes last, after the separator.
enum FileMgmtPageValue : int {
    kFileMgmtConfirmDirectoryDelete,  // 3215
    kFileMgmtConfirmReadOnly,         // 3217
    kFileMgmtConfirmDelete,           // 3216
    kFileMgmtUseRecycleBin,           // 3220
    kFileMgmtCollideAction,           // 3221, the index of the chosen radio button
    kFileMgmtClickToRename,           // 3218
    kFileMgmtCopyPreserveDBInfo,      // 10540
    kFileMgmtSaveOriginals,           // 21480
    kFileMgmtPageValueCount
};

const std::array<SwitchPageRow, kFileMgmtPageValueCount>& FileMgmtPageRows();

// A separator the renamer may put between the parts of a new name: one character that is no
// letter or digit and none of \ / : * ? " < > |. An empty text is refused.
bool IsRenameSeparatorAccepted(const std::wstring& text);

class CFileMgmtPageValues : public CSwitchPageValues<kFileMgmtPageValueCount> {
public:
    CFileMgmtPageValues() : CSwitchPageValues(FileMgmtPageRows()) {}

    // The switches as CSwitchPageValues::Load, and the stored separator as a 16-bit character.
    void LoadAll(COptions& options);
    // The stored separator (0 when the group holds none).
    wchar_t LoadedSeparator() const { return m_separator; }

    // Writes each changed switch, then the separator `text` shows when it differs (without case)
    // from the loaded one, as the 16-bit code of its first character (0 for an empty text), then
    // "SaveOriginals". How many values were written.
    int SaveAll(COptions& options, const std::wstring& text);

private:
    wchar_t m_separator = 0;
};
