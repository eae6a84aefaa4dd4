/*
 * Builds the entries shown for a selective browsing selection and the texts around them. The Set
 * methods each rebuild one of three groups: folders, categories and dates. Folder and date entries
 * lie directly in their group, while ratings, categories and metadata values sit in subgroups of
 * the category group. The header and subgroup texts are derived on request from those entries, the
 * mode bits and the match setting, so the stored category and rating counts must follow each
 * change.
 */
#include "BrowserNavigation/SelectiveBrowsingModel.h"

#include <algorithm>

#include "BrowserNavigation/CaptionText.h"
#include "BrowserNavigation/CatalogRequest.h"
#include "Data/DirEntry.h"

namespace {

// Caption numbers for CaptionString. Singular and plural are separate captions, and the count
// decides between them.
constexpr uint32_t kFolder = 785, kFolders = 815, kCategoryWord = 795, kCategoryWords = 825, kDateRange = 787,
                   kDateRanges = 813, kInactive = 810, kAll = 811, kAny = 812, kCategory = 786, kCategories = 814,
                   kRating = 797, kRatings = 829, kUnrated = 1397, kImageWell = 1398, kUncategorized = 1399,
                   kTagged = 155, kEmbedPending = 21702, kMetadataValue = 12109, kMetadataValues = 12110;
// The entry icons.
constexpr int32_t kImageWellIcon = 353, kEmbedPendingIcon = 21834, kUncategorizedIcon = 354, kTaggedIcon = 10658,
                  kMetadataIcon = 21477, kUnratedIcon = 355, kFirstRatingIcon = 2115;

// Leaves are kept in the order of their texts, as the tree's sorted insertion would show them.
void SortByText(std::vector<SelectiveBrowsingEntry>& entries) {
    // The comparison goes by character code, so "Z" comes before "a". Being stable, the sort keeps
    // entries with equal texts in the order they were given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SelectiveBrowsingEntry& a, const SelectiveBrowsingEntry& b) { return a.text < b.text; });
}

SelectiveBrowsingEntry Leaf(int32_t kind, std::wstring text, int32_t icon) {
    SelectiveBrowsingEntry e;
    e.kind = kind;
    e.text = std::move(text);
    e.icon = icon;
    return e;
}

// The pointer leads into the group's own storage, so it must not be used after entries are added
// to or erased from the group.
std::vector<SelectiveBrowsingEntry>* SubgroupOf(std::vector<SelectiveBrowsingEntry>& group, int32_t kind) {
    for (SelectiveBrowsingEntry& e : group)
        if (e.kind == kind) return &e.children;
    return nullptr;
}

// CountOf takes an entry without children for a leaf, so an emptied subgroup left in place would
// be counted as one entry.
void DropEmptySubgroup(std::vector<SelectiveBrowsingEntry>& group, int32_t kind) {
    std::erase_if(group, [kind](const SelectiveBrowsingEntry& e) { return e.kind == kind && e.children.empty(); });
}

}  // namespace

// A shortcut shows its target's name but keeps its own icon. A lost target gives nullopt, which
// SetFolders turns into an unresolved entry.
std::optional<SelectiveBrowsingModel::FolderLook> SelectiveBrowsingModel::LookOfFolder(const DirEntryRefCountPtr& folder) {
    if (folder.IsNull()) return std::nullopt;
    DirEntryRefCountPtr shown = folder;
    if (folder->IsShortcut()) {
        shown = folder->ResolveShortcut();
        if (shown.IsNull()) return std::nullopt;
    }
    return FolderLook{shown->GetDisplayName(), folder->GetIconIndex(false)};
}

bool SelectiveBrowsingModel::IsGroupActive(int32_t header) const {
    // Indexed by header, so the order must stay folders, categories, dates.
    static constexpr int32_t kModes[3] = {kModeFolders, kModeCategories, kModeCalendar};
    return (m_mode & kModes[Clamp(header)]) != 0;
}

