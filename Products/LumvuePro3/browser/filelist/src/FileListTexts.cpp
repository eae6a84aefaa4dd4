/*
 * Turns the file list's options and an item's metadata into the texts of columns, thumbnails,
 * tiles and info tips. The text methods follow one path: lock the options, read the tag at a
 * position, release the lock, then let GetFieldText fetch the value. GetRequiredMetadata copies
 * the same option tables into a request that says what a view style needs.
 * FillDefaultFileListTables supplies the tables from the field definitions where the options have
 * none yet.
 */
#include "FileList/FileListTexts.h"

#include <algorithm>

#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int32_t kFirstFieldSlot = 4;
constexpr int32_t kNameTag = 4;

// The thumbnail options' overlay switches behind the eight needs, in the needs' order.
constexpr int kOverlayNeedSwitches[ScanMetadataNeeds::kOverlayNeedCount] = {
    CThumbnailOptions::Metadata, CThumbnailOptions::Category,   CThumbnailOptions::Audio,
    CThumbnailOptions::Ratings,  CThumbnailOptions::Tagged,     CThumbnailOptions::AutoRotate,
    CThumbnailOptions::Developed, CThumbnailOptions::Edited};
// Position of Ratings in kOverlayNeedSwitches. It has to move along if that table is reordered.
constexpr int kRatingsNeed = 3;

constexpr int32_t kDateTakenTag = FileListTexts::kDateTakenTag;
// The lines under a thumbnail's name where no field definition names any: date taken, rating.
constexpr int32_t kDefaultThumbnailLineTags[] = {kDateTakenTag, 21};

// Copies the entries by value, so the result doesn't depend on the table's lifetime. Null entries
// are dropped, which can make the result shorter than the table.
std::vector<CTilesInfo> CopyLayout(const CTilesInfoTable& table) {
    std::vector<CTilesInfo> out;
    for (int i = 0; i < table.GetCount(); ++i)
        if (const CTilesInfo* entry = table.GetAt(i)) out.push_back(*entry);
    return out;
}

}  // namespace

// A callback, if one is set, replaces the item's own answer rather than adding to it. The item
// must not be null here.
bool FileListTexts::IsExcluded(const DirEntryRefCountPtr& item) const {
    if (isExcluded) return isExcluded(item);
    return item->IsExcluded();
}

// Writes `out` only on success, so a caller's text survives a null item or a missing value.
BOOL FileListTexts::GetFieldText(const DirEntryRefCountPtr& item, int32_t tag, std::wstring& out) const {
    if (!item) return 0;
    MetadataValue value;
    if (!item->GetMetadataValue(tag, value, 3, false)) {
        // A picture without a capture time shows when its file was written, as the status bar does.
        const uint64_t taken = tag == kDateTakenTag && m_handler ? itemquery::DateTaken(*item.GetPointer()) : 0;
        // A date of zero means there is none. The 64-bit time goes in as its low and high halves.
        if (!taken || !value.SetInt64(m_handler->GetField(tag), uint32_t(taken), uint32_t(taken >> 32))) return 0;
    }
    std::wstring text;
    value.GetText(text);
    out = std::move(text);
    return 1;
}

int FileListTexts::GetColumnCount() const {
    auto lock = m_options.Lock();
    return lock.Get() ? lock->GetColumnCount() : 0;
}

// `tag` may be null when a caller only wants to know whether the column exists.
BOOL FileListTexts::GetColumnTag(int column, int32_t* tag) const {
    auto lock = m_options.Lock();
    if (!lock.Get() || column < 0 || column >= lock->GetColumnCount()) return 0;
    int32_t value = -1;
    lock->GetColumnTag(column, value);
    if (tag) *tag = value;
    return 1;
}

// GetColumnTag has released the options by the time the metadata is read.
BOOL FileListTexts::GetColumnText(const DirEntryRefCountPtr& item, int column, std::wstring& out) const {
    int32_t tag = -1;
    if (!GetColumnTag(column, &tag)) return 0;
    return GetFieldText(item, tag, out);
}

int FileListTexts::GetThumbsModeItemCount() const {
    auto lock = m_options.Lock();
    return lock.Get() ? std::max(0, lock->GetThumbsModeItemCount()) : 0;
}

int FileListTexts::GetThumbsModeLineCount() const {
    auto lock = m_options.Lock();
    return lock.Get() ? lock->GetThumbsCountTotal() : 0;
}

int FileListTexts::GetTilesModeItemCount() const {
    auto lock = m_options.Lock();
    return lock.Get() ? std::max(0, lock->GetTilesModeItemCount()) : 0;
}

