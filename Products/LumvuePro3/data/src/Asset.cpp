/*
 * Keeps one file's catalog record in memory and moves its values between that record, the catalog,
 * the file system and the file's own metadata. Most getters go through Get, whose mode picks the
 * sources to try, and the catalog-only setters go through SetCatalogOnly. PresentMask tells which
 * columns of the record are known and ChangedMask which ones a later write has to carry;
 * WriteRecord clears the latter once the catalog has taken them. The methods nest while holding
 * m_lock, so it has to be a lock that its owning thread can take again.
 */
#include "Data/Asset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <utility>

#include "Data/DataManager.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataValue.h"
#include "Data/MetadataWriteBack.h"
#include "Foundation/PathStrings.h"
#include "Metadata/MetadataKinds.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

using Column = CAsset::Column;
// Each column is a mask word and a bit in it: word 0 takes AssetMask1 bits and word 1 AssetMask2
// bits. The same pair indexes PresentMask and ChangedMask, so a bit paired with the wrong word
// would mark some other column.
constexpr Column kRating{0, AssetMask1::Rating}, kCaption{0, AssetMask1::Caption}, kAuthor{0, AssetMask1::Author},
    kNotes{0, AssetMask1::Notes}, kTagged{1, AssetMask2::Tagged}, kSize{0, AssetMask1::FileSize},
    kModified{0, AssetMask1::FileModified}, kCreated{0, AssetMask1::FileCreated},
    kReadOnly{0, AssetMask1::IsReadOnly}, kUpdateOff{1, AssetMask2::DatabaseUpdateOff},
    kDatabaseDate{0, AssetMask1::CatalogDate}, kAccessed{0, AssetMask1::FileAccessed},
    kHidden{0, AssetMask1::IsHidden}, kWidth{0, AssetMask1::Width}, kHeight{0, AssetMask1::Height},
    kBitsPerPixel{0, AssetMask1::BitsPerPixel}, kPageCount{0, AssetMask1::PageCount},
    kInfoFlags{0, AssetMask1::Attributes}, kExifDate{0, AssetMask1::ExifDate},
    kImageType{0, AssetMask1::ImageType}, kThumbnailRotated{1, AssetMask2::ThumbnailRotated},
    kHasSound{0, AssetMask1::HasAudio}, kScanned{0, AssetMask1::HasExifScan};

constexpr int32_t kExifDateField = 76;
constexpr int32_t kRatingField = 21;

// The file-system columns are read together.
constexpr uint32_t kFileSystemColumns = AssetMask1::FileSize | AssetMask1::FileModified | AssetMask1::FileCreated |
                                        AssetMask1::FileAccessed | AssetMask1::IsReadOnly | AssetMask1::IsHidden;

// A FILETIME counts 100 ns ticks, so 1 s and 500 ns after the Unix epoch adds 10000000 + 5. A
// negative tv_sec wraps in the unsigned product and wraps back in the sum, so times before 1970
// come out right too.
CDBTimestamp TimestampOf(const statx_timestamp& t) {
    return CDBTimestamp(U64ToFileTime(kFileTimeUnixEpoch + uint64_t(t.tv_sec) * kFileTimeTicksPerSecond +
                                      t.tv_nsec / 100));
}

}  // namespace

// Numbers the instances in this process. Only uniqueness matters and no other data is published
// with the number, so the relaxed increment in the constructor is enough.
std::atomic<uint32_t> g_nextInstanceID{1};

CAsset::CAsset(CDataManager& manager, std::wstring path, std::shared_ptr<CVirtualFolder> parent)
    : m_instanceID(g_nextInstanceID.fetch_add(1, std::memory_order_relaxed)),
      m_manager(manager), m_place{std::move(path), std::move(parent)} {
    m_record.FullPath = GetPath();
    m_record.Name = GetName();
}

// An asset without a parent folder counts as not excluded.
bool CAsset::IsExcluded() const {
    const std::shared_ptr<CVirtualFolder> parent = Parent();
    return parent && parent->IsExcluded(false);
}

bool CAsset::IsXmpFile() const { return HasExtension(GetName().c_str(), L"xmp"); }

// Reads one column from the catalog into the record. A successful call is not enough: the result
// is true only if the column is known afterwards, so callers can go on to another source when the
// catalog has the asset but not the value.
bool CAsset::Load(Column column) {
    if (IsExcluded()) return false;
    CAssetStore* store = m_manager.GetAssetStore();
    if (!store) return false;
    const uint32_t word1 = column.word == 0 ? column.bit : 0;
    const uint32_t word2 = column.word == 1 ? column.bit : 0;
    std::lock_guard lock(m_lock);
    if (CatalogLacksAsset()) return false;
    KnowCatalogFolder();
    return store->GetCatalog().LoadAsset(GetPath(), word1, word2, m_record) == kCatalogCreated && Known(column);
}

