/*
 * Brings the metadata of an image file and its XMP sidecar into an item's field values.
 * ScanFileMetadata opens the image once and runs the gatherers in turn: EXIF with the maker note,
 * IPTC, the own record, media, then the plain comment. Apart from the comment, a gatherer maps the
 * file's entries to field IDs through scheme tables, and a SetFieldFrom function converts an entry
 * by the field's kind and stores it in the item. EXIF, IPTC and own fields are then copied from
 * the item to its catalog record, which is why the item has to be set first.
 */
#include "Data/MetadataImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "Data/Asset.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataSchemes.h"
#include "Data/MetadataValue.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MakerNote.h"
#include "Metadata/MetadataList.h"
#include "Metadata/XmpMapping.h"
#include "Win/ByteCursor.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

// Counts wide characters in Trimmed but bytes in TrimmedUtf8, where a character outside ASCII
// takes two to four.
constexpr size_t kTextLimit = 10240;
// For texts matched against lookup lists. The EXIF code uses it as a buffer size, which leaves 39
// characters and the terminating zero; the IPTC code adds one and so gets the full 40.
constexpr size_t kShortTextLimit = 40;
constexpr size_t kOwnTextLimit = 51200;
constexpr int32_t kMakerNoteTag = 37500;
constexpr int32_t kCommentField = 52;
constexpr int32_t kReleaseDateField = 359;
constexpr int32_t kCreatedDateField = 361;
constexpr int32_t kCategoryField = 23;
// Field 23 is read into a buffer of this many bytes.
constexpr size_t kFragmentLimit = 10240;