int FileListTexts::GetThumbsModeItem(int i) const {
    auto lock = m_options.Lock();
    if (!lock.Get() || i < 0 || i >= lock->GetThumbsModeItemCount()) return 0;
    return lock->GetThumbCount(i);
}

int FileListTexts::GetTilesModeItem(int i) const {
    auto lock = m_options.Lock();
    if (!lock.Get() || i < 0 || i >= lock->GetTilesModeItemCount()) return 0;
    return lock->GetTileCount(i);
}

BOOL FileListTexts::GetThumbsModeItemText(const DirEntryRefCountPtr& item, int i, std::wstring& out) const {
    int32_t tag = -1;
    {
        // The inner block ends the lock before GetFieldText runs, so the options aren't held while
        // metadata is fetched. The position is checked under the same lock that reads the tag,
        // since the table may have changed after the caller asked for its count.
        auto lock = m_options.Lock();
        if (!lock.Get() || i < 0 || i >= lock->GetThumbsModeItemCount()) return 0;
        lock->GetThumbTag(i, tag);
    }
    return GetFieldText(item, tag, out);
}

BOOL FileListTexts::GetTilesModeItemText(const DirEntryRefCountPtr& item, int i, std::wstring& out) const {
    int32_t tag = -1;
    {
        auto lock = m_options.Lock();
        if (!lock.Get() || i < 0 || i >= lock->GetTilesModeItemCount()) return 0;
        lock->GetTileTag(i, tag);
    }
    return GetFieldText(item, tag, out);
}

// Appends one "name: value" line per info tip field to what `text` already holds, and that earlier
// text counts towards `size`.
void FileListTexts::GetInfoTipText(const DirEntryRefCountPtr& item, std::wstring& text, int size) const {
    int n = 0;
    {
        auto lock = m_options.Lock();
        if (lock.Get()) n = lock->GetInfoTipsModeItemCount();
    }
    const bool excluded = n > 0 && item && IsExcluded(item);
    for (int i = 0; i < n; ++i) {
        int32_t tag = -1;
        {
            auto lock = m_options.Lock();
            // The options were released since the count was taken, so the table may have become
            // shorter.
            if (!lock.Get() || i >= lock->GetInfoTipsModeItemCount()) return;
            lock->GetInfoTipTag(i, tag);
        }
        std::wstring value;
        // The result is ignored on purpose of the layout: a field without a value still gets its
        // line, with nothing after the colon.
        GetFieldText(item, tag, value);
        if (excluded && m_handler && m_handler->GetFieldKind(tag) == 2)
            value = LoadResourceString(nullptr, kNotAvailableTextID);
        std::wstring line = (m_handler ? m_handler->GetFieldName(tag) : std::wstring()) + L": " + value;
        if (tag == kFileSizeTag) line += LoadResourceString(nullptr, kFileSizeNoteTextID);
        // The dots come on top of the limit, so a cut line is three characters longer than
        // kInfoTipLineLimit.
        if (line.size() >= kInfoTipLineLimit) line = line.substr(0, kInfoTipLineLimit) + L"...";
        const long long used = static_cast<long long>(text.size());
        // Eight characters stay in reserve for the dots and line break. With a size of 100 the
        // limit is 92: if 80 are used and the line has 20, 12 of them are kept and the dots bring
        // the text to 95. Signed arithmetic lets a small size give a negative limit instead of a
        // huge one.
        const long long limit = static_cast<long long>(size) - 8;
        if (used + static_cast<long long>(line.size()) >= limit) {
            // The last line that fits is cut; a tip already past the limit takes nothing more.
            const long long keep = limit - used;
            if (keep >= 0) text += line.substr(0, size_t(keep)) + L"...";
            return;
        }
        if (i < n - 1) line += L"\n";
        text += line;
    }
}

