/*
 * Carries the settings of two viewer pages between the options and the pages. The first page is
 * driven by tables: each row holds a read and a write function for its option, and the loops in
 * Load, Save and RestoreDefaults pair rows with array slots by index. The second page keeps named
 * fields, with a snapshot of the numbers and another of the background image path. On both, Load
 * must come before Save, which writes only what differs from the snapshot, and restored defaults
 * reach the options through Save.
 */
#include "OptionsDialog/ViewerPageValues.h"

#include "GroupValue.h"
#include "Options/Options.h"

namespace {

// Fixes the member at compile time, so each table row gets its own pair of plain functions and the
// loops need not know which option they handle.
template <int CViewerOptions::*Member>
constexpr OptionValueAccess Viewer(const char* name) {
    return {name, &ReadValue<CViewerOptions, &COptions::GetViewerOptions, Member>,
            &WriteValue<CViewerOptions, &COptions::GetViewerOptions, Member>};
}

// The last number in a row is the value RestoreDefaults puts back. A new row also needs the box
// count raised.
const std::array<ViewerPageBoxRow, kViewerPageBoxCount> kBoxRows = {{
    {Viewer<&CViewerOptions::m_alwaysOnTop>("ViewerAlwaysOnTop"), 3170, 0},
    {Viewer<&CViewerOptions::m_fullScreenMode>("ViewerFullScreenMode"), 3171, 0},
    {Viewer<&CViewerOptions::m_blankCursor>("ViewerBlankCursor"), 3172, 1},
    {Viewer<&CViewerOptions::m_exitAfterDelete>("ViewerExitAfterDelete"), 3173, 0},
    {Viewer<&CViewerOptions::m_viewAll>("ViewerViewAll"), 3174, 1},
    {Viewer<&CViewerOptions::m_showFullPath>("ViewerShowFullPath"), 3175, 0},
    {Viewer<&CViewerOptions::m_showPlaceHolder>("ViewerShowPlaceHolder"), 3372, 1},
    {Viewer<&CViewerOptions::m_ssReadAhead>("ViewerSSReadAhead"), 3161, 1},
    {Viewer<&CViewerOptions::m_ssCacheBehind>("ViewerSSCacheBehind"), 3162, 1},
    {Viewer<&CViewerOptions::m_useSnapvu>("UseSnapvu"), 3373, 1},
    {Viewer<&CViewerOptions::m_sharpen>("ViewerSharpen"), 21993, 0},
}};

// Each row lists its button count, the control ids, the option value for each button and the
// default. Two-button rows fill the third place with 0. The resample level comes from the display
// options, the other two from the viewer options.
const std::array<ViewerChoiceRow, kViewerPageChoiceCount> kChoiceRows = {{
    {{"ViewingResampleLevel",
      &ReadValue<CDisplayOptions, &COptions::GetDisplayOptions, &CDisplayOptions::m_viewingResampleLevel>,
      &WriteValue<CDisplayOptions, &COptions::GetDisplayOptions, &CDisplayOptions::m_viewingResampleLevel>},
     3,
     {3163, 3164, 3272},
     {0, 1, 2},
     0},
    {Viewer<&CViewerOptions::m_startupMode>("ViewerStartupMode"), 2, {3167, 3165, 0}, {0, 1, 0}, 1},
    {Viewer<&CViewerOptions::m_dropTargetMode>("ViewerDropTargetMode"), 2, {3168, 3169, 0}, {1, 2, 0}, 2},
}};

}  // namespace

const std::array<ViewerPageBoxRow, kViewerPageBoxCount>& ViewerPageBoxRows() { return kBoxRows; }
const std::array<ViewerChoiceRow, kViewerPageChoiceCount>& ViewerChoiceRows() { return kChoiceRows; }

// Finds the button for a stored value: drop target mode 2 gives control 3169. A value that no
// button stands for gives 0, and the search stops at the button count, so the filler entries
// aren't compared.
int ChoiceButtonFor(const ViewerChoiceRow& row, int value) {
    for (int i = 0; i < row.buttonCount; ++i)
        if (row.values[size_t(i)] == value) return row.controls[size_t(i)];
    return 0;
}

void CViewerPageValues::Load(COptions& options) {
    for (int i = 0; i < kViewerPageBoxCount; ++i) m_boxes[size_t(i)] = kBoxRows[size_t(i)].access.read(options);
    for (int i = 0; i < kViewerPageChoiceCount; ++i) m_choices[size_t(i)] = kChoiceRows[size_t(i)].access.read(options);
    // Snapshots are taken after both loops, so a Save straight after Load writes nothing.
    m_loadedBoxes = m_boxes;
    m_loadedChoices = m_choices;
}