// Cuts before it trims, so leading blanks count towards the limit: with a limit of 3, two spaces
// and "ab" are cut to two spaces and "a", which gives "a". A limit of npos turns the cut off.
std::wstring Trimmed(std::wstring text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

// Narrow text of the file as wide text, at most `limit` bytes, trimmed.
std::wstring TrimmedUtf8(const std::string& text, size_t limit) {
    std::string cut = text.substr(0, std::min(text.size(), limit));
    return Trimmed(win::Utf8ToWide(cut), limit);
}

// A null item makes this a no-op, so the importers can convert values without testing for one
// first.
void Store(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value, int32_t writeMode,
           bool quiet = false) {
    if (item) item->SetMetadataValue(field, value, writeMode, quiet);
}

void StoreText(const DirEntryRefCountPtr& item, int32_t field, const MetadataField* definition,
               const std::wstring& text, int32_t writeMode, bool quiet = false) {
    MetadataValue value;
    if (value.SetString(definition, text)) Store(item, field, value, writeMode, quiet);
}

// Does not let a file extend the list: a text with no matching item is dropped and the field keeps
// its value. StoreList below can add missing names instead.
void StoreLookup(const DirEntryRefCountPtr& item, int32_t field, const MetadataField* definition,
                 const std::wstring& text, int32_t writeMode) {
    CDBLookupListItemRec found;
    if (!definition->FindLookupItemByName(text, &found)) return;
    MetadataValue value;
    if (value.SetList(definition, {found})) Store(item, field, value, writeMode);
}

// Finds or adds a lookup item per non-empty name and stores the list of them.
void StoreList(const DirEntryRefCountPtr& item, int32_t field, const MetadataField* definition,
               const std::vector<std::wstring>& names, int32_t writeMode, bool quiet, CMetadataHandler* handler) {
    MetadataValueArray items;
    for (const std::wstring& name : names) {
        if (name.empty()) continue;
        CDBLookupListItemRec found;
        // The field's list in memory is tried first, so the handler, which may write a new row to
        // the catalog, is reached just for names not found there. Without a handler such names are
        // skipped.
        if (definition->FindLookupItemByWideName(name, &found) ||
            (handler && handler->FindOrAddLookupItem(field, name, &found)))
            items.push_back(found);
    }
    // Nothing usable means nothing stored, so an entry with blank names does not wipe the field.
    if (items.empty()) return;
    MetadataValue value;
    if (value.SetList(definition, items)) Store(item, field, value, writeMode, quiet);
}

bool StoreDate(const DirEntryRefCountPtr& item, int32_t field, const MetadataField* definition,
               const SYSTEMTIME& time, int32_t writeMode, bool quiet = false) {
    FILETIME ft;
    // Rejects dates that cannot exist, such as month 0 or 13, and the field then keeps its value.
    // The 64-bit time is handed on below as its low and high halves, with no time zone applied.
    if (!SystemTimeToFileTime(&time, &ft)) return false;
    MetadataValue value;
    if (!value.SetInt64(definition, ft.dwLowDateTime, ft.dwHighDateTime)) return false;
    Store(item, field, value, writeMode, quiet);
    return true;
}

// A rational from the first value of a RATIONAL (or SRATIONAL) item, or a SHORT item's one
// value over 1; else 0 over 0.
MetadataRational RationalOf(const ExifMetadataItem& source, bool signedAllowed, bool shortAllowed) {
    MetadataRational r;
    uint32_t n = 0, d = 0;
    // GetRational gives both halves as unsigned numbers. For a signed rational the casts bring the
    // sign back: 0xFFFFFFFF becomes -1.
    if ((source.type == md::kRational || (signedAllowed && source.type == md::kSRational)) && source.count >= 1 &&
        source.GetRational(0, n, d))
        r.Set(int32_t(n), int32_t(d));
    else if (shortAllowed && source.type == md::kShort && source.count == 1)
        r.Set(int32_t(source.GetValue(0)), 1);
    return r;
}

// Step 4 of every import: a requested field the file no longer has is cleared.
void ClearUnmetRequest(const DirEntryRefCountPtr& item, int32_t requested, bool met, CMetadataHandler* handler,
                       int32_t requestMode, int32_t writeMode) {
    // -1 stands for a whole read, where no single field was asked for. The value stored below
    // carries the field's definition but no content, and that is what empties the field.
    if ((requestMode != 0 && requestMode != 4) || requested == -1 || met) return;
    MetadataValue empty;
    empty.SetField(handler ? handler->GetField(requested) : nullptr);
    Store(item, requested, empty, writeMode);
}

bool HasKnownFormat(Image* image) { return image && image->GetFormatID() != 0; }

// The TIFF block of a file: a JPEG's EXIF segment, or the file itself when it is TIFF.
std::span<const uint8_t> TiffBlock(std::span<const uint8_t> file) {
    // The result is a view into `file`, not a copy, so it is valid as long as those bytes are; it
    // is empty when no TIFF block is found.
    static constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (file.size() >= 4 && ((file[0] == 'I' && file[1] == 'I' && file[2] == 42 && file[3] == 0) ||
                             (file[0] == 'M' && file[1] == 'M' && file[2] == 0 && file[3] == 42)))
        return file;
    win::ByteCursor cursor(file, win::ByteOrder::Big);
    if (cursor.u16() != 0xFFD8) return {};
    while (cursor.ok()) {
        // A JPEG segment is a marker and a big-endian length that counts its own two bytes, so a
        // length of 10 leaves 8 bytes of content. The walk ends at the start of scan, 0xFFDA,
        // behind which compressed image data follows, and at anything that is not a marker.
        const auto marker = cursor.u16();
        const auto length = cursor.u16();
        if (!marker || !length || (*marker & 0xFF00) != 0xFF00 || *length < 2 || *marker == 0xFFDA) return {};
        const auto segment = cursor.bytes(*length - 2u);
        if (!segment) return {};
        // APP1 segments carry XMP as well, hence the comparison with the Exif header. Asking for
        // more than the six header bytes keeps the returned block from being empty.
        if (*marker == 0xFFE1 && segment->size() > sizeof kExifHeader &&
            std::equal(std::begin(kExifHeader), std::end(kExifHeader), segment->begin()))
            return segment->subspan(sizeof kExifHeader);
    }
    return {};
}

// Reads at most the first 16 MiB of the file and searches them for the note's bytes. A note that
// lies further in is not found, and ImportMakerNote then takes nothing. `note.count` serves as the
// length in bytes.
bool LocateMakerNote(const std::wstring& path, const ExifMetadataItem& note, int64_t& offset, bool& little) {
    constexpr size_t kMaxRead = 16u << 20;
    const uint8_t* bytes = note.Bytes();
    if (!bytes || note.count == 0) return false;
    const int fd = ::open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only as much as the file holds: a buffer of the whole limit cost more than the scan itself.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> file(std::min<uint64_t>(uint64_t(st.st_size), kMaxRead));
    size_t done = 0;
    // A read may deliver less than asked or be interrupted by a signal, hence the loop. An error
    // and the end of the file both end it, and the buffer is then cut to the bytes that arrived,
    // so the search does not run over its zero filling.
    while (done < file.size()) {
        const ssize_t n = ::read(fd, file.data() + done, file.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
    file.resize(done);
    return FindMakerNoteInFile(file, std::span(bytes, note.count), offset, little);
}

// The own fields (rating, caption, tagged...), the EXIF fields and the IPTC fields are columns of
// the catalog's record: what the file says of one reaches the item's record as well, quietly,
// since file and catalog then agree (write mode 2: with the record's next write).
void KeepInCatalog(const DirEntryRefCountPtr& item, int32_t field, int32_t writeMode) {
    // The value is read back from the item and so has been through the conversion for its kind. If
    // the item holds none, the record stays as it is: this copies but does not clear.
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    MetadataValue value;
    if (asset && item->GetMetadataValue(field, value, 3, false) && value.HasValue())
        asset->SetMetadataValue(field, value, writeMode, true);
}

void ImportMakerNote(const ExifMetadata& exif, const DirEntryRefCountPtr& item, CMetadataHandler* handler,
                     int32_t writeMode) {
    // Value offsets inside a note count from its TIFF block: without the note's place there,
    // values would be read from wrong bytes, so nothing is taken.
    int64_t offset = 0;
    bool little = true;
    const ExifMetadataItem* note = exif.FindTag(kMakerNoteTag);
    if (!note || !item || !LocateMakerNote(item->GetPath(), *note, offset, little)) return;
    std::vector<std::wstring> labels, values;
    const int maker = md::DecodeMakerNote(exif, offset, labels, values, nullptr, little);
    // A maker without a table gives no rows, and the loop does not run. Labels the table does not
    // list are passed over, and the others are handed on as text, whatever the field's kind.
    const auto rows = GetMakerNoteRows(maker);
    for (size_t i = 0; !rows.empty() && i < std::min(labels.size(), values.size()); ++i) {
        int32_t field = -1;
        if (!FindMakerNoteField(rows, labels[i], &field)) continue;
        StoreText(item, field, handler->GetField(field), Trimmed(values[i], kTextLimit), writeMode);
        KeepInCatalog(item, field, writeMode);
    }
}

// The own fields that only pass with the categories switch.
bool IsCategoryOwnField(int32_t field) { return field == 22 || field == 23 || field == 24; }

}  // namespace

// Finds the first place where the note's bytes occur in the TIFF block and counts its offset from
// the block's start. In a JPEG that begins with the EXIF segment, the block starts at byte 12 (2
// for the start marker, 4 for marker and length, 6 for the Exif header), so a note at file byte
// 900 gives 888. On false neither output is written.
bool FindMakerNoteInFile(std::span<const uint8_t> file, std::span<const uint8_t> note, int64_t& offset, bool& little) {
    const std::span<const uint8_t> tiff = TiffBlock(file);
    // A TIFF header takes eight bytes; the test also covers the read of tiff[0] further down.
    if (tiff.size() < 8 || note.empty()) return false;
    const auto found = std::search(tiff.begin(), tiff.end(), note.begin(), note.end());
    if (found == tiff.end()) return false;
    offset = found - tiff.begin();
    little = tiff[0] == 'I';
    return true;
}

namespace {

// Integers, yes/no, reals and texts read the same from EXIF and media items; false for the other
// kinds, which each item kind reads its own way.
template <class Item>
bool StoreCommonKind(const Item& source, const DirEntryRefCountPtr& item, int32_t field,
                     const MetadataField* definition, int32_t writeMode) {
    // The result tells whether the kind is handled here, not whether a value was stored. An entry
    // that cannot be read as a number leaves the field alone and still returns true, so the caller
    // does not try it another way.
    MetadataValue value;
    switch (definition->GetKind()) {
        case MetadataField::kInteger:
        case MetadataField::kYesNo: {
            int32_t n = 0;
            if (source.GetInt(n) && value.SetInt(definition, n)) Store(item, field, value, writeMode);
            return true;
        }
        case MetadataField::kDouble: {
            double d = 0;
            if (source.GetDouble(d) && value.SetDouble(definition, d)) Store(item, field, value, writeMode);
            return true;
        }
        case MetadataField::kText:
        case MetadataField::kText2:
            StoreText(item, field, definition, Trimmed(source.FormatValue(), kTextLimit), writeMode);
            return true;
        default: return false;
    }
}

}  // namespace

void SetFieldFromExifItem(const ExifMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                          const MetadataField* definition, int32_t writeMode) {
    // The order of these tests matters: StoreCommonKind dereferences both pointers, so the null
    // checks come before it. What it does not handle goes to the switch, where kinds without a
    // case are ignored.
    if (!source || !definition || StoreCommonKind(*source, item, field, definition, writeMode)) return;
    MetadataValue value;
    switch (definition->GetKind()) {
        case MetadataField::kDateTime: {
            SYSTEMTIME t{};
            if (source->GetDateTime(t)) StoreDate(item, field, definition, t, writeMode);
            break;
        }
        case MetadataField::kClosedList: {
            // The entry's text is tried first. If there is none, its formatted value is looked up
            // instead, cut to the 39 characters this buffer could hold.
            wchar_t text[kShortTextLimit] = {};
            if (!source->GetValueText(text, kShortTextLimit) || !text[0])
                StoreLookup(item, field, definition, Trimmed(source->FormatValue(), kShortTextLimit - 1), writeMode);
            else
                StoreLookup(item, field, definition, text, writeMode);
            break;
        }
        // A SHORT counts as a whole number, so 50 becomes 50 over 1. An entry of an unsuitable
        // type gives 0 over 0, and SetRational's answer decides whether that is stored.
        case MetadataField::kRational:
            if (value.SetRational(definition, RationalOf(*source, true, true))) Store(item, field, value, writeMode);
            break;
        default: break;
    }
}

void SetFieldFromMediaItem(const MediaMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                           const MetadataField* definition, int32_t writeMode) {
    if (!source || !definition || StoreCommonKind(*source, item, field, definition, writeMode)) return;
    MetadataValue value;
    switch (definition->GetKind()) {
        // Media entries choose their list item by number: 3 is looked up as the text "3".
        case MetadataField::kClosedList: {
            int32_t n = 0;
            if (source->GetInt(n)) StoreLookup(item, field, definition, std::to_wstring(n), writeMode);
            break;
        }
        // With both switches off, an SRATIONAL or a SHORT is read as 0 over 0 here, unlike in
        // EXIF.
        case MetadataField::kRational:
            if (value.SetRational(definition, RationalOf(*source, false, false))) Store(item, field, value, writeMode);
            break;
        default: break;
    }
}

// Handles texts and lists; fields of other kinds are ignored. The release and creation dates,
// which IPTC splits into a date and a time entry, are put together by ImportIptcMetadata after its
// loop.
void SetFieldFromIptcItem(const IptcMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                          const MetadataField* definition, int32_t writeMode, CMetadataHandler* handler) {
    if (!source || !definition) return;
    switch (definition->GetKind()) {
        case MetadataField::kText:
        case MetadataField::kText2: {
            // One more than the limit, for the terminating zero.
            std::vector<wchar_t> text(kTextLimit + 1);
            if (source->GetText(text.data(), text.size()))
                StoreText(item, field, definition, Trimmed(text.data(), kTextLimit), writeMode);
            break;
        }
        case MetadataField::kClosedList: {
            wchar_t text[kShortTextLimit + 1] = {};
            if (source->GetText(text, kShortTextLimit + 1)) StoreLookup(item, field, definition, Trimmed(text, kShortTextLimit), writeMode);
            break;
        }
        // One entry can hold several names here, and passing `handler` on lets StoreList add those
        // the list lacks.
        case MetadataField::kOpenList:
        case MetadataField::kOpenList2: {
            std::vector<std::wstring> names;
            source->AppendValues(names);
            StoreList(item, field, definition, names, writeMode, false, handler);
            break;
        }
        default: break;
    }
}

void SetFieldFromOwnItem(const VykMetadataItem* source, const DirEntryRefCountPtr& item, int32_t field,
                         const MetadataField* definition, int32_t writeMode, CMetadataHandler* handler) {
    if (!source || !definition) return;
    const std::vector<std::string> values = source->Values();
    // Several values become one text: "a" and "b" give "a,b". Empty values at the front leave no
    // comma, since the separator depends on `joined` having content. Dates and texts use this
    // joined form, while lists go back to the separate values.
    std::string joined;
    for (const std::string& v : values) joined += (joined.empty() ? "" : ",") + v;
    // Categories belong to the category tree, which takes the fragment, not into a value.
    if (field == kCategoryField) {
        // A fragment over the limit is dropped whole, not cut. The return below applies without a
        // hook too, so field 23 does not reach the switch.
        if (const auto hook = GetDataManagerHooks().AddToCategoryTree; hook && item && joined.size() <= kFragmentLimit)
            hook(item, joined);
        return;
    }
    MetadataValue value;
    switch (definition->GetKind()) {
        case MetadataField::kInteger:
        case MetadataField::kYesNo: {
            int n = 0;
            if (source->ParseValue(n) && value.SetInt(definition, n)) Store(item, field, value, writeMode, true);
            break;
        }
        case MetadataField::kDateTime: {
            SYSTEMTIME t{};
            int zone = 0;
            const std::string text = win::WideToUtf8(TrimmedUtf8(joined, kTextLimit));
            // The zone is read but not handed on: StoreDate gets the date as it stands in `t`.
            if (md::ParseXmpDate(text.c_str(), t, zone)) StoreDate(item, field, definition, t, writeMode, true);
            break;
        }
        case MetadataField::kText:
        case MetadataField::kText2:
            StoreText(item, field, definition, TrimmedUtf8(joined, kOwnTextLimit), writeMode, true);
            break;
        // Unlike the EXIF and IPTC versions, this sends closed lists through StoreList as well, so
        // a name the list lacks can be added to it.
        case MetadataField::kClosedList:
        case MetadataField::kOpenList:
        case MetadataField::kOpenList2: {
            std::vector<std::wstring> names;
            for (const std::string& v : values) names.push_back(TrimmedUtf8(v, kTextLimit));
            StoreList(item, field, definition, names, writeMode, true, handler);
            break;
        }
        default: break;
    }
}

// True means that the image has an EXIF block, even if none of its entries led to a field. With an
// unknown format, no handler or no block it returns early, and a requested field is not cleared
// either.
bool ImportExifMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                        int32_t requestMode, int32_t writeMode) {
    if (!HasKnownFormat(image) || !handler) return false;
    ExifMetadata* exif = image->GetExifMetadata();
    if (!exif) return false;
    bool met = false;
    for (size_t i = 0; i < exif->GetCount(); ++i) {
        const ExifMetadataItem* entry = exif->GetAt(i);
        int32_t field = -1;
        // The maker note is a block of many values, so it is passed over here and unpacked by
        // ImportMakerNote after the loop.
        if (entry->tag == kMakerNoteTag || !GetSchemeFieldID(kSchemeExif, entry->tag, &field)) continue;
        SetFieldFromExifItem(entry, item, field, handler->GetField(field), writeMode);
        // Every EXIF field is a column of the catalog's record (the date taken in the asset table,
        // the others in the EXIF tables): listings from the catalog, the calendar and the next
        // start read them there, since a file scanned once is not read again until it changes.
        KeepInCatalog(item, field, writeMode);
        // Records that the file has an entry for the requested field, whether or not its value
        // could be stored.
        met = met || field == requested;
    }
    if (exif->FindTag(kMakerNoteTag)) ImportMakerNote(*exif, item, handler, writeMode);
    ClearUnmetRequest(item, requested, met, handler, requestMode, writeMode);
    return true;
}

// Follows the course of ImportExifMetadata, but the values stay with the item: there is no copy to
// the catalog record.
bool ImportMediaMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                         int32_t requestMode, int32_t writeMode) {
    if (!HasKnownFormat(image) || !handler) return false;
    MediaMetadata* media = image->GetMediaMetadata();
    if (!media) return false;
    bool met = false;
    for (size_t i = 0; i < media->GetCount(); ++i) {
        const MediaMetadataItem* entry = media->GetAt(i);
        int32_t field = -1;
        if (!GetSchemeFieldID(kSchemeMedia, entry->tag, &field)) continue;
        SetFieldFromMediaItem(entry, item, field, handler->GetField(field), writeMode);
        met = met || field == requested;
    }
    ClearUnmetRequest(item, requested, met, handler, requestMode, writeMode);
    return true;
}

