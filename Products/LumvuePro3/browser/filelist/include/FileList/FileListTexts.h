// The texts a file list shows per item: the values of the metadata fields that the user chose
// for the columns, the lines under a thumbnail, the lines beside a tile and the info tip; and
// which metadata a listing must load for the view's style. Every option is read under its
// handle's lock, one value at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "FileList/ScanMetadataNeeds.h"
#include "Options/FileListOptions.h"
#include "Options/OptionsPtr.h"
#include "Options/ThumbnailOptions.h"

class CMetadataHandler;

class FileListTexts {
public:
    // Shown for a value of a kind-2 field (kept by the catalog) of an item kept out of the catalog.
    static constexpr int kNotAvailableTextID = 860;
    // Appended to the info-tip line of the file size.
    static constexpr int kFileSizeNoteTextID = 1583;
    static constexpr int32_t kFileSizeTag = 8;
    // The date taken (the EXIF date and time of capture).
    static constexpr int32_t kDateTakenTag = 76;
    // Longest info-tip line before it is cut with "...".
    static constexpr size_t kInfoTipLineLimit = 120;

    FileListTexts(OptionsPtr<CFileListOptions> options, const CMetadataHandler* handler)
        : m_options(std::move(options)), m_handler(handler) {}

    // Whether the item lies in a folder kept out of the catalog; tests put their own.
    std::function<bool(const DirEntryRefCountPtr&)> isExcluded;

    // The item's value of the field as text; false (and `out` unchanged) for an empty handle or
    // when the item has no value.
    BOOL GetFieldText(const DirEntryRefCountPtr& item, int32_t tag, std::wstring& out) const;

    int GetColumnCount() const;
    BOOL GetColumnTag(int column, int32_t* tag) const;
    // False without reading the item when the column is outside the table.
    BOOL GetColumnText(const DirEntryRefCountPtr& item, int column, std::wstring& out) const;

    int GetThumbsModeItemCount() const;
    int GetThumbsModeLineCount() const;
    int GetTilesModeItemCount() const;
    // The lines of entry i; 0 outside the table.
    int GetThumbsModeItem(int i) const;
    int GetTilesModeItem(int i) const;
    BOOL GetThumbsModeItemText(const DirEntryRefCountPtr& item, int i, std::wstring& out) const;
    BOOL GetTilesModeItemText(const DirEntryRefCountPtr& item, int i, std::wstring& out) const;

    // Appends the item's info tip to `text`, which the whole tip may fill up to size - 5
    // characters: lines of at most 120 characters plus "...", one per entry, separated by
    // "\n"; the line that does not fit is cut with "..." and ends the tip. Nothing is added
    // when `text` is already over the limit.
    void GetInfoTipText(const DirEntryRefCountPtr& item, std::wstring& text, int size) const;

    // The needs of a view of `style` (FLStyle); the info-tip table is asked in every style.
    void GetRequiredMetadata(int style, const OptionsPtr<CThumbnailOptions>& thumbnailOptions,
                             ScanMetadataNeeds* needs) const;

private:
    bool IsExcluded(const DirEntryRefCountPtr& item) const;

    OptionsPtr<CFileListOptions> m_options;
    const CMetadataHandler* m_handler;
};

// Fills the option tables the registry did not give from the metadata fields' flags: columns
// (0x1, in the fields' default positions, sorted by the name), tiles (0x8), thumbnail lines
// (0x10) and info tips (0x20), one line each. Each table under its own turn of the lock; an
// existing table is kept. True when the columns were made (the caller then sorts by the name).
bool FillDefaultFileListTables(const OptionsPtr<CFileListOptions>& options, const CMetadataHandler& handler);