bool CViewerPageValues::Save(COptions& options) {
    bool written = false;
    for (int i = 0; i < kViewerPageBoxCount; ++i) {
        if (m_boxes[size_t(i)] == m_loadedBoxes[size_t(i)]) continue;
        kBoxRows[size_t(i)].access.write(options, m_boxes[size_t(i)]);
        written = true;
    }
    for (int i = 0; i < kViewerPageChoiceCount; ++i) {
        if (m_choices[size_t(i)] == m_loadedChoices[size_t(i)]) continue;
        kChoiceRows[size_t(i)].access.write(options, m_choices[size_t(i)]);
        written = true;
    }
    return written;
}

void CViewerPageValues::RestoreDefaults() {
    for (int i = 0; i < kViewerPageBoxCount; ++i) m_boxes[size_t(i)] = kBoxRows[size_t(i)].restoreValue;
    for (int i = 0; i < kViewerPageChoiceCount; ++i) m_choices[size_t(i)] = kChoiceRows[size_t(i)].restoreValue;
}

// Folds two switches into one list entry; any nonzero value counts as on. ChooseAutoFit goes the
// other way.
int AutoFitEntryFor(int shrink, int zoom) {
    if (shrink && zoom) return kAutoFitBoth;
    if (shrink) return kAutoFitShrinkOnly;
    if (zoom) return kAutoFitZoomOnly;
    return kAutoFitNone;
}

void CViewerWndPageValues::Load(COptions& options) {
    using V = CViewerOptions;
    using G = OptionsPtr<V> (COptions::*)();
    constexpr G get = &COptions::GetViewerOptions;
    shrink = ReadValue<V, get, &V::m_autoShrink>(options);
    zoom = ReadValue<V, get, &V::m_autoZoom>(options);
    zoomMode = ReadValue<V, get, &V::m_zoomMode>(options);
    stickyZoom = ReadValue<V, get, &V::m_stickyZoom>(options);
    {
        OptionsPtr<V> group = options.GetViewerOptions();
        auto lock = group.Lock();
        image = lock.Get() ? lock->m_backgroundImage : std::wstring();
    }
    colour = ReadValue<V, get, &V::m_backgroundColour>(options);
    style = ReadValue<V, get, &V::m_backgroundStyle>(options);
    // Filled by position and all plain numbers, so a changed order here or in the struct would
    // still compile and compare the wrong pairs.
    m_loaded = {shrink, zoom, zoomMode, stickyZoom, style, colour};
    m_loadedImage = image;
}

bool CViewerWndPageValues::Save(COptions& options) {
    using V = CViewerOptions;
    constexpr OptionsPtr<V> (COptions::*get)() = &COptions::GetViewerOptions;
    struct Step {
        int current, loaded;
        void (*write)(COptions&, int);
    };
    // Pairs each current value with its loaded one and its writer; changed values are written in
    // this order, with the image after them.
    const Step steps[] = {
        {style, m_loaded.style, &WriteValue<V, get, &V::m_backgroundStyle>},
        {colour, m_loaded.colour, &WriteValue<V, get, &V::m_backgroundColour>},
        {zoomMode, m_loaded.zoomMode, &WriteValue<V, get, &V::m_zoomMode>},
        {shrink, m_loaded.shrink, &WriteValue<V, get, &V::m_autoShrink>},
        {stickyZoom, m_loaded.stickyZoom, &WriteValue<V, get, &V::m_stickyZoom>},
        {zoom, m_loaded.zoom, &WriteValue<V, get, &V::m_autoZoom>},
    };
    bool written = false;
    for (const Step& step : steps) {
        if (step.current == step.loaded) continue;
        step.write(options, step.current);
        written = true;
    }
    if (image != m_loadedImage) {
        OptionsPtr<V> group = options.GetViewerOptions();
        auto lock = group.Lock();
        // Goes through the setter rather than assigning the member that Load reads.
        if (V* viewer = lock.Get()) viewer->SetViewerBackgroundImage(image);
        written = true;
    }
    return written;
}

// The background image isn't reset; the path the page holds stays as it is.
void CViewerWndPageValues::RestoreDefaults() {
    shrink = 1;
    zoom = 0;
    zoomMode = 3;
    stickyZoom = 0;
    colour = 0;
    style = kBackgroundDefault;
}

// Each switch is on unless the entry names the other one alone: shrink only gives 1 and 0, zoom
// only 0 and 1, both 1 and 1.
void CViewerWndPageValues::ChooseAutoFit(int entry) {
    shrink = entry != kAutoFitZoomOnly ? 1 : 0;
    zoom = entry != kAutoFitShrinkOnly ? 1 : 0;
}