// After a whole read of a file (nothing requested): an IPTC text that the catalog's record still
// holds but the file no longer does (the file was replaced, or another program removed the text)
// is emptied in the record too, which mirrors the file. Otherwise the list would go on showing the
// old text, and a later write of that same text would be taken for no change and skipped.
void ForgetIptcTextsTheFileLacks(const DirEntryRefCountPtr& item, const std::vector<int32_t>& found,
                                 CMetadataHandler* handler, int32_t requested, int32_t writeMode) {
    // With a field requested, `asset` stays null and the function returns below, because such a
    // read does not set out to mirror the whole file.
    const std::shared_ptr<CAsset> asset = item && requested == -1 ? item->GetAsset() : nullptr;
    CDBTimestamp scanned;
    // A file never scanned before has nothing in its record to forget.
    if (!asset || !asset->GetLastScanTime(scanned) || scanned.IsEmpty()) return;
    std::vector<int32_t> lacking;
    // Picks the fields of the two text kinds that the file did not supply; lists and dates are
    // left as they are.
    for (const SchemeRow& row : GetSchemeRows(kSchemeIptc)) {
        const MetadataField* definition = handler->GetField(row.field);
        const int32_t kind = definition ? definition->GetKind() : -1;
        if ((kind == MetadataField::kText || kind == MetadataField::kText2) &&
            std::find(found.begin(), found.end(), row.field) == found.end())
            lacking.push_back(row.field);
    }
    // Loads the fields in one call, before the loop below reads them one by one.
    asset->LoadFieldValues(lacking);
    for (const int32_t field : lacking) {
        const MetadataField* definition = handler->GetField(field);
        MetadataValue held;
        std::wstring text;
        // A text that is already empty is skipped, so the record is not changed for nothing.
        if (!asset->GetMetadataValue(field, held, 3) || !held.GetText(text) || text.empty()) continue;
        MetadataValue empty;
        if (empty.SetString(definition, std::wstring())) asset->SetMetadataValue(field, empty, writeMode, true);
    }
}