// Looks the asset up once it is needed, with both column masks 0 because only the ID is wanted.
// m_catalogLacksAsset saves the query for an asset already known to be missing. The result is 0
// for an excluded asset or one the catalog does not hold.
int64_t CAsset::GetAssetID() {
    std::lock_guard lock(m_lock);
    if (m_record.AssetID == 0 && !IsExcluded() && !m_catalogLacksAsset)
        if (CAssetStore* store = m_manager.GetAssetStore()) {
            KnowCatalogFolder();
            store->GetCatalog().LoadAsset(GetPath(), 0, 0, m_record);
        }
    return IsExcluded() ? 0 : m_record.AssetID;
}

// Answers from the record alone, so 0 can also mean that nobody has looked the asset up yet.
int64_t CAsset::GetKnownAssetID() {
    std::lock_guard lock(m_lock);
    return IsExcluded() ? 0 : m_record.AssetID;
}

int64_t CAsset::GetCatalogFolderID() {
    int64_t id = 0;
    const std::shared_ptr<CVirtualFolder> parent = Parent();
    return parent && !IsExcluded() && parent->EnsureCatalogFolder(true, &id) == 1 ? id : 0;
}

void CAsset::KnowCatalogFolder() {
    if (m_record.FolderID != 0) return;
    if (const int64_t folder = GetCatalogFolderID(); folder != 0) {
        m_record.FolderID = folder;
        // Only PresentMask is set: a folder ID that was merely looked up does not count as a
        // change to write.
        m_record.PresentMask[0] |= AssetMask1::FolderID;
    }
}

// Sets the mark and stores it at once, but only for an asset the catalog already holds, since
// Write(false) adds none.
void CAsset::MarkCatalogDiffers() {
    std::lock_guard lock(m_lock);
    if (IsExcluded()) return;
    MarkCatalogDiffersFromFile();
    Write(false);
}

bool CAsset::Write(bool add) { return WriteRecord(add, false); }

// Writes the record's changed columns, with the field values only if withFields is set. With add
// false an asset missing from the catalog is refused; with add true it may be created. Returns
// false for an excluded asset, where UpdateCatalog reports success instead.
bool CAsset::WriteRecord(bool add, bool withFields) {
    std::lock_guard lock(m_lock);
    if (IsExcluded()) return false;
    if (!add && GetAssetID() == 0) return false;  // only an asset the catalog holds
    // The flag is cleared because this write may add the asset, and its old value selects
    // AddNewAsset below. A call with add false for such an asset has already returned, so the flag
    // survives it.
    const bool lacking = std::exchange(m_catalogLacksAsset, false) && m_record.AssetID == 0;
    CAssetStore* store = m_manager.GetAssetStore();
    if (!store) return false;
    GetFileTypeID();
    if (m_record.FolderID == 0)
        if (const int64_t folder = GetCatalogFolderID(); folder != 0) {
            m_record.FolderID = folder;
            Store({0, AssetMask1::FolderID});
        }
    // A column write leaves the field values out for the call and keeps them changed.
    std::unique_ptr<CDBFieldValueRecMap> values;
    if (!withFields) values = std::move(m_record.FieldValues);
    ICatalog& catalog = store->GetCatalog();
    const bool written =
        (lacking && add ? catalog.AddNewAsset(m_record) : catalog.WriteAsset(m_record, add)) == kCatalogCreated;
    if (!withFields) m_record.FieldValues = std::move(values);
    if (!written) return false;
    // The masks are cleared only after a successful write, so after a failure the same columns go
    // out with the next one.
    m_record.ChangedMask[0] = m_record.ChangedMask[1] = 0;
    // The values count as stored only if they took part in this write; otherwise they must stay
    // modified for a later call with withFields.
    if (withFields && m_record.FieldValues)
        for (CDBFieldValueBase* value : m_record.FieldValues->Values()) {
            value->ClearModified();
            value->SetStorageState(1);
        }
    return true;
}

