// The caption bar's text and image for what the view filter lists.
#include <algorithm>

#include "BrowserNavigation/CaptionText.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Foundation/NumberFormat.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

// IDs handed to CaptionString for the words of the caption. Singular and plural are separate
// entries, so the code that builds a piece must pick one by its count.
constexpr uint32_t kFolder = 785, kFolders = 815, kCategory = 786, kCategories = 814, kAll = 811, kAny = 812,
    kDateRange = 787, kDateRanges = 813, kRating = 797, kRatings = 829, kUnrated = 1397, kImageWell = 1398,
    kUncategorized = 1399, kTagged = 155, kEmbedPending = 21702, kMetadataValue = 12109,
    kMetadataValues = 12110, kFieldIs = 12098, kAllJoin = 1320, kAnyJoin = 1321, kPieceJoin = 1322,
    kCombinedPrefix = 1254, kSearchResults = 1255, kCombinedNothing = 816;
// The caption images.
enum : int32_t {
    kImageBusy = 1373, kImageCombined = 1332, kImageSearch = 1336, kImageMetadata = 204, kImageCategories = 1330,
    kImageCalendar = 1331, kImageFolders = 1329, kImageNone = 1319,
};

// " <word> " between two pieces.
std::wstring Joined(const std::wstring& before, const std::wstring& piece, uint32_t word) {
    // With nothing before it, the piece comes back unchanged and the word is dropped, so callers
    // can append without checking whether theirs is the first piece.
    if (before.empty()) return piece;
    return FormatCaption(L"%s %s %s", {before, CaptionString(word), piece});
}

}  // namespace

// Builds an open bracket with the folder count, then leaves ListCaption to add the names. The text
// is overwritten, not appended to.
void CViewFilter::GetFolderCaption(std::wstring& text) const {
    const int32_t count = m_folders.GetCount();
    std::vector<std::wstring> names;
    // At most three names are gathered. A null entry is skipped but still counted, so three
    // folders with one null give a count of 3 and two names.
    for (int32_t i = 0; i < count && i < 3; ++i)
        if (const DirEntryRefCountPtr folder = m_folders.GetAt(i)) names.push_back(folder->GetDisplayName());
    const std::wstring countPart =
        FormatCaption(L"[%d %s", {int64_t(count), CaptionString(count >= 2 ? kFolders : kFolder)});
    // Above three folders the size passed is 4 while names holds no more than three entries, so 4
    // signals a longer list and is not the length of the array.
    text = ListCaption(countPart, names.data(), count <= 3 ? names.size() : 4, CaptionString(kAnyJoin));
}

// Builds up to four pieces in a fixed order: special type, ratings, categories, metadata. Each is
// optional, and the text stays empty if none applies.
void CViewFilter::GetCategoryCaption(std::wstring& text) const {
    text.clear();
    const int32_t type = m_browsingType;
    // The first matching bit wins, so a type with both the image well and tagged bits shows just
    // the image well word.
    const uint32_t special = (type & kBrowseImageWell)      ? kImageWell
                             : (type & kBrowseEmbedPending) ? kEmbedPending
                             : (type & kBrowseUncategorized) ? kUncategorized
                             : (type & kBrowseTagged)        ? kTagged
                                                             : 0;
    if (special) text = FormatCaption(L"[%s]", {CaptionString(special)});

    if ((type & kBrowseRatings) && !m_ratings.empty()) {
        // Sorts a copy because the method is const and the filter's own order must stay. Ascending
        // order puts 0 ahead of the positive ratings, where the unrated word can open the piece.
        std::vector<int32_t> ratings = m_ratings;
        std::stable_sort(ratings.begin(), ratings.end());
        std::wstring piece;
        // Ratings 5, 0, 3 are sorted to 0, 3, 5 and give the unrated word, then ", 3", then the
        // any-join word and 5. A single rating is both first and last; the tests for an empty
        // piece come first, so it gets no join word.
        for (size_t i = 0; i < ratings.size(); ++i) {
            const bool last = i + 1 == ratings.size();
            if (ratings[i] == 0 && piece.empty()) {
                piece = FormatCaption(L"[%s", {CaptionString(kUnrated)});
            } else if (piece.empty()) {
                piece = FormatCaption(L"[%s: %d", {CaptionString(ratings.size() > 1 ? kRatings : kRating),
                                                   int64_t(ratings[i])});
            } else if (last) {
                piece += FormatCaption(L" %s %d", {CaptionString(kAnyJoin), int64_t(ratings[i])});
            } else {
                piece += FormatCaption(L", %d", {int64_t(ratings[i])});
            }
        }
        // The closing bracket is added here because the opening formats leave it off.
        text = Joined(text, piece + L"]", kAllJoin);
    }

    if (!m_categories.empty()) {
        // Stays false when the frame, its options or the tree options are missing, so the caption
        // then uses the any wording.
        bool matchAll = false;
        if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr)
            if (auto tree = options->GetCategoryTreeOptions(); !!tree) matchAll = tree.Lock()->m_matchAll != 0;
        const size_t count = m_categories.size();
        // The all or any word appears only from two categories up, since with one the choice makes
        // no difference.
        const std::wstring countPart =
            count >= 2 ? FormatCaption(L"[%s %d %s", {CaptionString(matchAll ? kAll : kAny), int64_t(count),
                                                      CaptionString(kCategories)})
                       : FormatCaption(L"[%d %s", {int64_t(1), CaptionString(kCategory)});
        std::vector<std::wstring> names;
        for (size_t i = 0; i < count && i < 3; ++i) names.push_back(m_categories[i].GetName());
        text = Joined(text,
                      ListCaption(countPart, names.data(), count <= 3 ? names.size() : 4,
                                  CaptionString(matchAll ? kAllJoin : kAnyJoin)),
                      kPieceJoin);
    }

    if ((type & kBrowseMetadata) && !m_values.empty()) {
        std::wstring piece;
        // Two or more values are only counted; a single one is spelled out with its field name and
        // text. A null single value leaves the piece empty, and the check below then keeps a stray
        // join word out of the caption.
        if (m_values.size() >= 2) {
            piece = FormatCaption(L"[%d %s]", {int64_t(m_values.size()), CaptionString(kMetadataValues)});
        } else if (const auto& value = m_values.front()) {
            piece = FormatCaption(L"[%s: %s %s %s]", {CaptionString(kMetadataValue), value->GetFieldName(),
                                                      CaptionString(kFieldIs), value->GetText()});
        }
        if (!piece.empty()) text = Joined(text, piece, kPieceJoin);
    }
}