bool ImportIptcMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                        int32_t requestMode, int32_t writeMode) {
    if (!HasKnownFormat(image) || !handler) return false;
    IptcMetadata* iptc = image->GetIptcMetadata();
    std::vector<int32_t> found;
    // Without an IPTC block `found` goes in empty, so on a whole read of a file scanned before,
    // the IPTC texts held in the record are emptied.
    if (!iptc) {
        ForgetIptcTextsTheFileLacks(item, found, handler, requested, writeMode);
        return false;
    }
    bool met = false;
    // Slot 0 takes the date entry and slot 1 the time entry. They are combined after the loop,
    // because the two may come in either order and one may be absent.
    const IptcMetadataItem* release[2] = {};
    const IptcMetadataItem* created[2] = {};
    for (size_t i = 0; i < iptc->GetCount(); ++i) {
        const IptcMetadataItem* entry = iptc->GetAt(i);
        int32_t field = -1;
        if (GetSchemeFieldID(kSchemeIptc, int32_t(entry->key), &field) ||
            GetListOnlyIptcFieldID(int32_t(entry->key), &field)) {
            SetFieldFromIptcItem(entry, item, field, handler->GetField(field), writeMode, handler);
            KeepInCatalog(item, field, writeMode);
            found.push_back(field);
            met = met || field == requested;
            continue;
        }
        // In IPTC, datasets 2:30 and 2:35 are the release date and time, 2:55 and 2:60 the
        // creation date and time. If one occurs twice, the later entry takes the slot.
        const IptcMetadataItem** slot = entry->key == md::IptcKey(2, 30)   ? &release[0]
                                        : entry->key == md::IptcKey(2, 35) ? &release[1]
                                        : entry->key == md::IptcKey(2, 55) ? &created[0]
                                        : entry->key == md::IptcKey(2, 60) ? &created[1]
                                                                           : nullptr;
        if (!slot) continue;
        *slot = entry;
        met = met || requested == (slot == &release[0] || slot == &release[1] ? kReleaseDateField : kCreatedDateField);
    }
    SetDateFromIptcItems(release[0], release[1], item, kReleaseDateField, handler->GetField(kReleaseDateField),
                         writeMode);
    SetDateFromIptcItems(created[0], created[1], item, kCreatedDateField, handler->GetField(kCreatedDateField),
                         writeMode);
    for (const int32_t field : {kReleaseDateField, kCreatedDateField}) KeepInCatalog(item, field, writeMode);
    ForgetIptcTextsTheFileLacks(item, found, handler, requested, writeMode);
    ClearUnmetRequest(item, requested, met, handler, requestMode, writeMode);
    return true;
}

