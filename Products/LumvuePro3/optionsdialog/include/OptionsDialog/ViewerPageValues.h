// What the two viewer pages of the options dialog decide without a window: the viewer page's
// switches and its three button choices, and the viewer window page's zoom, automatic fitting and
// background. Every read and write holds its option group's lock for that one value: the viewer's
// threads read the same groups.
#pragma once

#include <array>
#include <string>

#include "OptionsDialog/FileListPageValues.h"

class COptions;

// ---- The viewer page.

enum ViewerPageBox : int {
    kViewerAlwaysOnTop,
    kViewerFullScreenMode,
    kViewerBlankCursor,
    kViewerExitAfterDelete,
    kViewerViewAll,
    kViewerShowFullPath,
    kViewerShowPlaceHolder,
    kViewerSSReadAhead,
    kViewerSSCacheBehind,
    kUseSnapvu,
    kViewerSharpen,  // exchanged with a box that is never shown
    kViewerPageBoxCount
};

struct ViewerPageBoxRow {
    OptionValueAccess access;
    int control;
    int restoreValue;
};
const std::array<ViewerPageBoxRow, kViewerPageBoxCount>& ViewerPageBoxRows();

enum ViewerPageChoice : int { kViewingResampleLevel, kViewerStartupMode, kViewerDropTargetMode, kViewerPageChoiceCount };

// A value shown as buttons of one choice: button i stands for values[i]. A value no button stands
// for leaves every button clear.
struct ViewerChoiceRow {
    OptionValueAccess access;
    int buttonCount;
    std::array<int, 3> controls;
    std::array<int, 3> values;
    int restoreValue;
};
const std::array<ViewerChoiceRow, kViewerPageChoiceCount>& ViewerChoiceRows();

// The button of `row` that shows `value`; 0 when none does.
int ChoiceButtonFor(const ViewerChoiceRow& row, int value);
// The value the buttons give: the last checked button in the row's order wins, none checked gives 0.
template <class IsChecked>
int ChoiceValueFrom(const ViewerChoiceRow& row, IsChecked isChecked) {
    for (int i = row.buttonCount - 1; i >= 0; --i)
        if (isChecked(row.controls[size_t(i)])) return row.values[size_t(i)];
    return 0;
}

class CViewerPageValues {
public:
    void Load(COptions& options);
    // Writes each box and then each choice that differs from its loaded copy; whether any was.
    bool Save(COptions& options);
    // Boxes and choices to the restore-defaults column; writes nothing.
    void RestoreDefaults();

    int& operator[](int box) { return m_boxes[size_t(box)]; }
    // The current value of a choice (the window sets it from its buttons before saving).
    int& Choice(int choice) { return m_choices[size_t(choice)]; }
    int LoadedChoice(int choice) const { return m_loadedChoices[size_t(choice)]; }

private:
    std::array<int, kViewerPageBoxCount> m_boxes{};
    std::array<int, kViewerPageBoxCount> m_loadedBoxes{};
    std::array<int, kViewerPageChoiceCount> m_choices{};
    std::array<int, kViewerPageChoiceCount> m_loadedChoices{};
};

// ---- The viewer window page.

// The entries of the automatic fitting list: which of shrink and zoom each turns on.
enum ViewerAutoFitEntry : int { kAutoFitNone = -1, kAutoFitShrinkOnly = 0, kAutoFitZoomOnly = 1, kAutoFitBoth = 2 };
// The entry that shows a stored shrink and zoom; kAutoFitNone with neither on.
int AutoFitEntryFor(int shrink, int zoom);
// The zoom modes that fit the picture to the window are the ones that use automatic fitting.
inline bool IsAutoFitUsed(int zoomMode) { return zoomMode >= 1 && zoomMode <= 3; }

enum ViewerBackgroundStyle : int { kBackgroundDefault = 0, kBackgroundColour = 1, kBackgroundImage = 2 };

class CViewerWndPageValues {
public:
    void Load(COptions& options);
    // Writes each changed value in the order style, colour, zoom mode, shrink, sticky zoom, zoom,
    // then the image path when it differs case-sensitively; whether any was written.
    bool Save(COptions& options);
    // Shrink only, zoom mode 3, no sticky zoom, black, the default style; the image path stays.
    void RestoreDefaults();
    // Picking an entry of the automatic fitting list.
    void ChooseAutoFit(int entry);

    int shrink = 0, zoom = 0, zoomMode = 0, stickyZoom = 0, style = 0, colour = 0;
    std::wstring image;

    int LoadedStyle() const { return m_loaded.style; }
    const std::wstring& LoadedImage() const { return m_loadedImage; }

private:
    struct Loaded {
        int shrink = 0, zoom = 0, zoomMode = 0, stickyZoom = 0, style = 0, colour = 0;
    } m_loaded;
    std::wstring m_loadedImage;
};
