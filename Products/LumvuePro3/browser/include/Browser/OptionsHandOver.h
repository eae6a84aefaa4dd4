// What the browser frame does after the options dialog closes: the change-flag word and the
// dialog's two reports become an ordered list of the frame's steps. Pure, so that every flag's effect is checked without a dialog or a window.
#pragma once

#include <cstdint>
#include <vector>

// The change bits the frame acts on (the dialog's pages set them).
inline constexpr uint32_t kOptionsChangedTray = 0x40;               // tray window, fatal-signal handler, colours
inline constexpr uint32_t kOptionsChangedView = 0x400;              // view settings
inline constexpr uint32_t kOptionsChangedThumbnailSettings = 0x1000;
inline constexpr uint32_t kOptionsChangedFileList = kOptionsChangedThumbnailSettings;  // the file list page's bit, its filters too
inline constexpr uint32_t kOptionsChangedViewSettings = 0x2000;     // the file list's view settings
inline constexpr uint32_t kOptionsChangedListing = 0x400000;        // the listing must be made again
inline constexpr uint32_t kOptionsChangedThumbnailSize = 0x800000;
inline constexpr uint32_t kOptionsChangedColumns = 0x2000000;       // added by the frame for a columns change
// Any of these, or a listing stopped for the dialog, makes the frame refresh at the end.
inline constexpr uint32_t kOptionsRefreshingFlags = 0x8 | 0x40 | 0x100 | 0x800 | 0x2000 | 0x100000 | 0x1000000;

enum class OptionsStep {
    kRecalcLayout,
    kRefreshTray,              // the tray window and the fatal-signal handler from the options
    kViewSettingsRefresh,
    kThumbnailSizeToCache,
    kRefetchThumbnails,        // the list shows pictures: refreshed, its thumbnails fetched again
    kRefreshCommand,           // the frame's refresh command (2143) over the shown folders
    kResetDrawing,             // the list draws anew and the view filter takes the filter flag
    kRebuildColumns,
    kNotifyColumns,            // the observers hear of the columns (the flags plus 0x2000000)
    kRefreshView,
    kNewListing,               // browse work cancelled, the list emptied and listed again
    kRedoColours,
    kSaveAll,
    kFrameRefresh,             // the frame's own refresh: a stopped listing starts again
};

struct OptionsDialogReport {
    bool ok = false;
    uint32_t flags = 0;
    bool columnsChanged = false;
    bool rebuildThumbnails = false;
};

// The steps after the dialog. `listingStopped`: a listing or scan was stopped when it opened;
// `pictureStyle`: the list shows thumbnails, tiles or thumbnails-plus.
std::vector<OptionsStep> OptionsDialogSteps(const OptionsDialogReport& report, bool listingStopped, bool pictureStyle);

// Whether the list style shows pictures a thumbnail size changes: thumbnails (0), tiles (4) and
// thumbnails-plus (5).
bool IsPictureStyle(int flStyle);