int32_t ImportOwnMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                          int32_t requestMode, int32_t writeMode, bool categories, bool sidecarOnly) {
    // 0 means no handler, or that the sidecar alone was wanted and could not be read. Otherwise
    // the result is 1, even if no record turns up.
    if (!handler) return 0;
    std::string sidecar;
    const bool hasSidecar = ReadXmpSidecar(item, sidecar);
    if (sidecarOnly && !hasSidecar) return 0;

    // The record: the file's own, with the sidecar's properties over it. The file's own XMP packet
    // is read as a sidecar is, so that what other tools embed (xmp:Rating, dc:title) counts too.
    CVykMetadataItem* merged = nullptr;
    if (!sidecarOnly && HasKnownFormat(image)) {
        // The page's list comes with a reference of ours.
        std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>> list(
            image->GetPageMetadata(image->GetCurrentPage()));
        // The chain is copied because `list` gives up its reference at the end of this block,
        // while `merged` lives on.
        if (const IptcRawRecord* own = FindVykMetadata(list.get()))
            merged = new CVykMetadataItem(md::CopyIptcChain(own));
        uint32_t length = 0;
        if (const uint8_t* packet = FindAuxiliaryBlob(list.get(), &length)) {
            // The packet may be followed by zero bytes or have no terminator at all, so the text
            // runs to the first zero but not beyond `length`.
            const auto* text = reinterpret_cast<const char*>(packet);
            merged = ParseXmpPacket(std::string_view(text, strnlen(text, length)), merged);
        }
    }
    // The sequence sets the precedence: the own record first, the embedded packet over it, and the
    // sidecar over both.
    if (hasSidecar) merged = ParseXmpPacket(sidecar, merged);
    // Built while our reference still holds the chain; releasing `merged` first could free the
    // chain before it is used.
    std::unique_ptr<VykMetadata> record(merged ? new VykMetadata(merged->Chain()) : nullptr);
    if (merged) merged->Release();

    bool met = false;
    if (record) {
        for (size_t i = 0; i < record->GetCount(); ++i) {
            const VykMetadataItem* entry = record->GetAt(i);
            int32_t field = -1;
            if (!GetSchemeFieldID(kSchemeOwn, int32_t(entry->key), &field)) continue;
            if (IsCategoryOwnField(field) && !categories) continue;
            SetFieldFromOwnItem(entry, item, field, handler->GetField(field), writeMode, handler);
            // Field 23 went to the category tree and left no value in the item to copy.
            if (field != kCategoryField) KeepInCatalog(item, field, writeMode);
            met = met || field == requested;
        }
        // Called once, after the entries are stored, so the hook sees the finished item. A record
        // without entries does not call it.
        if (record->GetCount() > 0 && item && GetDataManagerHooks().OnItemUpdated)
            GetDataManagerHooks().OnItemUpdated(item);
    }
    ClearUnmetRequest(item, requested, met, handler, requestMode, writeMode);
    return 1;
}

