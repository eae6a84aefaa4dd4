// The frame's mode-bar table: what a press of each button does in each mode, and where the frame
// returns afterwards. Whether the editor is busy is the one fact the frame asks of its edit
// manager, so the frame's tests read the table with the fact given and the edit manager's tests
// with the fact as the manager answers it, idle or from inside a running filter.
#pragma once

#include "Viewer/ViewerModes.h"

struct ModeBarCase {
    bool edit, develop, busy;
    int button;
    ModeBarAction action;
    int returnMode;
};

inline constexpr ModeBarCase kModeBarCases[] = {
    {false, false, false, kModeManage, ModeBarAction::switchToManage, kModeView},
    {false, false, false, kModeView, ModeBarAction::nothing, kModeView},
    {false, false, false, kModeOnline, ModeBarAction::switchToOnline, kModeView},
    {true, false, false, kModeManage, ModeBarAction::leaveEdit, kModeManage},
    {true, true, false, kModeManage, ModeBarAction::endDevelop, kModeManage},
    {true, false, false, kModeView, ModeBarAction::leaveEdit, kModeView},
    {true, false, true, kModeView, ModeBarAction::nothing, kModeView},
    {true, true, true, kModeView, ModeBarAction::endDevelop, kModeView},
    {true, false, false, kModeOnline, ModeBarAction::leaveEdit, kModeOnline},
    {true, true, false, kModeEdit, ModeBarAction::nothing, kModeView},
};

// While leaving edit mode asks about the edits, no button acts, busy or not.
inline constexpr int kModeBarButtons[] = {kModeManage, kModeView, kModeEdit, kModeOnline};