void CViewFilter::GetDateRangeCaption(std::wstring& text) const {
    bool twentyFour = false;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr)
        if (auto calendar = options->GetCalendarViewOptions(); !!calendar)
            twentyFour = calendar.Lock()->m_use24HourClock != 0;
    // The count covers every range, but only the first three are turned into text.
    const size_t count = m_dateRanges.size();
    std::vector<std::wstring> items;
    for (size_t i = 0; i < count && i < 3; ++i) {
        CDBTimestamp start, end;
        m_dateRanges[i].GetStartDate(start);
        m_dateRanges[i].GetEndDate(end);
        const SYSTEMTIME s = start.GetSystemTime(), e = end.GetSystemTime();
        // A locale without morning and afternoon markers writes hours in the 24-hour clock.
        const bool clock24 = twentyFour || FormatTimePattern(L"tt", s, GetUserLocale()).empty();
        items.push_back(DateRangeText(s, e, clock24));
    }
    const std::wstring countPart =
        FormatCaption(L"[%d %s", {int64_t(count), CaptionString(count == 1 ? kDateRange : kDateRanges)});
    text = ListCaption(countPart, items.data(), count <= 3 ? items.size() : 4, CaptionString(kAnyJoin));
}

// A mode that equals one of the four cases is captioned on its own; any other value falls through
// to the combined caption. The icon is optional and is written only for a single folder, so the
// caller must give it a value beforehand.
void CViewFilter::GetCaption(std::wstring& text, int32_t* icon) const {
    text.clear();
    switch (m_mode) {
    case kModeFolders:
        if (m_folders.GetCount() == 1) {
            DirEntryRefCountPtr folder = m_folders.GetAt(0);
            // A shortcut shows its target's path and icon. If it can't be resolved, the shortcut
            // itself is used.
            if (folder && folder->IsShortcut())
                if (DirEntryRefCountPtr target = folder->ResolveShortcut()) folder = target;
            if (folder) {
                text = folder->GetPath();
                if (icon) *icon = folder->GetIconIndex(false);
            }
            return;
        }
        GetFolderCaption(text);
        return;
    case kModeCategories: GetCategoryCaption(text); return;
    case kModeCalendar: GetDateRangeCaption(text); return;
    case kModeSearch: text = CaptionString(kSearchResults); return;
    default: break;
    }
    std::wstring part;
    auto add = [&](const std::wstring& piece) {
        // The first piece follows the combined prefix directly; later ones are attached with the
        // piece join word.
        text = text.empty() ? CaptionString(kCombinedPrefix) + piece : Joined(text, piece, kPieceJoin);
    };
    // The part string is reused without clearing because each getter replaces its content. The
    // checks on content keep a mode bit with nothing selected from adding a piece.
    if ((m_mode & kModeFolders) && m_folders.GetCount() > 0) {
        GetFolderCaption(part);
        add(part);
    }
    if ((m_mode & kModeCategories) && HasSelection()) {
        GetCategoryCaption(part);
        add(part);
    }
    if ((m_mode & kModeCalendar) && !m_dateRanges.empty()) {
        GetDateRangeCaption(part);
        add(part);
    }
    if (text.empty()) text = CaptionString(kCombinedNothing);
}

// The order of the tests sets the priority: busy hides everything else, and combined comes before
// the single modes, whose bits may be set along with it. The metadata image appears only when the
// categories bit is set too.
int32_t CViewFilter::GetCaptionImageID() const {
    if (m_busy.load()) return kImageBusy;
    if (m_mode & kModeCombined) return kImageCombined;
    if (m_mode & kModeSearch) return kImageSearch;
    if (m_mode & kModeCategories) return (m_browsingType & kBrowseMetadata) ? kImageMetadata : kImageCategories;
    if (m_mode & kModeCalendar) return kImageCalendar;
    if (m_mode & kModeFolders) return kImageFolders;
    return kImageNone;
}