int32_t ScanFileMetadata(Image* image, DirEntryRefCountPtr item, int32_t requested, CMetadataHandler* handler,
                         int32_t requestMode, int32_t writeMode, bool categories) {
    // A whole read starts from an emptied item, so a value the file has lost does not linger. When
    // one field is requested, the others have to stay.
    if (requested == -1 && item) item->ForgetMetadataValues();
    // One decoder session for all the gatherers: each would otherwise open and close the file
    // through the plug-in again.
    const bool opened = image && image->Open() == 0;
    // The gatherers run even if Open failed. Where several of them store the same field, the later
    // one wins, so this sequence is also an order of precedence. With a handler the result is 1 in
    // any case, because ImportOwnMetadata returns 1 when called with `sidecarOnly` off.
    int32_t found = ImportExifMetadata(image, item, requested, handler, requestMode, writeMode) ? 1 : 0;
    found |= ImportIptcMetadata(image, item, requested, handler, requestMode, writeMode) ? 1 : 0;
    found |= ImportOwnMetadata(image, item, requested, handler, requestMode, writeMode, categories, false);
    found |= ImportMediaMetadata(image, item, requested, handler, requestMode, writeMode) ? 1 : 0;
    found |= ImportCommentText(image, item, handler, writeMode) ? 1 : 0;
    if (opened) image->CloseDecoder();
    return found;
}

