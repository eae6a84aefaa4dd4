// What the selective browsing pane shows of a combined selection: three groups (folders,
// categories, dates) of entries, each entry a copy of its part of the selection with the text and
// icon it is drawn with. Pure: the tree window mirrors it, and no entry points into the view
// filter's tables once a notification is over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrowserTrees/MetadataTreeProvider.h"
#include "Data/Category.h"
#include "Data/DateRange.h"
#include "Data/DirRefTable.h"

// The kinds of the pane's items. 0 to 2 are the group headers, 7, 9 and 13 the subgroups of the
// categories group; the others are entries.
enum SelectiveBrowsingKind : int32_t {
    kSBFoldersHeader = 0,
    kSBCategoriesHeader = 1,
    kSBDatesHeader = 2,
    kSBFolder = 3,
    kSBImageWell = 4,      // browsing type bit 1
    kSBEmbedPending = 5,   // bit 0x20
    kSBUncategorized = 6,  // bit 2
    kSBRatings = 7,
    kSBRating = 8,
    kSBCategories = 9,
    kSBCategory = 10,
    kSBDateRange = 11,
    kSBTagged = 12,        // bit 8
    kSBMetadata = 13,
    kSBMetadataValue = 14,
};

struct SelectiveBrowsingEntry {
    int32_t kind = kSBFolder;
    std::wstring text;
    int32_t icon = -1;        // resource icon id; a folder's system icon index; -1 none
    bool unresolved = false;  // a shortcut whose target is gone: shown by its own name, no icon
    DirEntryRefCountPtr folder;
    int32_t rating = 0;
    CCategory category;
    CMetadataTreeProvider::ValueNodePtr value;  // a copy of the node, never the filter's
    CCalendarDateRange range;
    std::vector<SelectiveBrowsingEntry> children;  // of a subgroup
};

class SelectiveBrowsingModel {
public:
    using ValueTable = CMetadataTreeProvider::ValueTable;
    // The display name and icon of a listed folder, through its shortcut's target; none when the
    // target cannot be resolved.
    struct FolderLook {
        std::wstring name;
        int32_t icon = -1;
    };
    using FolderLookup = std::function<std::optional<FolderLook>(const DirEntryRefCountPtr&)>;
    // The look of real folders: CDirEntry's display name and small system icon.
    static std::optional<FolderLook> LookOfFolder(const DirEntryRefCountPtr& folder);

    // The view filter's mode word: which groups are active (folders 1, categories 2, dates 4).
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    bool IsGroupActive(int32_t header) const;
    void SetMatchAll(bool on) { m_matchAll = on; }

    void SetFolders(const CDirRefTable& folders, const FolderLookup& look = LookOfFolder);
    void SetCategories(int32_t browsingType, const std::vector<CCategory>& categories,
                       const std::vector<int32_t>& ratings, const ValueTable& values);
    void SetDateRanges(const std::vector<CCalendarDateRange>& ranges, bool twentyFourHours);
    // Removes the matching category and metadata entries; a subgroup left empty goes too.
    void RemoveCategories(const std::vector<CCategory>& categories);
    void RemoveMetadataValues(const ValueTable& values);

    // The entries under header 0, 1 or 2 (subgroups with their children).
    const std::vector<SelectiveBrowsingEntry>& Entries(int32_t header) const { return m_groups[Clamp(header)]; }
    // The header's lines: its title ("%s [%d]"), then string 810 when its mode is inactive.
    std::vector<std::wstring> HeaderLines(int32_t header) const;
    // The subgroup's lines (one for a single entry, two for more).
    std::vector<std::wstring> SubgroupLines(const SelectiveBrowsingEntry& subgroup) const;
    // The filter part an entry belongs to is inactive (its group's mode is off).
    bool IsEntryActive(int32_t kind) const;
    // The header an entry kind sits under.
    static int32_t HeaderOf(int32_t kind);
    // The tip of a header (kind 0 to 2, `entry` null) or an entry: what it is and what a click
    // does; at most kTipLength characters.
    static constexpr size_t kTipLength = 519;
    static std::wstring TipOf(int32_t kind, const SelectiveBrowsingEntry* entry);
    // The number of entries the header counts (the categories group counts its leaves).
    int32_t CountOf(int32_t header) const;

private:
    static int32_t Clamp(int32_t header) { return header < 0 || header > 2 ? 0 : header; }

    std::vector<SelectiveBrowsingEntry> m_groups[3];
    int32_t m_mode = 0;
    bool m_matchAll = false;
    int32_t m_ratingCount = 0, m_categoryCount = 0;
};

// A range as the pane writes it (the caption bar's rules: whole years, months, days or hours).
std::wstring SelectiveBrowsingDateText(const CCalendarDateRange& range, bool twentyFourHours);
