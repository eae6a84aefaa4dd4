// What the folder page of the options dialog decides without a window: its five switches (four
// of the folder tree group, one of the browser group), each read and written under its group's
// lock for that one value, and the values restore-defaults gives them.
#pragma once

#include <array>

#include "OptionsDialog/FileListPageValues.h"

class COptions;

enum FolderPageValue : int {
    kFolderEasySelect,
    kFolderEasySelectTooltip,
    kFolderConfirmMove,
    kFolderShowArchives,
    kFolderExcludedOverlay,
    kFolderPageValueCount
};

// The five values in the order the page loads and saves them, each with its check box and the
// value restore-defaults gives it.
struct FolderPageRow {
    OptionValueAccess access;
    int control;
    int restoreValue;
};
const std::array<FolderPageRow, kFolderPageValueCount>& FolderPageRows();

class CFolderPageValues {
public:
    using Values = std::array<int, kFolderPageValueCount>;

    // Reads every value into both copies.
    void Load(COptions& options);
    // Writes each value that differs from its loaded copy; how many were written.
    int Save(COptions& options);
    // The restore-defaults column; writes nothing.
    void RestoreDefaults();

    int& operator[](int value) { return m_current[size_t(value)]; }
    const Values& Current() const { return m_current; }
    const Values& Loaded() const { return m_loaded; }

private:
    Values m_current{}, m_loaded{};
};
