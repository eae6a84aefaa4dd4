// The view filter's selection as it lies in the registry between runs: the values directly in
// the application key, their names, types and byte layouts fixed (other versions read them).
// This record only moves bytes: the filter turns its folders, categories and ranges into it
// before writing and back after reading. Everything read is outside input: each value is read
// only as far as it goes, whatever its count says, and never makes the reader hold more than
// the value's own bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RegistryKey;

struct ViewFilterStore {
    // A date range as two FILETIME tick counts (0: no time).
    struct DateRange {
        uint64_t start = 0;
        uint64_t end = 0;
        friend bool operator==(const DateRange&, const DateRange&) = default;
    };

    uint32_t mode = 1;  // "ViewFilterMode"
    uint32_t toc = 0;   // "TOCInUse"
    uint32_t browsingType = 0;
    // Catalog ids of catalogued-disc folders (0: the root of all catalogued discs).
    std::vector<int64_t> discFolders;
    // Full paths of folders inside archives; a path holding "|" cannot be joined and is left
    // out on writing (counted in skippedArchivePaths).
    std::vector<std::wstring> archiveFolders;
    // The item-id lists of the other folders, each with its two-byte terminator.
    std::vector<std::vector<uint8_t>> folderLists;
    std::vector<int64_t> categories;
    std::vector<int32_t> ratings;
    // The metadata value records (CMetadataTreeProvider::WriteSelection's bytes).
    std::vector<uint8_t> metadata;
    std::vector<DateRange> dateRanges;

    // What the counts of the read values promised (the restore's fall-backs look at them).
    uint32_t promisedFolders = 0;
    bool allCountsZero = true;
    size_t skippedArchivePaths = 0;

    // `selection` false reads and writes only the mode and "TOCInUse" (the browser option
    // "StartInLastDir" off); on writing the older selection values then stay as they are.
    static ViewFilterStore Read(const RegistryKey& key, bool selection);
    void Write(RegistryKey& key, bool selection);

    // The value names.
    static constexpr const wchar_t* kMode = L"ViewFilterMode";
    static constexpr const wchar_t* kTOC = L"TOCInUse";
    static constexpr const wchar_t* kBrowsingType = L"CatBrowsingType";
    static constexpr const wchar_t* kDiscCount = L"ViewFilterSavedNorrithFolderCount";
    static constexpr const wchar_t* kDiscs = L"ViewFilterSavedNorrithFolder";
    static constexpr const wchar_t* kArchiveCount = L"ViewFilterSavedArchiveFolderCount";
    static constexpr const wchar_t* kArchives = L"ViewFilterSavedArchiveFolder";
    static constexpr const wchar_t* kFolderCount = L"ViewFilterSavedFolderCount";
    static constexpr const wchar_t* kFolderSize = L"ViewFilterSavedFolderPIDLArraySize";
    static constexpr const wchar_t* kFolders = L"ViewFilterSavedFolder";
    static constexpr const wchar_t* kCatCount = L"ViewFilterSavedCatCount";
    static constexpr const wchar_t* kCats = L"ViewFilterSavedCat";
    static constexpr const wchar_t* kRatingCount = L"ViewFilterSavedRatingsCount";
    static constexpr const wchar_t* kRatings = L"ViewFilterSavedRatings";
    static constexpr const wchar_t* kMetadataSize = L"ViewFilterSavedMetadataSize";
    static constexpr const wchar_t* kMetadata = L"ViewFilterSavedMetadata";
    static constexpr const wchar_t* kRangeCount = L"ViewFilterSavedCalDateRangesCount";
    static constexpr const wchar_t* kRanges = L"ViewFilterSavedCalDateRanges";
};