// Kinds that are neither folder nor date fall to the category group, so a new folder or date kind
// has to be named here.
int32_t SelectiveBrowsingModel::HeaderOf(int32_t kind) {
    if (kind == kSBFoldersHeader || kind == kSBFolder) return kSBFoldersHeader;
    if (kind == kSBDatesHeader || kind == kSBDateRange) return kSBDatesHeader;
    return kSBCategoriesHeader;
}

bool SelectiveBrowsingModel::IsEntryActive(int32_t kind) const { return IsGroupActive(HeaderOf(kind)); }

// Rebuilds the folder group. The lookup is passed in by the caller, so the model itself does not
// resolve shortcuts here. Null entries are skipped and do not appear in the count.
void SelectiveBrowsingModel::SetFolders(const CDirRefTable& folders, const FolderLookup& look) {
    std::vector<SelectiveBrowsingEntry>& group = m_groups[kSBFoldersHeader];
    group.clear();
    for (int i = 0; i < folders.GetCount(); ++i) {
        const DirEntryRefCountPtr folder = folders.GetAt(i);
        if (folder.IsNull()) continue;
        SelectiveBrowsingEntry e;
        e.kind = kSBFolder;
        e.folder = folder;  // the listed entry itself, not its target
        // A shortcut whose target is gone still belongs to the selection: it shows by its own
        // name, and the folders after it are shown as well.
        if (const std::optional<FolderLook> found = look(folder)) {
            e.text = found->name;
            e.icon = found->icon;
        } else {
            e.text = folder->GetName();
            e.unresolved = true;
        }
        group.push_back(std::move(e));
    }
    SortByText(group);
}

// Rebuilds the category group in a fixed order: the single flags, then ratings, categories and
// metadata values. Ratings and metadata values need both their browsing type bit and a non-empty
// list; categories need only the list.
void SelectiveBrowsingModel::SetCategories(int32_t browsingType, const std::vector<CCategory>& categories,
                                           const std::vector<int32_t>& ratings, const ValueTable& values) {
    std::vector<SelectiveBrowsingEntry>& group = m_groups[kSBCategoriesHeader];
    group.clear();
    // Reset first, because the branches below set the counts only when their subgroup is built.
    m_ratingCount = m_categoryCount = 0;
    if (browsingType & kBrowseImageWell) group.push_back(Leaf(kSBImageWell, CaptionString(kImageWell), kImageWellIcon));
    if (browsingType & kBrowseEmbedPending)
        group.push_back(Leaf(kSBEmbedPending, CaptionString(kEmbedPending), kEmbedPendingIcon));
    if (browsingType & kBrowseUncategorized)
        group.push_back(Leaf(kSBUncategorized, CaptionString(kUncategorized), kUncategorizedIcon));
    if (browsingType & kBrowseTagged) group.push_back(Leaf(kSBTagged, CaptionString(kTagged), kTaggedIcon));
    if ((browsingType & kBrowseRatings) && !ratings.empty()) {
        // Subgroups carry no text or icon of their own; SubgroupLines composes their caption from
        // the number of children.
        SelectiveBrowsingEntry sub = Leaf(kSBRatings, {}, -1);
        for (int32_t rating : ratings) {
            SelectiveBrowsingEntry e =
                Leaf(kSBRating,
                     rating == 0 ? CaptionString(kUnrated) : FormatCaption(L"%s %d", {CaptionString(kRating), int64_t(rating)}),
                     rating == 0 ? kUnratedIcon : kFirstRatingIcon + std::clamp(rating, 1, 5) - 1);
            e.rating = rating;
            sub.children.push_back(std::move(e));
        }
        // Unlike the two subgroups below, ratings are not sorted and stay in the order given.
        m_ratingCount = int32_t(sub.children.size());
        group.push_back(std::move(sub));
    }
    if (!categories.empty()) {
        SelectiveBrowsingEntry sub = Leaf(kSBCategories, {}, -1);
        for (const CCategory& category : categories) {
            SelectiveBrowsingEntry e = Leaf(kSBCategory, category.GetName(), -1);
            e.category = category;
            sub.children.push_back(std::move(e));
        }
        SortByText(sub.children);
        m_categoryCount = int32_t(sub.children.size());
        group.push_back(std::move(sub));
    }
    if ((browsingType & kBrowseMetadata) && !values.empty()) {
        SelectiveBrowsingEntry sub = Leaf(kSBMetadata, {}, -1);
        for (const auto& value : values) {
            if (!value) continue;
            SelectiveBrowsingEntry e = Leaf(kSBMetadataValue, value->GetText(), kMetadataIcon);
            // The entry holds its own copy of the value, so it does not depend on the table passed
            // in.
            e.value = std::make_shared<CMetadataValueNode>(*value);
            sub.children.push_back(std::move(e));
        }
        SortByText(sub.children);
        // A table with nothing but null values passes the check above, yet must not leave an empty
        // subgroup.
        if (!sub.children.empty()) group.push_back(std::move(sub));
    }
}

