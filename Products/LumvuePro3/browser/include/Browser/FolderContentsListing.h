// The folder contents listing: what a file list shows, written as a plain-text table with one
// column per details column and one row per item (folders in brackets), under a title line and a
// summary of counts and sizes. The table is built here; the frame's command shows the progress and
// opens the file (BrowserUI/GenerateFileList.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Texts of the listing.
inline constexpr unsigned kListingProgressTitle = 944;
inline constexpr unsigned kListingMeasuringText = 945;
inline constexpr unsigned kListingWritingText = 946;
inline constexpr unsigned kListingTitleText = 947;   // "Contents of"
inline constexpr unsigned kListingAtText = 948;      // "at"
inline constexpr unsigned kListingOnText = 949;      // "on"
inline constexpr unsigned kListingFilesText = 950;
inline constexpr unsigned kListingFoldersText = 951;
inline constexpr unsigned kListingBytesText = 952;
inline constexpr unsigned kListingErrorCaption = 953;
inline constexpr unsigned kListingBasketText = 1011;  // the folder text of the image basket's listing

inline constexpr const wchar_t* kListingFileName = L"Folder-Contents.txt";

// One entry of a row source.
struct ListedItem {
    // An item that stands in several groups carries one identifier and is listed once; -1 is
    // left out.
    int64_t id = -1;
    bool folder = false;
    uint64_t size = 0;
};

// What the listing reads: the groups of a file list and their items, in their order.
class IListingSource {
public:
    virtual ~IListingSource() = default;
    virtual int GroupCount() = 0;
    virtual int GroupItemCount(int group) = 0;
    virtual ListedItem Item(int group, int index) = 0;
    // Column 0 is the item's display name (the table brackets folders); any other column is the
    // text of the item's value of the column's field, empty when it has none.
    virtual std::wstring CellText(int group, int index, int column) = 0;
};

// The texts of the title and summary lines, loaded and formatted by the caller.
struct ListingTexts {
    std::wstring title, at, on;     // strings 947, 948, 949
    std::wstring folder;            // what the list shows (1011 for the basket)
    std::wstring time, date;        // now, in the local short forms
    std::wstring files, folders, bytes;  // strings 950, 951, 952
};

class FolderContentsTable {
public:
    // Cells are measured up to this many characters; a longer cell is written whole.
    static constexpr int kMaxMeasuredWidth = 80;
    // The separator's hyphens per column at most.
    static constexpr int kMaxSeparatorWidth = 255;
    // The progress is told, and may cancel, every this many items.
    static constexpr int kProgressStep = 10;

    // `progress(done, total)` returns false once the user has cancelled.
    using Progress = std::function<bool(int done, int total)>;

    // One column per title (the column's field name), in the list's order.
    FolderContentsTable(IListingSource& source, std::vector<std::wstring> columnTitles);

    // Each column as wide as its title and its cells (each counted up to 80 characters); false
    // when cancelled.
    bool MeasureColumns(const Progress& progress);
    const std::vector<int>& Widths() const { return widths_; }

    int FileCount() const { return itemCount_ - folderCount_; }
    int FolderCount() const { return folderCount_; }
    uint64_t TotalSize() const { return totalSize_; }

    void WriteHeader(const ListingTexts& texts, std::wstring& out) const;
    void WriteSummary(const ListingTexts& texts, std::wstring& out) const;
    void WriteColumnTitles(std::wstring& out) const;
    void WriteSeparator(std::wstring& out) const;
    // False when cancelled (`out` then holds the rows written so far).
    bool WriteRows(std::wstring& out, const Progress& progress);

    // Measures and writes the whole table; nothing when cancelled.
    std::optional<std::wstring> Generate(const ListingTexts& texts, const Progress& progress);

private:
    struct Entry {
        int group, index;
    };
    std::wstring Cell(const Entry& entry, int column);
    void AppendPadded(std::wstring& out, const std::wstring& text, int width) const;

    IListingSource& source_;
    std::vector<std::wstring> titles_;
    std::vector<int> widths_;
    std::vector<Entry> entries_;  // each item once, in the groups' order
    int itemCount_ = 0, folderCount_ = 0;
    uint64_t totalSize_ = 0;
};

// The file's bytes: UTF-16 little-endian with a byte-order mark.
std::vector<uint8_t> EncodeListing(const std::wstring& text);

// Writes the listing as `folder`/Folder-Contents.txt, replacing an older one only with a complete
// file; the path, or nothing with the reason in `error`.
std::optional<std::filesystem::path> SaveListing(const std::filesystem::path& folder, const std::wstring& text,
                                                 std::error_code& error);
