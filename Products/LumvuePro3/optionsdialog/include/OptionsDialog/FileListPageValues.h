// What the file list page and the filters dialog decide without a window: the values each edits,
// where each lives, how each is loaded and which are written back. Every read and write holds its
// option group's lock for that one access only: the file list's worker threads read the same
// groups.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class COptions;

// One integer value of an option group, reached through the options container.
struct OptionValueAccess {
    const char* name;  // the registry value's name
    int (*read)(COptions& options);
    void (*write)(COptions& options, int value);
};

// ---- The filters dialog: which kinds of items the main file list shows.

enum FilterValue : int {
    kFilterImageFiles,
    kFilterMediaFiles,
    kFilterArchiveFiles,
    kFilterFolders,
    kFilterHiddenFiles,
    kFilterThmFiles,
    kFilterXmpFiles,
    kFilterAllFiles,
    kFilterValueCount
};

// The eight values in the order OK reads and writes them, each with its control.
struct FilterValueRow {
    OptionValueAccess access;
    int control;
};
const std::array<FilterValueRow, kFilterValueCount>& FilterValueRows();

using FilterStates = std::array<int, kFilterValueCount>;

// Each value read under the lock, one at a time.
FilterStates ReadFilterStates(COptions& options);
// Writes each state of `shown` that differs from `loaded`, in the rows' order; returns how many
// were written. ShowAllFiles is compared as the radio button holds it (1 or 0).
int WriteChangedFilters(COptions& options, const FilterStates& loaded, const FilterStates& shown);
// The four kind boxes (image, media, archive, folder) are enabled only while not all files show.
inline bool AreFilterKindsEnabled(bool allFilesChecked) { return !allFilesChecked; }
inline bool IsFilterKind(int value) { return value <= kFilterFolders; }

// ---- The file list page.

enum FileListPageValue : int {
    kGroupArchives,
    kHighlightStyle,
    kAutoSelectNewFiles,
    kShowThumbOnFolder,
    kRememberFolderSort,
    kUseEmbeddedThumbnails,
    kGenerateHighQualityThumb,
    kShowShellContextAsDefault,
    kShowInfoTips,
    kShowPopupsWithShift,
    kHotTracking,
    kUseAnimations,
    kAutoHideInfoTips,
    kShowTextInfoTips,
    kShowTipThumbs,
    kFileListPageValueCount
};

// The fifteen values in the order the page saves them, each with its control and the value
// restore-defaults gives it.
struct FileListPageRow {
    OptionValueAccess access;
    int control;
    int restoreValue;
};
const std::array<FileListPageRow, kFileListPageValueCount>& FileListPageRows();

// The page's members: the current value of each (the controls exchange it) and the value loaded.
class CFileListPageValues {
public:
    using Values = std::array<int, kFileListPageValueCount>;

    // Reads every value into both copies.
    void Load(COptions& options);
    // Writes each current value that differs from its loaded copy, in the rows' order; returns
    // whether any was written. A written "GenerateHighQualityThumb" is handed to `highQuality`
    // once the group's lock is released.
    bool Save(COptions& options, const std::function<void(bool)>& highQuality);
    // Current values to the restore-defaults column; writes nothing.
    void RestoreDefaults();
    // The page's change bits: 0x1000, with 0x80000 once "UseEmbeddedThumbnails" was written.
    uint32_t ChangeBits() const;

    int& operator[](int value) { return m_current[value]; }
    int Loaded(int value) const { return m_loaded[value]; }
    bool EmbeddedThumbnailsWritten() const { return m_embeddedWritten; }

private:
    Values m_current{};
    Values m_loaded{};
    bool m_embeddedWritten = false;
};