// Ranges keep the order of the selection; they are not sorted by text.
void SelectiveBrowsingModel::SetDateRanges(const std::vector<CCalendarDateRange>& ranges, bool twentyFourHours) {
    std::vector<SelectiveBrowsingEntry>& group = m_groups[kSBDatesHeader];
    group.clear();
    for (const CCalendarDateRange& range : ranges) {
        SelectiveBrowsingEntry e = Leaf(kSBDateRange, SelectiveBrowsingDateText(range, twentyFourHours), -1);
        e.range = range;
        group.push_back(std::move(e));
    }
}

// Takes the given categories out of the shown entries by id, without a full rebuild. Ids that are
// not shown have no effect.
void SelectiveBrowsingModel::RemoveCategories(const std::vector<CCategory>& categories) {
    std::vector<SelectiveBrowsingEntry>& group = m_groups[kSBCategoriesHeader];
    if (std::vector<SelectiveBrowsingEntry>* list = SubgroupOf(group, kSBCategories)) {
        std::erase_if(*list, [&](const SelectiveBrowsingEntry& e) {
            return std::any_of(categories.begin(), categories.end(),
                               [&](const CCategory& c) { return c.GetID() == e.category.GetID(); });
        });
        // HeaderLines picks singular or plural from this count, so it has to be renewed after the
        // erase.
        m_categoryCount = int32_t(list->size());
    }
    DropEmptySubgroup(group, kSBCategories);
}

// Matches by value, not by pointer, because SetCategories stored copies. Null values on either
// side match nothing.
void SelectiveBrowsingModel::RemoveMetadataValues(const ValueTable& values) {
    std::vector<SelectiveBrowsingEntry>& group = m_groups[kSBCategoriesHeader];
    if (std::vector<SelectiveBrowsingEntry>* list = SubgroupOf(group, kSBMetadata))
        std::erase_if(*list, [&](const SelectiveBrowsingEntry& e) {
            return std::any_of(values.begin(), values.end(),
                               [&](const auto& v) { return v && e.value && v->IsSameValue(*e.value); });
        });
    DropEmptySubgroup(group, kSBMetadata);
}

// Counts leaves, not subgroups: a group with the image well flag and a subgroup of 3 ratings gives
// 4.
int32_t SelectiveBrowsingModel::CountOf(int32_t header) const {
    int32_t count = 0;
    for (const SelectiveBrowsingEntry& e : m_groups[Clamp(header)])
        count += e.children.empty() ? 1 : int32_t(e.children.size());
    return count;
}