// Fills all file-system columns from one statx call, made before the lock is taken so that a slow
// disk does not hold up other users of the record. On failure the record keeps its old values. A
// symbolic link is described itself, not its target.
bool CAsset::RefreshFromFileSystem() {
    const std::wstring path = GetPath();
    struct statx st {};
    if (statx(AT_FDCWD, win::WideToUtf8(path).c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    std::lock_guard lock(m_lock);
    m_record.FileSize = S_ISDIR(st.stx_mode) ? 0 : double(st.stx_size);
    m_record.FileModified = TimestampOf(st.stx_mtime);
    // Not every file system reports a creation time; the mask tells whether stx_btime is filled,
    // and the modification time stands in where it is not.
    m_record.FileCreated = TimestampOf((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
    m_record.FileAccessed = TimestampOf(st.stx_atime);
    // Read-only is the file's attribute, as SetReadOnly sets it: no write bit at all (whoever may
    // write anyway, as root may), or a file system mounted read-only.
    const bool noWriteBit = (st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // errno means something only after access has failed, so the order of the two tests matters.
    // Other failures, such as a missing permission, do not make the file read-only here.
    const bool readOnlyMount = access(win::WideToUtf8(path).c_str(), W_OK) != 0 && errno == EROFS;
    m_record.IsReadOnly = noWriteBit || readOnlyMount ? kDBYes : kDBNo;
    const size_t slash = path.rfind(L'/');
    // A name starting with a dot is hidden. Without any slash, rfind gives npos and slash + 1
    // wraps to 0, so the test looks at the start of the path.
    m_record.IsHidden = path.size() > slash + 1 && path[slash + 1] == L'.' ? kDBYes : kDBNo;
    m_record.PresentMask[0] |= kFileSystemColumns;
    m_record.ChangedMask[0] |= kFileSystemColumns;
    return true;
}

// Mode 3 gives what the record holds, known or not; 2 reads the catalog again; 1 asks the catalog
// only if the record lacks the value; 0 does the same and then falls back to the source. Modes 4
// and 5 go straight to the source, and 4 also stores the result. On a false result, out is left
// untouched.
template <class T>
bool CAsset::Get(T CDBAssetRec::*member, Column column, Source source, int mode, T& out) {
    std::lock_guard lock(m_lock);
    bool known = Known(column);
    switch (mode) {
    case 3:
        break;
    case 2:
        known = Load(column);
        break;
    case 1:
        if (!known) known = Load(column);
        break;
    case 0:
        if (!known) known = Load(column);
        if (!known) known = WorkOut(source);
        break;
    case 4:
    case 5:
        // Catalog-only values have no source here.
        known = WorkOut(source);
        // The result of the write is ignored: a value that was worked out is returned even if the
        // asset is not in the catalog.
        if (known && mode == 4) Write(false);
        break;
    default:
        return false;
    }
    if (mode == 3 || known) out = m_record.*member;
    return mode == 3 || known;
}

bool CAsset::CanTakeCatalogInformation() const {
    // A sidecar, a file without a folder, or one in an archive, on a catalogued disc or on an
    // optical drive is never written.
    const std::shared_ptr<CVirtualFolder> parent = Parent();
    if (IsXmpFile() || !parent) return false;
    const int32_t kind = parent->GetKind();
    if (kind == FolderKindArchive || kind == FolderKindPrivateArchive || kind == FolderKindNorrith) return false;
    return parent->GetDriveType() != kDriveCdRom;
}

// Unlike setting the mark, clearing it does not ask whether the file could carry the information.
void CAsset::ClearCatalogDiffers() {
    std::lock_guard lock(m_lock);
    if (IsExcluded()) return;
    m_record.DatabaseUpdateOff = kDBNo;
    m_record.PresentMask[1] |= AssetMask2::DatabaseUpdateOff;
    m_record.ChangedMask[1] |= AssetMask2::DatabaseUpdateOff;
    Write(false);
}

// Changes the record only: the caller holds m_lock and does the writing, so that the mark can
// travel with other changed columns.
void CAsset::MarkCatalogDiffersFromFile() {
    // Files that cannot carry the information, or whose folder cannot be written, stay unmarked.
    if (!CanTakeCatalogInformation()) return;
    m_record.DatabaseUpdateOff = kDBYes;
    m_record.PresentMask[1] |= AssetMask2::DatabaseUpdateOff;
    m_record.ChangedMask[1] |= AssetMask2::DatabaseUpdateOff;
}

// Modes 0 and 1 set the value and write it to the catalog, while mode 2 leaves it in the record as
// changed for a later write. quiet suppresses the mark that catalog and file differ, and add lets
// the write create the asset. The write's result is not passed on, so true does not prove that the
// catalog took the value.
template <class T>
bool CAsset::SetCatalogOnly(T CDBAssetRec::*member, Column column, const T& value, int mode, bool quiet, bool add) {
    if (mode < 0 || mode > 2) return false;
    std::lock_guard lock(m_lock);
    if (IsExcluded()) return true;  // nothing changes for an excluded item
    // The old value is needed for the comparison below. Setting a rating of 3 over a stored 3
    // still writes the column but sets no mark; setting 4 does.
    if (!Known(column)) Load(column);
    const bool differs = !(m_record.*member == value);
    m_record.*member = value;
    m_record.PresentMask[column.word] |= column.bit;
    m_record.ChangedMask[column.word] |= column.bit;
    // The mark is set before the write, so the value and the mark reach the catalog together.
    if (differs && !quiet) MarkCatalogDiffersFromFile();
    if (mode == 2) return true;
    Write(add);
    m_record.PresentMask[0] &= ~AssetMask1::HasMetadata;  // read again after the write
    return true;
}

// There is no source beyond the catalog for this column, so mode 0 stops there and modes 4 and 5
// fail.
bool CAsset::GetRating(int32_t& rating, int mode) {
    return Get(&CDBAssetRec::Rating, kRating, Source::kNone, mode, rating);
}
bool CAsset::IsRated() {
    int32_t rating = 0;
    return GetRating(rating, 0) && rating > 0;
}
// Setting a rating or a tag may add the asset to the catalog; the caption, author, notes and
// catalog date setters write only to an asset that is already there.
bool CAsset::SetRating(int32_t rating, int mode, bool quiet) {
    if (!SetCatalogOnly(&CDBAssetRec::Rating, kRating, rating, mode, quiet, true)) return false;
    // A rating the item kept from its file's scan (an earlier embedding) would hide the one set
    // here from the lists and from the next embedding into the file.
    if (mode == 0)
        if (const DirEntryRefCountPtr item = m_manager.FindCachedDirEntry(GetPath()); !item.IsNull())
            item->SetMetadataValue(kRatingField, MetadataValue(), 0, true);
    return true;
}
bool CAsset::GetTagged(bool& tagged, int mode) {
    DBTriState value = kDBNo;
    const bool ok = Get(&CDBAssetRec::Tagged, kTagged, Source::kNone, mode, value);
    // An unset value reads as not tagged; the return value tells the two apart.
    tagged = value == kDBYes;
    return ok;
}
bool CAsset::SetTagged(bool tagged, int mode, bool quiet) {
    const DBTriState value = tagged ? kDBYes : kDBNo;
    return SetCatalogOnly(&CDBAssetRec::Tagged, kTagged, value, mode, quiet, true);
}
bool CAsset::GetCaption(std::wstring& text, int mode) {
    return Get(&CDBAssetRec::Caption, kCaption, Source::kNone, mode, text);
}
bool CAsset::SetCaption(const std::wstring& text, int mode, bool quiet) {
    return SetCatalogOnly(&CDBAssetRec::Caption, kCaption, text, mode, quiet, false);
}
bool CAsset::GetAuthor(std::wstring& text, int mode) {
    return Get(&CDBAssetRec::Author, kAuthor, Source::kNone, mode, text);
}
bool CAsset::SetAuthor(const std::wstring& text, int mode, bool quiet) {
    return SetCatalogOnly(&CDBAssetRec::Author, kAuthor, text, mode, quiet, false);
}
bool CAsset::GetNotes(std::wstring& text, int mode) {
    return Get(&CDBAssetRec::Notes, kNotes, Source::kNone, mode, text);
}
bool CAsset::SetNotes(const std::wstring& text, int mode, bool quiet) {
    return SetCatalogOnly(&CDBAssetRec::Notes, kNotes, text, mode, quiet, false);
}

bool CAsset::GetDatabaseDate(CDBTimestamp& date, int mode) {
    return Get(&CDBAssetRec::CatalogDate, kDatabaseDate, Source::kNone, mode, date);
}
bool CAsset::SetDatabaseDate(const CDBTimestamp& date, int mode, bool quiet) {
    return SetCatalogOnly(&CDBAssetRec::CatalogDate, kDatabaseDate, date, mode, quiet, false);
}

bool CAsset::GetFileSize(double& size, int mode) {
    if (!Get(&CDBAssetRec::FileSize, kSize, Source::kFileSystem, mode, size)) return false;
    // A folder has no size of its own.
    struct stat st;
    // A size of 0 may be an empty file or a folder, and only then is the disk asked. A folder
    // gives false, an empty file true, and so does a path that stat cannot reach, which keeps the
    // catalog's answer.
    return size != 0 || stat(win::WideToUtf8(GetPath()).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}
bool CAsset::GetModifiedTime(CDBTimestamp& time, int mode) {
    return Get(&CDBAssetRec::FileModified, kModified, Source::kFileSystem, mode, time);
}
bool CAsset::GetCreatedTime(CDBTimestamp& time, int mode) {
    return Get(&CDBAssetRec::FileCreated, kCreated, Source::kFileSystem, mode, time);
}
bool CAsset::GetAccessedTime(CDBTimestamp& time, int mode) {
    return Get(&CDBAssetRec::FileAccessed, kAccessed, Source::kFileSystem, mode, time);
}
bool CAsset::IsHidden(bool& hidden, int mode) {
    DBTriState value = kDBUnset;
    const bool ok = Get(&CDBAssetRec::IsHidden, kHidden, Source::kFileSystem, mode, value);
    hidden = value == kDBYes;
    return ok;
}

// Fills the record from the given source and tells whether that worked; Get then reads the value
// from the record. Source::kNone ends in the default branch, which is what makes modes 4 and 5
// fail for catalog-only values.
bool CAsset::WorkOut(Source source) {
    switch (source) {
    case Source::kFileSystem:
        return RefreshFromFileSystem();
    case Source::kImage:
        return ReadImageProperties();
    case Source::kImageType:
        DetectFileImageType();
        return true;
    case Source::kSound:
        HasSound(false, true);
        return Known(kHasSound);
    default:
        return false;
    }
}

bool CAsset::GetWidth(int32_t& width, int mode) {
    return Get(&CDBAssetRec::Width, kWidth, Source::kImage, mode, width);
}
bool CAsset::GetHeight(int32_t& height, int mode) {
    return Get(&CDBAssetRec::Height, kHeight, Source::kImage, mode, height);
}
bool CAsset::GetBitsPerPixel(int32_t& bpp, int mode) {
    return Get(&CDBAssetRec::BitsPerPixel, kBitsPerPixel, Source::kImage, mode, bpp);
}
bool CAsset::GetPageCount(int32_t& pages, int mode) {
    return Get(&CDBAssetRec::PageCount, kPageCount, Source::kImage, mode, pages);
}
bool CAsset::GetInfoFlags(int32_t& flags, int mode) {
    return Get(&CDBAssetRec::Attributes, kInfoFlags, Source::kImage, mode, flags);
}

bool CAsset::HasInfoFlag4() {
    int32_t flags = 0;
    return IsReadableImage() && GetInfoFlags(flags, 0) && (flags & 4);
}

bool CAsset::GetImageType(int64_t& type, int mode) {
    return Get(&CDBAssetRec::ImageType, kImageType, Source::kImageType, mode, type);
}

bool CAsset::GetThumbnailRotated(bool& rotated, int mode) {
    DBTriState value = kDBUnset;
    const bool ok = Get(&CDBAssetRec::ThumbnailRotated, kThumbnailRotated, Source::kNone, mode, value);
    rotated = value == kDBYes;
    return ok;
}

// Follows the modes of Get but stays separate, because its source is a metadata scan that runs
// without the lock and may find that the file has no date.
bool CAsset::GetExifDate(CDBTimestamp& date, int mode) {
    // Read from what the decoder reads: a RAW file has a date taken, though EXIF is never
    // written into it (SetExifDate keeps to what the type takes).
    if (mode < 0 || mode > 5 || !ReadsMetadataKind(md::kExif)) return false;
    std::unique_lock lock(m_lock);
    bool known = Known(kExifDate), scan = false;
    switch (mode) {
    case 2:
        known = Load(kExifDate);
        break;
    case 1:
        if (!known) known = Load(kExifDate);
        break;
    case 0:
        if (!known) known = Load(kExifDate);
        if (!known) {
            // A file scanned before has no date to give.
            if (!Known(kScanned)) Load(kScanned);
            scan = m_record.HasExifScan != kDBYes;
        }
        break;
    case 4:
    case 5:
        scan = true;
        break;
    default:
        break;
    }
    if (scan) {
        // The scan reads the file, so the lock is released for it and taken again before the
        // record is touched.
        lock.unlock();
        MetadataValue value;
        bool found = false;
        uint64_t ticks = 0;
        if (!ScanField(kExifDateField, value, found)) return false;
        // A zero time is no date (and is what the record answers while it knows none).
        if (found && (!value.GetInt64(&ticks) || ticks == 0)) found = false;
        lock.lock();
        if (found) {
            m_record.ExifDate = CDBTimestamp(U64ToFileTime(ticks));
            Store(kExifDate);
            if (mode == 4) Write(false);
        }
        // A scan that finds no date makes the call fail in modes 4 and 5, even if the record still
        // holds an earlier date.
        known = found;
    }
    if (mode == 3 || known) date = m_record.ExifDate;
    return mode == 3 || known;
}

// Mode 0 writes the file, the record and the catalog; mode 1 leaves out the file, and mode 2
// changes the record only. The field and its handler are needed just for mode 0.
bool CAsset::SetExifDate(const CDBTimestamp& date, int mode) {
    if (mode < 0 || mode > 2) return false;
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    const MetadataField* field = handler ? handler->GetField(kExifDateField) : nullptr;
    MetadataValue value;
    const uint64_t ticks = FileTimeToU64(date.GetFileTime());
    // SetInt64 takes the 64-bit tick count as two halves, the low 32 bits first.
    if (mode == 0) {
        // The file first: a failed write leaves the record as it was.
        if (!field || !FieldKindSupported(kExifDateField) || !value.SetInt64(field, uint32_t(ticks), uint32_t(ticks >> 32)))
            return false;
        {
            std::lock_guard lock(m_lock);
            if (!WriteExifFields(GetPath(), std::span(&kExifDateField, 1), std::span(&value, 1), *handler)) return false;
        }
        // What the item's scan read from the file is the new date now.
        if (const DirEntryRefCountPtr item = m_manager.FindCachedDirEntry(GetPath()); !item.IsNull())
            item->SetMetadataValue(kExifDateField, value, 2, true);
    }
    std::lock_guard lock(m_lock);
    m_record.ExifDate = date;
    Store(kExifDate);
    if (mode != 2) Write(false);
    return true;
}

// An excluded asset has nothing to store, so it counts as success. This is also the way to have
// the field values written, which Write leaves out.
bool CAsset::UpdateCatalog(bool add, bool withFields) {
    std::lock_guard lock(m_lock);
    return IsExcluded() || WriteRecord(add, withFields);
}

bool CAsset::IsReadOnly(bool& readOnly, int mode) {
    DBTriState value = kDBUnset;
    const bool ok = Get(&CDBAssetRec::IsReadOnly, kReadOnly, Source::kFileSystem, mode, value);
    readOnly = value == kDBYes;
    return ok;
}

// Mode 0 changes the file's permissions as well, mode 1 the record and the catalog, and mode 2 the
// record alone.
bool CAsset::SetReadOnly(bool readOnly, int mode) {
    if (mode < 0 || mode > 2) return false;
    std::lock_guard lock(m_lock);
    if (mode == 0) {
        // The file first: a failure leaves the record as it was.
        const std::string path = win::WideToUtf8(GetPath());
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return false;
        // Making a file read-only clears all three write bits, but making it writable gives back
        // only the owner's: 0664 becomes 0444 and then 0644.
        const mode_t wanted = readOnly ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
        // The mask drops the file type bits from st_mode. When the mode is already right chmod is
        // skipped, as it would fail for a file owned by another user.
        if ((wanted & 07777) != (st.st_mode & 07777) && chmod(path.c_str(), wanted & 07777) != 0) return false;
    }
    m_record.IsReadOnly = readOnly ? kDBYes : kDBNo;
    m_record.PresentMask[0] |= AssetMask1::IsReadOnly;
    m_record.ChangedMask[0] |= AssetMask1::IsReadOnly;
    if (mode != 2) Write(false);
    return true;
}

// Reads the DatabaseUpdateOff column, where kDBYes is the mark set by MarkCatalogDiffersFromFile
// and kDBNo the one set by ClearCatalogDiffers.
bool CAsset::IsCatalogDifferentFromFile(bool& differs, int mode) {
    DBTriState value = kDBUnset;
    const bool ok = Get(&CDBAssetRec::DatabaseUpdateOff, kUpdateOff, Source::kNone, mode, value);
    differs = value == kDBYes;
    return ok;
}

// Maps a field number to the getter that knows it and wraps the result in the field's type. The
// fields with no case of their own go to GetFieldValue if the file's type supports their kind.
// False means there is no value, or no such field.
bool CAsset::GetMetadataValue(int32_t fieldID, MetadataValue& value, int mode) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    const MetadataField* field = handler ? handler->GetField(fieldID) : nullptr;
    if (!field) return false;
    // The time comes in by reference and is read only in the body, so the callers can fill it in
    // the first argument of the same call, whatever order the arguments are evaluated in.
    const auto timeValue = [&](bool ok, const CDBTimestamp& time) {
        const uint64_t ticks = FileTimeToU64(time.GetFileTime());
        return ok && value.SetInt64(field, uint32_t(ticks), uint32_t(ticks >> 32));
    };
    switch (fieldID) {
    case 2: {
        // The place in the custom order: the listed category's, else the folder's own.
        int32_t place = GetCustomSortPosition();
        // A negative position means that the category gives none, and then the SortOrder column is
        // asked. A place of 0 is reported as no value.
        if (place < 0 && !Get(&CDBAssetRec::SortOrder, Column{0, AssetMask1::SortOrder}, Source::kNone, mode, place))
            return false;
        return place > 0 && value.SetInt(field, place);
    }
    case 8: {
        double size = 0;
        return GetFileSize(size, mode) && value.SetDouble(field, size);
    }
    case 10: {
        CDBTimestamp time;
        return timeValue(GetModifiedTime(time, mode), time);
    }
    case 11: {
        CDBTimestamp time;
        return timeValue(GetCreatedTime(time, mode), time);
    }
    case 13: {
        bool flag = false;
        return IsReadOnly(flag, mode) && value.SetInt(field, flag ? 1 : 0);
    }
    case 17:
    case 19:
    case 20: {
        std::wstring text;
        const bool ok = fieldID == 17 ? GetAuthor(text, mode) : fieldID == 19 ? GetCaption(text, mode)
                                                                               : GetNotes(text, mode);
        return ok && value.SetString(field, text);
    }
    case 18: {
        CDBTimestamp date;
        return timeValue(GetDatabaseDate(date, mode), date);
    }
    case 21: {
        int32_t rating = 0;
        return GetRating(rating, mode) && value.SetInt(field, rating);
    }
    case 24: {
        bool flag = false;
        return GetTagged(flag, mode) && value.SetInt(field, flag ? 1 : 0);
    }
    case 26: {
        bool flag = false;
        return IsCatalogDifferentFromFile(flag, mode) && value.SetInt(field, flag ? 1 : 0);
    }
    case 12: {
        CDBTimestamp time;
        return timeValue(GetAccessedTime(time, mode), time);
    }
    case kExifDateField: {
        // A zero time is no date: the column holds it while nothing is known.
        CDBTimestamp time;
        return timeValue(GetExifDate(time, mode) && FileTimeToU64(time.GetFileTime()) != 0, time);
    }
    case 15: {
        // The ".wav" companion of a readable image.
        DBTriState sound = kDBUnset;
        return IsReadableImage() && Get(&CDBAssetRec::HasAudio, kHasSound, Source::kSound, mode, sound) &&
               value.SetInt(field, sound == kDBYes ? 1 : 0);
    }
    case MetadataValue::kCategoryFieldID: {
        std::vector<CategoryEntry> categories;
        // The categories are read the same way for every mode.
        return GetCategories(categories) && value.SetCategories(field, std::move(categories), &m_manager);
    }
    case 25: {
        std::wstring settings;
        return GetDevelopSettings(settings, mode) && value.SetString(field, settings);
    }
    case 27:
    case 28:
    case 31: {
        bool flag = false;
        const bool ok = fieldID == 27   ? IsImageEdited(flag, mode)
                        : fieldID == 28 ? IsDeveloped(flag, mode)
                                        : GetThumbnailRotated(flag, mode);
        return ok && value.SetInt(field, flag ? 1 : 0);
    }
    case 43: {
        // The image types are the items of field 43's list, named by their number.
        int64_t type = 0;
        CDBLookupListItemRec item;
        return GetImageType(type, mode) && handler->FindImageTypeItem(int32_t(type), &item) &&
               value.SetList(field, {item});
    }
    case 14: {
        bool flag = false;
        return IsHidden(flag, mode) && value.SetInt(field, flag ? 1 : 0);
    }
    case 6:
        return value.SetString(field, GetFolderPath());
    case 350:
    case 351: {
        const std::wstring text = GetSummaryText(fieldID);
        return !text.empty() && value.SetString(field, text);
    }
    case 7: {
        const std::wstring name = GetTypeName();
        return !name.empty() && value.SetString(field, name);
    }
    case 5: {
        const std::wstring name = GetName();
        const size_t dot = name.rfind(L'.');
        // Only the last extension goes: "a.tar.gz" gives "a.tar". A name whose only dot comes
        // first, such as ".profile", is kept whole.
        return value.SetString(field, dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot));
    }
    case 39:
    case 40:
    case 41:
    case 42:
    case 44: {
        int32_t number = 0;
        const bool ok = fieldID == 39   ? GetBitsPerPixel(number, mode)
                        : fieldID == 40 ? GetInfoFlags(number, mode)
                        : fieldID == 41 ? GetHeight(number, mode)
                        : fieldID == 42 ? GetPageCount(number, mode)
                                        : GetWidth(number, mode);
        return ok && value.SetInt(field, number);
    }
    case 9:
    case 45:
    case 46:
    case 47:
    case 48: {
        const std::wstring text = fieldID == 9    ? GetSizeText(mode)
                                  : fieldID == 45 ? GetUncompressedSizeText(mode)
                                  : fieldID == 46 ? GetDimensionsText(mode)
                                  : fieldID == 47 ? GetOrientationText(mode)
                                                  : GetPixelSizeText(mode);
        // These texts have no separate error result: an empty one means that there is nothing to
        // show.
        return !text.empty() && value.SetString(field, text);
    }
    default:
        return FieldKindSupported(fieldID) && GetFieldValue(*field, value, mode);
    }
}

// Reads the file's metadata into its cached directory entry, working outside the lock until the
// record is touched. HasExifScan is set only after a successful scan, so a failed one can be tried
// again, while a successful one spares GetExifDate another. The flag is not written here; it waits
// as a changed column for the next write.
bool CAsset::ScanMetadata(int32_t fieldID) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    if (!handler || !m_manager.IsImageFile(m_record.Name)) return false;
    DirEntryRefCountPtr item = m_manager.GetDirEntry(GetPath());
    if (item.IsNull()) return false;
    Image image(GetPath().c_str());
    if (ScanFileMetadata(&image, item, fieldID, handler, 1, 2, true) == 0) return false;
    std::lock_guard lock(m_lock);
    m_record.HasExifScan = kDBYes;
    m_record.PresentMask[0] |= AssetMask1::HasExifScan;
    m_record.ChangedMask[0] |= AssetMask1::HasExifScan;
    return true;
}

// Sorts the fields into groups by the writer that handles them, then writes group after group with
// the values of the directory entry. The first failure ends the call: groups already written stay
// in the file, and the catalog write at the end is not reached.
bool CAsset::WriteMetadataToFile(std::span<const int32_t> fieldIDs) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    DirEntryRefCountPtr item = m_manager.GetDirEntry(GetPath());
    if (!handler || item.IsNull()) return false;
    constexpr int32_t kCommentField = 52;
    enum Group { kComment, kIptc, kOwn, kExif, kGroups };
    std::vector<int32_t> fields[kGroups];
    std::vector<MetadataValue> values[kGroups];
    for (const int32_t field : fieldIDs) {
        // The first matching test decides: field 21 goes to kOwn, 360 to kIptc and 76 to kExif,
        // while 160 gets -1 and is skipped without an error.
        const int group = field == kCommentField              ? kComment
                          : field >= 352 && field <= 377      ? kIptc
                          : field >= 17 && field <= 38        ? kOwn
                          : field >= 157 && field <= 180      ? -1
                                                              : kExif;
        if (group < 0) continue;
        MetadataValue value;
        // A field without a value still goes to the writer, as an empty value that carries its
        // field. This also keeps fields and values the same length, since the writers get them as
        // parallel lists.
        if (!item->GetMetadataValue(field, value, 3, false)) value.SetField(handler->GetField(field));
        fields[group].push_back(field);
        values[group].push_back(std::move(value));
    }
    std::lock_guard lock(m_lock);
    // Whatever the writers managed, the file's metadata kinds may have changed.
    m_metadataKinds.store(kKindsUnknown, std::memory_order_release);
    // A RAW file is never written: its IPTC and EXIF fields go into the sidecar beside it, which
    // the write makes where there is none.
    const bool raw = m_manager.UsesRawSidecarRule(GetPath());
    // The writers for IPTC and EXIF take the same arguments, so one helper can choose between the
    // given writer and the sidecar for both.
    const auto writeTags = [&](Group group, auto writeIntoFile) {
        return raw ? WriteSidecarFields(GetPath(), fields[group], values[group], *handler, GetXmpSidecarPath())
                   : writeIntoFile(GetPath(), fields[group], values[group], *handler);
    };
    if (!fields[kComment].empty() && !WriteCommentText(GetPath(), values[kComment].front())) return false;
    if (!fields[kIptc].empty() && !writeTags(kIptc, WriteIptcFields)) return false;
    if (!fields[kOwn].empty()) {
        int32_t error = kOwnFieldsWritten;
        if (!WriteVykFields(GetPath(), fields[kOwn], values[kOwn], *handler, raw, IsXmpFile(), error, false,
                            GetXmpSidecarPath()))
            return false;
    }
    if (!fields[kExif].empty() && !writeTags(kExif, WriteExifFields)) return false;
    // This write may add the asset to the catalog, unlike most writes in the setters above.
    if (!IsExcluded()) Write(true);
    return true;
}