// Fills only the parts of `needs` that the style uses and leaves the others as they came in, so a
// reused object keeps its earlier entries there.
void FileListTexts::GetRequiredMetadata(int style, const OptionsPtr<CThumbnailOptions>& thumbnailOptions,
                                        ScanMetadataNeeds* needs) const {
    if (!needs) return;
    auto overlay = [&](int index) -> BOOL {
        auto lock = thumbnailOptions.Lock();
        return lock.Get() ? lock->GetOverlay(index) : 0;
    };
    switch (style) {
    case 0: {
        for (int i = 0; i < ScanMetadataNeeds::kOverlayNeedCount; ++i) needs->overlays[i] = overlay(kOverlayNeedSwitches[i]);
        CTilesInfoTable thumbs;
        if (auto lock = m_options.Lock(); lock.Get()) {
            lock->GetThumbs(thumbs);
            needs->thumbs = CopyLayout(thumbs);
        }
        needs->needsMetadata = 1;
        break;
    }
    case 1:
    case 5: {
        ColumnInfoTable columns;
        // Cleared before the lock, so options that can't be locked leave no columns, whereas the
        // thumbnail and tile lists would keep their former content.
        needs->columns.clear();
        if (auto lock = m_options.Lock(); lock.Get()) {
            lock->GetColumns(columns);
            for (int i = 0; i < columns.GetCount(); ++i)
                if (const ColumnInfo* column = columns.GetAt(i)) needs->columns.push_back(*column);
        }
        needs->needsMetadata = 1;
        break;
    }
    case 4: {
        CTilesInfoTable tiles;
        if (auto lock = m_options.Lock(); lock.Get()) {
            lock->GetTiles(tiles);
            needs->tiles = CopyLayout(tiles);
        }
        // Of the overlays, tiles set only the rating; the other switches are left untouched.
        needs->overlays[kRatingsNeed] = overlay(CThumbnailOptions::Ratings);
        needs->needsMetadata = 1;
        break;
    }
    default:
        break;
    }
    // Info tips are gathered for every style, including those the switch doesn't handle, but
    // needsMetadata isn't set on their account.
    CTilesInfoTable infoTips;
    if (auto lock = m_options.Lock(); lock.Get()) {
        lock->GetInfoTips(infoTips);
        needs->infoTips = CopyLayout(infoTips);
    }
}

// Returns true only if the columns were filled in; new tiles, thumbnail lines or info tips alone
// give false.
bool FillDefaultFileListTables(const OptionsPtr<CFileListOptions>& options, const CMetadataHandler& handler) {
    struct Field {
        int32_t tag, group, order;
        uint32_t flags;
    };
    std::vector<Field> fields;
    for (int32_t id = kFirstFieldSlot; id < CMetadataHandler::kFieldCount; ++id) {
        const MetadataField* field = handler.GetField(id);
        if (!field) continue;
        const auto& slots = handler.GetFieldSlots();
        fields.push_back({id, slots[size_t(id)].group, field->GetDisplayOrder(), field->GetPresentationFlags()});
    }
    // Builds a table of the fields that carry the given presentation flag, in ascending order of
    // their ids.
    auto layout = [&](uint32_t flag) {
        auto table = std::make_unique<CTilesInfoTable>();
        for (const Field& field : fields)
            if (field.flags & flag) table->Add(new CTilesInfo{field.tag, field.group, 1});
        return table;
    };

    bool madeColumns = false;
    {
        auto lock = options.Lock();
        if (!lock.Get()) return false;
        // An empty column table counts as not set up. The other three tables use -1 for that, so a
        // count of 0 there is kept as a valid empty choice.
        if (lock->GetColumnCount() == 0) {
            std::vector<Field> columns;
            for (const Field& field : fields)
                if (field.flags & 0x1) columns.push_back(field);
            // Entry i becomes the field whose default position is i, where one comes later.
            for (size_t i = 0; i < columns.size(); ++i) {
                // Default positions 2, 0, -1, 1 become 0, 2, -1, 1 in the first pass and 0, 1, 2,
                // -1 in the second. A field whose position is never asked for drifts behind the
                // placed ones.
                for (size_t j = i; j < columns.size(); ++j) {
                    if (columns[j].order != int32_t(i)) continue;
                    // Copied first, because the erase destroys the element and shifts those behind
                    // it.
                    const Field moved = columns[j];
                    columns.erase(columns.begin() + std::ptrdiff_t(j));
                    columns.insert(columns.begin() + std::ptrdiff_t(i), moved);
                    break;
                }
            }
            ColumnInfoTable table;
            for (const Field& field : columns) table.Add(new ColumnInfo{field.tag, field.group, -1});
            lock->SetColumns(table);
            lock->SetSortFieldTag(kNameTag);
            madeColumns = true;
        }
    }
    if (auto lock = options.Lock(); lock.Get() && lock->GetTilesModeItemCount() == -1) lock->SetTiles(*layout(0x8));
    if (auto lock = options.Lock(); lock.Get() && lock->GetThumbsModeItemCount() == -1) {
        auto thumbs = layout(0x10);
        // No built-in field asks for a thumbnail line, yet a new user expects the date taken and
        // the rating under each thumbnail's name.
        if (thumbs->GetCount() == 0)
            for (int32_t tag : kDefaultThumbnailLineTags)
                if (handler.GetField(tag))
                    thumbs->Add(new CTilesInfo{tag, handler.GetFieldSlots()[size_t(tag)].group, 1});
        lock->SetThumbs(*thumbs);
    }
    if (auto lock = options.Lock(); lock.Get() && lock->GetInfoTipsModeItemCount() == -1)
        lock->SetInfoTips(*layout(0x20));
    return madeColumns;
}