bool ImportCommentText(Image* image, DirEntryRefCountPtr item, CMetadataHandler* handler, int32_t writeMode) {
    if (!HasKnownFormat(image) || !handler) return false;
    const wchar_t* text = image->GetPlainText();
    if (!text || !text[0]) return false;
    // No length limit applies here, so the comment is kept in full apart from its outer blanks. It
    // is stored in the item alone and not copied to the catalog record.
    const std::wstring trimmed = Trimmed(text, std::wstring::npos);
    MetadataValue value;
    if (!value.SetString(handler->GetField(kCommentField), trimmed)) return false;
    Store(item, kCommentField, value, writeMode);
    return true;
}

// The image is opened just to learn whether its format is known. A value that gives no text is
// refused before the file is touched, and WriteTextMetadata reports success as 0.
bool WriteCommentText(const std::wstring& path, const MetadataValue& value) {
    {
        Image image(path.c_str());
        if (!HasKnownFormat(&image)) return false;
    }  // closed before the file is rewritten
    std::wstring text;
    if (!value.GetText(text)) return false;
    return WriteTextMetadata(path.c_str(), 0, text.c_str(), nullptr, nullptr) == 0;
}

// True means that a sidecar was read, possibly an empty one; on false `text` is empty. Folders are
// turned away, and so is an item that is itself an .xmp file, whatever the case of its letters.
bool ReadXmpSidecar(const DirEntryRefCountPtr& item, std::string& text) {
    text.clear();
    if (!item || item->IsFolder()) return false;
    const std::wstring path = item->GetPath();
    if (path.size() >= 4 && win::EqualsNoCase(path.substr(path.size() - 4), L".xmp")) return false;
    const std::string sidecar = win::WideToUtf8(item->GetXmpSidecarPath());
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor from passing to a program started meanwhile.
    const int fd = ::open(sidecar.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // These checks must come before the resize, which allocates as much as the reported size. A
    // sidecar over the limit is not read in part but refused, and so is anything that is not a
    // regular file, such as a directory.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kMaxXmpSidecarBytes;
    if (ok) {
        text.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        text.resize(done);  // a short read keeps what was read
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}