// The first line is the title with the count in brackets; a second line is added when the group is
// not part of the current mode.
std::vector<std::wstring> SelectiveBrowsingModel::HeaderLines(int32_t header) const {
    const int32_t count = CountOf(header);
    uint32_t title = 0;
    switch (Clamp(header)) {
    case kSBFoldersHeader: title = count > 1 ? kFolders : kFolder; break;
    // The plural depends on categories and ratings alone. One tagged flag with one category shows
    // a count of 2 beside the singular title.
    case kSBCategoriesHeader: title = m_categoryCount + m_ratingCount > 1 ? kCategoryWords : kCategoryWord; break;
    default: title = count > 1 ? kDateRanges : kDateRange; break;
    }
    std::vector<std::wstring> lines{FormatCaption(L"%s [%d]", {CaptionString(title), int64_t(count)})};
    if (!IsGroupActive(header)) lines.push_back(CaptionString(kInactive));
    return lines;
}

// With several children the first line says how they are joined and the second gives the count; a
// single child needs no joining word and gets one line. Only categories follow the match setting,
// while ratings and metadata values are always joined by "any".
std::vector<std::wstring> SelectiveBrowsingModel::SubgroupLines(const SelectiveBrowsingEntry& subgroup) const {
    const int64_t count = int64_t(subgroup.children.size());
    uint32_t one = kCategory, many = kCategories, join = m_matchAll ? kAll : kAny;
    if (subgroup.kind == kSBRatings) {
        one = kRating;
        many = kRatings;
        join = kAny;
    } else if (subgroup.kind == kSBMetadata) {
        one = kMetadataValue;
        many = kMetadataValues;
        join = kAny;
    }
    if (count > 1) return {CaptionString(join), FormatCaption(L"[%d] %s", {count, CaptionString(many)})};
    return {FormatCaption(L"[%d] %s", {count, CaptionString(one)})};
}

// Headers and subgroups have fixed tips and ignore the entry. The other kinds need one, and
// without it the tip stays empty.
std::wstring SelectiveBrowsingModel::TipOf(int32_t kind, const SelectiveBrowsingEntry* entry) {
    std::wstring tip;
    const auto explained = [&](uint32_t what, const std::wstring& text, uint32_t click) {
        return FormatCaption(L"%s: %s\r\n\r\n%s", {CaptionString(what), text, CaptionString(click)});
    };
    switch (kind) {
    case kSBFoldersHeader: tip = CaptionString(16); break;
    case kSBCategoriesHeader: tip = CaptionString(17); break;
    case kSBDatesHeader: tip = CaptionString(18); break;
    case kSBRatings: tip = CaptionString(24); break;
    case kSBCategories: tip = CaptionString(23); break;
    case kSBMetadata: tip = CaptionString(174); break;
    case kSBFolder:
        // The tip gives the path rather than the name in the tree, which tells apart folders with
        // equal names.
        if (entry && !entry->folder.IsNull()) tip = explained(kFolder, entry->folder->GetPath(), 19);
        break;
    case kSBImageWell:
    case kSBUncategorized:
    case kSBCategory:
        if (entry) tip = explained(kCategory, entry->text, 20);
        break;
    case kSBRating:
        if (entry) tip = explained(kRating, entry->text, 21);
        break;
    case kSBDateRange:
        if (entry) tip = explained(kDateRange, entry->text, 22);
        break;
    case kSBMetadataValue:
        if (entry) tip = explained(kMetadataValue, entry->text, 175);
        break;
    default: break;  // the embedding and tagged flags have no tip
    }
    // Cuts the finished text, so with a very long path it is the click hint at the end that is
    // lost first.
    if (tip.size() > kTipLength) tip.resize(kTipLength);
    return tip;
}

// Formats both ends of a range in one text; SetDateRanges uses it for the entries.
std::wstring SelectiveBrowsingDateText(const CCalendarDateRange& range, bool twentyFourHours) {
    CDBTimestamp start, end;
    range.GetStartDate(start);
    range.GetEndDate(end);
    return DateRangeText(start.GetSystemTime(), end.GetSystemTime(), twentyFourHours);
}
