// The viewer frame's rules that need no window: the develop groups it keeps in the registry, the
// items changed while it showed them, its category commands, its timers, and what a key or a
// resize does. The frame (ViewerUI) applies them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Develop/DevelopSettingsDocument.h"

// ---- Develop-setting groups ("DevelopSettingsFlags") ----

// The selection and its mask are the develop settings documents' (DevelopGroupSelection,
// PackDevelopGroups, UnpackDevelopGroups); the viewer keeps the mask in the registry.

inline constexpr const wchar_t* kDevelopSettingsFlagsValue = L"DevelopSettingsFlags";
// Read under the application key; a missing or unreadable value reads as 0 (every group cleared).
DevelopGroupSelection ReadDevelopGroups(const wchar_t* keyPath);
bool WriteDevelopGroups(const wchar_t* keyPath, const DevelopGroupSelection& groups);

// ---- Items changed while the viewer showed them ----

class CChangedItems {
public:
    // Into the savable table when an encoder writes the item's format, else the unsavable one;
    // an item either table holds already is not added again. False when nothing was added.
    bool RecordChangedItem(const DirEntryRefCountPtr& item, bool savable);
    CDirRefTable& Savable() { return m_changedSavableItems; }
    CDirRefTable& Unsavable() { return m_changedUnsavableItems; }
    bool Empty() const { return m_changedSavableItems.GetCount() == 0 && m_changedUnsavableItems.GetCount() == 0; }

private:
    CDirRefTable m_changedUnsavableItems, m_changedSavableItems;
};

// ---- Category commands ----

inline constexpr int kFirstCategoryCommand = 8000;
inline constexpr int kLastCategoryCommand = 9500;
inline constexpr int kCategoryCommandAssign = 9501, kCategoryCommandRemove = 9502;
inline bool IsCategoryCommand(int command) {
    return command >= kFirstCategoryCommand && command <= kLastCategoryCommand;
}

// ---- Timers of the frame window ----

enum ViewerTimer : int {
    kTimerAutoAdvance = 100,      // one step of the automatic advance ("ViewerSSFlipDelay")
    kTimerHidePointer = 102,      // full screen: hides the pointer over the image
    kTimerStartDecode = 103,      // starts the image view's deferred decode
    kTimerStatusDate = 104,       // fills the status bar's date pane
    kTimerCategoryAccel = 105,    // rebuilds the category accelerators
    kTimerMaximising = 106,       // clears the maximising flag
    kTimerSurveyZoom = 68547,     // shows the zoom percent in the survey pane
    kTimerReapplyFullScreen = 68550,
};
struct ViewerTimerRow {
    int id;
    int periodMs;  // -1: an option gives it
};
inline constexpr ViewerTimerRow kViewerTimers[] = {
    {kTimerAutoAdvance, -1},   {kTimerHidePointer, 1000}, {kTimerStartDecode, 0},    {kTimerStatusDate, 300},
    {kTimerCategoryAccel, 200}, {kTimerMaximising, 300},  {kTimerSurveyZoom, 100},   {kTimerReapplyFullScreen, 100},
};
// The fixed period of a timer; nullopt for an id that is not the frame's or takes its period
// from an option.
std::optional<int> TimerPeriod(int id);

// Timer 103: the image view's decode slices from "DecodeThreadInitialQuanta", "...PaintQuanta"
// and "...StepQuanta" (milliseconds: the first slice, each slice after a paint, the target of one
// call). A value below 1 (a damaged setting) takes its default, 20, 10 and 10.
struct ViewDecodePacing {
    int firstSliceMs = 20, paintSliceMs = 10, stepTargetMs = 10;
    bool operator==(const ViewDecodePacing&) const = default;
};
ViewDecodePacing DecodePacingFromQuanta(int initial, int paint, int step);

// Timer 105: a burst of requests yields one rebuild when the timer first fires and, when more
// came meanwhile, exactly one more a period later.
class CAccelRebuildLimiter {
public:
    // A request; true when the caller must start the timer now.
    bool Request();
    // The timer fired (the caller has stopped it and rebuilt); true when it must start it again.
    bool Fired();
    bool IsArmed() const { return m_bAccelTimerArmed; }
    bool IsPending() const { return m_bAccelUpdatePending; }

private:
    bool m_bAccelTimerArmed = false, m_bAccelUpdatePending = false;
};

// ---- Keys ----

// Escape leaves full screen there, else returns to the manage mode.
inline constexpr int kCommandLeaveFullScreen = 2326, kCommandManageMode = 2240, kCommandFullScreen = 2242;
inline int EscapeCommand(bool fullScreen) { return fullScreen ? kCommandLeaveFullScreen : kCommandManageMode; }

// What PreTranslateMessage does with a message, decided from the frame's state.
struct PreTranslateState {
    bool editMode = false;
    bool frameAndEditViewVisible = false;
    bool focusInEditViewChild = false;  // a field of a tool, for example
    bool modalDialogOpen = false;        // m_bModalDialogOpen
    bool frameVisible = false;
    bool hasImageView = false;
    bool multiPageWithPageViewFocus = false;
    bool focusInPropertiesPage = false;
    bool ctrlOrAlt = false;
    bool applicationModal = false;       // a modal object of the application is active
    bool focusInMenuBarOrPageView = false;
};
struct PreTranslate {
    bool passOn = false;            // untranslated at once: the focused window gets the key
    bool editManagerFirst = false;  // edit mode: a key down goes to the edit manager first
    bool translateAccelerators = false;  // the frame's accelerator table applies
    bool operator==(const PreTranslate&) const = default;
};
// Without passOn, the docking frame's own handling comes last.
PreTranslate DecidePreTranslate(const PreTranslateState& state);

// ---- Resizing ----

enum class SizeKind { restored, minimised, maximised };
struct ResizeState {
    SizeKind size = SizeKind::restored;
    bool editMode = false;
    bool plugInViewShowsItem = false;
    bool autoAdvanceRunning = false;
    int zoomMode = 0;  // "ViewerZoomMode"
    bool zoomLocked = false;
    bool visible = true;
    bool hasCaption = true;
};
struct ResizeSteps {
    bool relayoutEditMode = false;
    bool showPlugInView = false;   // and nothing after it
    bool stopAutoAdvance = false;  // kill timer 100
    bool refit = false;
    bool reapplyFullScreen = false;
    std::optional<bool> showSizeGrip;  // unset: the grip stays as it is
};
ResizeSteps DecideResize(const ResizeState& state);
// Fit modes are those whose two low bits are not both 0.
inline bool IsFitMode(int zoomMode) { return (zoomMode & 3) != 0; }
