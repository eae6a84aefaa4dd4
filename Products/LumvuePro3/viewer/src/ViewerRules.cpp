/*
 * Collects small rules of the viewer that mostly turn a state into a decision: which develop
 * groups are stored, which items count as changed, how often accelerators are rebuilt, and how
 * messages and size changes are handled. The decision functions work only on the struct passed in
 * and return steps for the caller to carry out. The limiter and the changed-item lists keep state
 * between calls.
 */
#include "Viewer/ViewerRules.h"

#include "Foundation/RegistryKey.h"

DevelopGroupSelection ReadDevelopGroups(const wchar_t* keyPath) {
    RegistryKey key;
    DWORD value = 0;
    // A missing key or value is read as 0, so the caller gets the unpacked form of 0 and no sign
    // of failure.
    if (key.OpenReadKey(HKEY_CURRENT_USER, keyPath) != ERROR_SUCCESS || key.QueryDWORDValue(kDevelopSettingsFlagsValue, value) != ERROR_SUCCESS)
        value = 0;
    return UnpackDevelopGroups(value);
}

bool WriteDevelopGroups(const wchar_t* keyPath, const DevelopGroupSelection& groups) {
    RegistryKey key;
    return key.Open(HKEY_CURRENT_USER, keyPath) == ERROR_SUCCESS &&
           key.SetDWORD(kDevelopSettingsFlagsValue, PackDevelopGroups(groups)) == ERROR_SUCCESS;
}

bool CChangedItems::RecordChangedItem(const DirEntryRefCountPtr& item, bool savable) {
    if (!item) return false;
    // Both lists are searched, so an item stays in the list it entered first even if savable
    // differs the next time.
    for (CDirRefTable* table : {&m_changedSavableItems, &m_changedUnsavableItems})
        for (int i = 0; i < table->GetCount(); ++i)
            if (table->GetAt(i) == item) return false;
    (savable ? m_changedSavableItems : m_changedUnsavableItems).Add(item);
    return true;
}

std::optional<int> TimerPeriod(int id) {
    // A row with a negative period gives the same empty result as an unknown id.
    for (const ViewerTimerRow& row : kViewerTimers)
        if (row.id == id) return row.periodMs < 0 ? std::nullopt : std::optional<int>(row.periodMs);
    return std::nullopt;
}

// True tells the caller to act now and start the timer. Three quick requests return true, false,
// false; the first Fired then returns true for the two merged ones, and the next returns false and
// disarms.
bool CAccelRebuildLimiter::Request() {
    if (m_bAccelUpdatePending) return false;
    if (m_bAccelTimerArmed) {
        m_bAccelUpdatePending = true;
        return false;
    }
    m_bAccelTimerArmed = true;
    return true;
}

bool CAccelRebuildLimiter::Fired() {
    if (m_bAccelUpdatePending) {
        m_bAccelUpdatePending = false;
        // The armed flag stays set, so the timer has to keep running after a true result.
        return true;
    }
    m_bAccelTimerArmed = false;
    return false;
}

PreTranslate DecidePreTranslate(const PreTranslateState& s) {
    PreTranslate d;
    if (s.editMode) {
        if (s.frameAndEditViewVisible && s.focusInEditViewChild) {
            d.passOn = true;
            return d;
        }
        d.editManagerFirst = true;
    }
    // With a modal dialog open, accelerators stay off, but the edit manager still comes first in
    // edit mode.
    if (s.modalDialogOpen) return d;
    if (s.frameVisible && s.hasImageView) {
        if (s.multiPageWithPageViewFocus || (s.focusInPropertiesPage && !s.ctrlOrAlt)) {
            d.passOn = true;
            // Takes back the choice made above for edit mode, because the message is passed on
            // untouched.
            d.editManagerFirst = false;
            return d;
        }
        d.translateAccelerators = !s.applicationModal && !s.focusInMenuBarOrPageView;
    }
    return d;
}

ResizeSteps DecideResize(const ResizeState& s) {
    ResizeSteps steps;
    const bool minimised = s.size == SizeKind::minimised;
    steps.relayoutEditMode = !minimised && s.editMode;
    // While a plug-in shows the item, the remaining steps keep their defaults; only the edit mode
    // layout chosen above is kept.
    if (s.plugInViewShowsItem) {
        steps.showPlugInView = true;
        return steps;
    }
    if (minimised && s.autoAdvanceRunning)
        steps.stopAutoAdvance = true;
    else if (IsFitMode(s.zoomMode) && !s.zoomLocked)
        steps.refit = true;
    steps.reapplyFullScreen = !s.editMode && s.visible && !s.hasCaption && s.size == SizeKind::maximised;
    steps.showSizeGrip = s.size != SizeKind::maximised;
    return steps;
}

ViewDecodePacing DecodePacingFromQuanta(int initial, int paint, int step) {
    // Each value falls back by itself: 0, 20, -5 gives the default first slice, a paint slice of
    // 20 and the default step.
    const ViewDecodePacing defaults;
    return {initial >= 1 ? initial : defaults.firstSliceMs, paint >= 1 ? paint : defaults.paintSliceMs,
            step >= 1 ? step : defaults.stepTargetMs};
}
