// What the folder page of the options dialog decides without a window: its five switches (four
// of the folder tree group, one of the browser group), each read and written under its group's
// lock for that one value, and the values restore-defaults gives them.
#pragma once

#include <array>

#include "OptionsDialog/SwitchPageValues.h"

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
const std::array<SwitchPageRow, kFolderPageValueCount>& FolderPageRows();

class CFolderPageValues : public CSwitchPageValues<kFolderPageValueCount> {
public:
    CFolderPageValues() : CSwitchPageValues(FolderPageRows()) {}
};
