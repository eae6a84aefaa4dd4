// The file-level data behind a file item: one catalog record of the file, filled lazily
// from the catalog or the file system, and the property layer over it. Getters take a mode:
//   0 the known value, else the catalog's, else worked out from the source (marked changed);
//   1 the known value or the catalog's, never worked out;   2 always the catalog's again;
//   3 the stored value only;   4 worked out, then written;   5 worked out, not written.
// Setters take a mode: 0 changes the file where the property lives there, then stores and
// writes; 1 stores and writes; 2 only stores. An item excluded from cataloguing never reaches
// the catalog. Catalog-only fields (rating, tagged, caption, author, notes) never work out
// a value; a new value there marks that the catalog knows more than the file
// ("VYKDBUPOFF"), unless the setter is quiet or the file cannot hold it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <optional>
#include <span>

#include "Catalog/records/AssetRecords.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/VirtualFolder.h"

class CAssetStore;
class CDataManager;
class CImageCache;
class Image;
class MetadataField;

class MetadataValue;
struct CategoryEntry;
struct PI_GUID;
struct ScanInfoRequest;

class CAsset {
public:
    // `parent` is the folder object of the file's folder (null for a file without one).
    CAsset(CDataManager& manager, std::wstring path, std::shared_ptr<CVirtualFolder> parent);
    virtual ~CAsset() = default;
    CAsset(const CAsset&) = delete;
    CAsset& operator=(const CAsset&) = delete;

    // The path changes when the item moves (SetPath), so it is handed out as a copy.
    std::wstring GetPath() const {
        std::lock_guard lock(m_placeLock);
        return m_place.path;
    }
    // Whether the asset's path is this one, without copying it (its lock is a leaf: callers may
    // hold theirs).
    bool IsAt(const std::wstring& path) const {
        std::lock_guard lock(m_placeLock);
        return m_place.path == path;
    }
    // The last component of the path ("NAME").
    std::wstring GetName() const {
        const std::wstring path = GetPath();
        return path.substr(path.rfind(L'/') + 1);
    }
    // The root the path lies under (the mount point of its volume); a base asset is that root
    // itself. The relative path is the rest behind the root's "/", empty for a base asset.
    std::wstring GetBasePath() const;
    std::wstring GetRelativePath() const;
    bool IsBaseAsset() const { return GetPath() == GetBasePath(); }
    // A volume's root (a mounted drive or share, "/" among them).
    bool IsRootPath() const { return IsBaseAsset(); }
    // A volume's root keeps no catalog values (caption, rating, tag and the like).
    bool CanHoldCatalogData() const { return !IsRootPath(); }
    // The item moved: the asset keeps its record, catalog identity and in-memory id, and takes
    // `parent`, the folder object of the new place. A new extension drops the kept image and
    // the format answers and works out the image and file types again; a new folder drops the
    // catalog folder. A catalogued asset's record is then written (never an excluded one's).
    void SetPath(const std::wstring& path, std::shared_ptr<CVirtualFolder> parent);
    // The in-memory id, taken from a process-wide counter: the same file exactly when equal.
    uint32_t GetInstanceID() const { return m_instanceID; }
    bool IsSameAsset(const CAsset& other) const { return m_instanceID == other.m_instanceID; }

    // Classification (answered from the name; the folder test asks the file system once).
    bool IsFolder() const;
    // With `includeArchives` an archive file counts as a folder too.
    bool IsFolder(bool includeArchives) const { return IsFolder() || (includeArchives && IsArchive()); }
    // ".lnk" or ".url", without case; a name without an extension is none.
    bool IsShortcut() const;
    // A file whose extension an archive plug-in takes.
    bool IsArchive() const;
    bool IsWebFile() const;
    // The desktop's name of the file's type ("JPEG image"; the folder type for folders).
    std::wstring GetTypeName() const;
    // The folder shown for the item: the parent folder's path ("/" for a file at the root).
    std::wstring GetFolderPath() const;
    // Volumes that are not mounted keep their items under "<Unmounted [id]>".
    bool IsOnUnmountedVolume() const {
        const std::wstring path = GetPath();
        return !path.empty() && path[0] == L'<';
    }
    bool IsRawFile() const;
    // A known image type other than 0 and 1, else the data manager's image test of the name.
    bool IsReadableImage();
    // Cached; the parent folder is asked outside the asset's lock, so archive folders answer too.
    bool Exists(bool refresh);
    // 1 for a folder, 2 for a file without an extension, else the catalog's file-type id of the
    // upper-case extension (0 while the catalog has none).
    int64_t GetFileTypeID();
    // A file is excluded when its folder is.
    bool IsExcluded() const;
    bool IsXmpFile() const;
    // The catalog's ID of the asset: 0 while the catalog does not hold it (or the item is excluded).
    int64_t GetAssetID();

    bool GetRating(int32_t& rating, int mode);
    // A rating above 0 (the catalog's; never worked out).
    bool IsRated();
    bool SetRating(int32_t rating, int mode, bool quiet = false);
    bool GetTagged(bool& tagged, int mode);
    bool SetTagged(bool tagged, int mode, bool quiet = false);
    bool GetCaption(std::wstring& text, int mode);
    bool SetCaption(const std::wstring& text, int mode, bool quiet = false);
    bool GetAuthor(std::wstring& text, int mode);
    bool SetAuthor(const std::wstring& text, int mode, bool quiet = false);
    bool GetNotes(std::wstring& text, int mode);
    bool SetNotes(const std::wstring& text, int mode, bool quiet = false);
    // The catalog's date of the asset (field 18).
    bool GetDatabaseDate(CDBTimestamp& date, int mode);
    bool SetDatabaseDate(const CDBTimestamp& date, int mode, bool quiet = false);
    // File-system properties.
    bool GetFileSize(double& size, int mode);
    bool GetModifiedTime(CDBTimestamp& time, int mode);
    bool GetCreatedTime(CDBTimestamp& time, int mode);
    bool IsReadOnly(bool& readOnly, int mode);
    bool SetReadOnly(bool readOnly, int mode);
    // The EXIF date of capture (field 76), for images that take EXIF: worked out by a scan of
    // the file (in mode 0 only when the file was never scanned). Mode 0 of the setter writes it
    // into the file first; a failed write changes nothing.
    bool GetExifDate(CDBTimestamp& date, int mode);
    bool SetExifDate(const CDBTimestamp& date, int mode);
    // The image type's number (field 43), worked out from the file's format.
    bool GetImageType(int64_t& type, int mode);
    // Whether the thumbnail was turned upright (catalog only).
    bool GetThumbnailRotated(bool& rotated, int mode);
    // The catalog's categories of the asset (field 23); false when it is not catalogued.
    bool GetCategories(std::vector<CategoryEntry>& categories);
    // Whether a category holds it; false when it is not catalogued. A list cell's overlay asks at
    // each paint: the catalog's yes-or-no question by the asset, which needs no category ids.
    bool HasCategories(bool& has);
    // Whether the catalog holds information the file does not.
    bool IsCatalogDifferentFromFile(bool& differs, int mode);
    // Marks it (where the file could hold it) and writes the record of a catalogued asset.
    void MarkCatalogDiffers();
    // The information is in the file now: the mark goes, and the record of a catalogued asset is
    // written.
    void ClearCatalogDiffers();
    // Whether the file can take the catalog's information at all: not a sidecar, and in a folder
    // that is no archive, catalogued disc or optical drive.
    bool CanTakeCatalogInformation() const;
    // The ID the asset has without asking the catalog (0 while unknown).
    int64_t GetKnownAssetID();
    // Mode 0 the known ID, 1 looked up, 2 looked up and the file added when the catalog lacks it
    // (never a shortcut); 0 for an excluded item.
    int64_t GetAssetID(int mode);
    // The position in a container's custom order (-1: none); with `save` the catalog keeps it.
    // The container is a category, or kFolderOrder for the order of the asset's own folder (kept
    // in the asset's record). A saved position the container already holds is not written again.
    // Nothing changes for an excluded item.
    static constexpr int64_t kFolderOrder = 0;
    bool SetCustomSortPosition(int32_t position, int64_t containerID, bool save);
    bool ClearCustomSortPosition(int64_t containerID, bool save) { return SetCustomSortPosition(-1, containerID, save); }
    // The place a container's stored order gives the asset, as read from the catalog: a reorder
    // that leaves it there writes nothing.
    void TakeStoredSortPosition(int32_t position, int64_t containerID);
    int32_t GetCustomSortPosition() const { return m_sortPosition.load(std::memory_order_relaxed); }
    // The catalog record of the file's folder, made when missing; 0 without one.
    int64_t GetCatalogFolderID();

    // The value of a metadata field the asset answers itself (5 name without extension, 6 folder,
    // 7 type name, 8 size, 9 size text, 10-12 times, 13 read-only, 14 hidden, 15 sound, 17 author,
    // 19 caption, 20 notes, 21 rating, 23 categories, 24 tagged, 25 develop settings, 26 catalog
    // differs, 27 edited, 28 developed, 31 thumbnail turned, 39-42 and 44 image properties, 43
    // image type, 45-48 their texts, 76 EXIF date, 350 and 351 the summaries); the record's field
    // values for others.
    bool GetMetadataValue(int32_t fieldID, MetadataValue& value, int mode);

    // Reads the file's metadata into the item's field values (-1: every field, forgetting the old
    // ones first) for an image file; true when the scan found any.
    bool ScanMetadata(int32_t fieldID);
    // Drops the field values and the EXIF date that a scan gave, so the next question scans again.
    bool ForgetScannedMetadata();
    // "HASEXIFSCN": whether the file's metadata was scanned since it last changed.
    void SetMetadataScanned(bool scanned);
    // Writes the record under the asset's lock (see WriteRecord); false when nothing was
    // written. An excluded item sends nothing and answers true.
    bool UpdateCatalog(bool add, bool withFields);
    // Writes the item's current values of the fields into the file, in four groups: the plain
    // comment (52), IPTC (352-377), the own fields (17-38; under the RAW rule into the sidecar)
    // and EXIF; media fields (157-180) are never written. The first failing group ends it.
    bool WriteMetadataToFile(std::span<const int32_t> fieldIDs);

    // Companions (AssetCompanions.cpp). The ".xmp" sidecar: empty when its path is too long.
    std::wstring GetXmpSidecarPath() const;
    DirEntryRefCountPtr GetXmpSidecarItem();
    // Cached; the folder is asked (outside the asset's lock), so archive folders answer too.
    bool XmpSidecarExists(bool refresh);
    // The ".wav" beside the file: the file's name with its extension replaced, never a
    // dot of a folder name. `path` keeps the sound path; true when that file exists.
    bool FindSoundFile(std::wstring& path) const;
    bool HasSound(bool cachedOnly, bool refresh);
    // Copies the sound (a recording inside the picture first, else the ".wav") to `target` through a
    // temporary file, so a failure leaves no partial target.
    bool ExportSound(const std::wstring& target);
    // Removes the recording from the picture when it holds one (through its encoder; the picture's
    // info flags are then read again into "ATTRS" and written); else deletes the ".wav" beside
    // the file. True when the sound is gone.
    bool DeleteSound();

    // Whether the program writes the file's format itself: no RAW sidecar rule, a name with an
    // extension, and an encoder for it (the data manager's test). Edited images keep their
    // original in "[Originals]", and their develop settings live in the original's sidecar.
    bool IsEditable() const;

    // Develop settings and state. The getters answer true for modes 0-5 (the stored value
    // when nothing else is known); the setters change nothing for an excluded item.
    bool GetDevelopSettings(std::wstring& settings, int mode);
    bool GetDevelopSettingsUsed(bool& used, int mode);
    bool SetDevelopSettingsUsed(bool used, int mode);
    bool GetRawDate(CDBTimestamp& date, int mode);
    bool SetRawDate(const CDBTimestamp& date, int mode);
    // Writes the settings into the file's own fields (for a file under the RAW sidecar rule,
    // into its sidecar) and then the record; a failed write leaves the record as it was.
    // For an editable image the settings go into its kept original's sidecar instead (empty
    // settings delete that sidecar). Once they are set, `notifyDeveloped` deletes the developed
    // version, which no longer matches, and the item's decoded image leaves `imageCache`.
    bool SetDevelopSettings(const std::wstring& settings, CImageCache* imageCache = nullptr,
                            bool notifyDeveloped = false);
    // The develop settings kept with the original of an editable image; false for others and
    // when the original has none that can be read.
    bool GetOriginalDevelopSettings(std::wstring& settings);
    // The edit state of an editable image (others answer true, not edited). Worked out (mode 0
    // when not edited, 4 and 5) from the kept original and its sidecar; mode 1 never looks.
    bool IsImageEdited(bool& edited, int mode);
    // Mode 0 also writes the state into the original's sidecar when it has one.
    bool SetImageEdited(bool edited, int mode);
    // Puts the developed width and height into the settings (added or replaced) when the
    // settings change the file's geometry; otherwise, and for empty settings, leaves them.
    void CompleteDevelopSettings(std::wstring& settings) const;
    // Worked out (modes 0 when not developed, 4 and 5) from the develop settings.
    bool IsDeveloped(bool& developed, int mode);
    bool SetDeveloped(bool developed, int mode);

    // Reads size, times and attributes from the file system into the record (marked changed).
    bool RefreshFromFileSystem();
    // The catalog's scan-info request for the record (AssetScanInfo.cpp): the catalog's data of
    // the file goes into the record and its state word into `state`. False, `state` 0, when the
    // item is excluded or the catalog did not answer. When the catalog has no such asset, the
    // asset holds that answer until its next add or EndScanCheck: reads of catalog columns ask the
    // catalog nothing meanwhile, and the add does not look the asset up again.
    bool RequestScanInfo(const ScanInfoRequest& request, uint16_t& state);
    // The scan step that asked ends: the catalog's answer is no longer held.
    void EndScanCheck();
    bool GetAccessedTime(CDBTimestamp& time, int mode);
    bool IsHidden(bool& hidden, int mode);

    // Image properties, worked out by ReadImageProperties (readable images only).
    bool ReadImageProperties();
    bool GetWidth(int32_t& width, int mode);
    bool GetHeight(int32_t& height, int mode);
    bool GetBitsPerPixel(int32_t& bpp, int mode);
    bool GetPageCount(int32_t& pages, int mode);
    bool GetInfoFlags(int32_t& flags, int mode);
    // Info flag 4 of a readable image's "ATTRS".
    bool HasInfoFlag4();
    // Display texts: the size in kilobytes rounded up (text 17232 the unit); "3@640x480x256" or
    // "640x480x24b"; "640x480"; text 17093 when upright (height >= width), else 17092; the
    // uncompressed size like the size text. Empty while a value they need is missing.
    std::wstring GetSizeText(int mode);
    std::wstring GetDimensionsText(int mode);
    std::wstring GetPixelSizeText(int mode);
    std::wstring GetOrientationText(int mode);
    std::wstring GetUncompressedSizeText(int mode);
    // The summary fields 350 and 351 of a readable image: the text of the first field of their
    // list (195, 208, 224, 247, 262, 318; 196, 237, 291) that the item holds; empty without one.
    std::wstring GetSummaryText(int32_t fieldID);

    // The two catalog values without a column of their own, kept opaque. A is stored without
    // being marked changed; B is read with the last scan time.
    void SetCatalogValueA(int32_t value);
    int32_t GetCatalogValueA(bool cachedOnly, bool reload);
    int32_t GetCatalogValueB(bool cachedOnly);

    // Takes from another record of the same file what the asset does not know yet; never
    // overwrites a known field.
    void MergeFrom(const CDBAssetRec& other);
    // Prepares the record to be added to a catalog as a new asset.
    void ForgetCatalogIdentity();
    // "LMTSCNCMPL": the modification time at the last complete scan.
    bool GetLastScanTime(CDBTimestamp& time);
    void MarkScanComplete();

    // A column of the record: its mask word and bit.
    struct Column {
        int word;
        uint32_t bit;
    };

    // Where a getter works a value out.
    enum class Source { kNone, kFileSystem, kImage, kImageType, kSound };

    // The mirror of GetMetadataValue: the table's fields go to their setters; texts worked out
    // (4-7, 9, 23, 45-48, 350, 351) are accepted and ignored; field 25 keeps the develop settings
    // in mode 2 only; every other field is stored among the record's field values by its kind
    // (in mode 0 a field above 48 needs its metadata kind), and unless the mode is 2 a
    // catalogued asset is written with them.
    bool SetMetadataValue(int32_t fieldID, const MetadataValue& value, int mode, bool quiet = false);
    // Reads from the catalog the columns of the two mask words and the field values of the
    // catalog field ids; true when the catalog answered and read the record cleanly.
    bool LoadFields(const std::vector<int64_t>& fieldIDs, uint32_t word1, uint32_t word2);
    // Loads the catalog's values of the metadata fields in one request, each field not yet held
    // with an empty value of its kind until the catalog answers (so that a later mode-3 read
    // answers without asking again); fields the catalog does not bind are passed over.
    bool LoadFieldValues(const std::vector<int32_t>& fieldIDs);
    // With `create` a file the catalog lacks is added (never a shortcut or an excluded item);
    // then a catalogued asset's columns are written.
    bool SaveToCatalog(bool create);
    // Makes sure of the file type and folder, then writes the changed columns; `add` lets the
    // catalog add a missing asset, `withFields` sends the field values too.
    bool WriteRecord(bool add, bool withFields);
    // Whether the image type takes metadata of a kind (unknown types take none).
    bool SupportsMetadataKind(const PI_GUID& kind);
    // Whether metadata of a kind can be read from the file: what the type takes, or what its
    // decoder reads (a RAW file's EXIF, which is never written into the file).
    bool ReadsMetadataKind(const PI_GUID& kind);

    // A local file with the item's content: the path itself, or for an archive member the
    // folder's copy of it on disk.
    bool GetLocalFilePath(std::wstring& path);
    // Whether a fresh image of the file names or carries a colour profile.
    bool HasColourProfile();
    // Whether the file carries EXIF, IPTC, or the plain comment (field 52), as its decoder's
    // image information lists the metadata kinds. The list is read once from a fresh image and
    // kept until the file changes or moves; mode 3 never reads it. False when it could not be
    // read (no decoder takes the file), `present` then false too.
    bool HasExif(bool& present, int mode) { return HasMetadataKind(kKindExif, present, mode); }
    bool HasIptc(bool& present, int mode) { return HasMetadataKind(kKindIptc, present, mode); }
    bool HasTextMetadata(bool& present, int mode) { return HasMetadataKind(kKindText, present, mode); }
    // The list's colour of the file's format, each channel halfway to `windowColour` (the UI's
    // window background, 0x00BBGGRR); -1 for a file whose format no decoder lists.
    int32_t GetTypeColour(uint32_t windowColour = 0xFFFFFF);
    bool IsOnOfflineMedia() const {
        const std::shared_ptr<CVirtualFolder> parent = Parent();
        return parent && parent->IsOfflineMedia();
    }
    std::shared_ptr<CVirtualFolder> GetParentFolder() const { return Parent(); }

    // Flags 4 and 8 of the format entry of the first decoder that lists the name's format;
    // none without a decoder. Asked once.
    bool HasFormatFlag4() { return ProbeDecoder() & 4; }
    bool HasFormatFlag8() { return ProbeDecoder() & 8; }
    bool HasFormatFlag4Or8() { return ProbeDecoder() & 12; }
    // "IMAGE_TYPE" from the image's format: the format's number when field 43 lists it, else 0
    // (which takes no metadata kind); marked changed.
    void DetectImageType(Image& image);
    // The image of the file, made by its folder (archive members from their archive): the
    // asset's kept one, or with `newInstance` a fresh one it does not keep. A file the program
    // does not write itself opens with its develop settings, so a RAW file opens developed.
    std::shared_ptr<Image> GetImage(bool newInstance = false);

    // Keeps what a decode of the file read, so nothing opens the file again for it (AssetScanInfo.cpp):
    // the image type (the format's number when field 43 lists it, else 0), the current page's size and
    // depth as the file has them, the page count, the attributes and, when given, whether the decoder
    // turned the picture upright. Stored and marked changed; false, nothing stored, when the image
    // was never recognised.
    bool SetDecodedImageProperties(Image& image, std::optional<bool> thumbnailRotated);

private:
    // The asset's catalog ID and the store that holds it; 0 when excluded or not catalogued.
    int64_t CatalogueID(CAssetStore*& store);
    // Bits of the kept metadata-kind summary; kKindsUnknown while it was not read.
    enum : int8_t { kKindExif = 1, kKindIptc = 2, kKindText = 4, kKindsUnknown = -1 };
    bool HasMetadataKind(int8_t kind, bool& present, int mode);

    template <class T>
    bool Get(T CDBAssetRec::*member, Column column, Source source, int mode, T& out);
    bool WorkOut(Source source);
    template <class T>
    bool SetCatalogOnly(T CDBAssetRec::*member, Column column, const T& value, int mode, bool quiet, bool add);
    template <class T>
    bool GetPlain(T CDBAssetRec::*member, Column column, int mode, T& out);
    template <class T>
    bool SetPlain(T CDBAssetRec::*member, Column column, const T& value, int mode);
    void Store(Column column);  // marks a column known and changed
    // The recording that the picture itself holds; false without one.
    bool EmbeddedSound(std::vector<uint8_t>& recording) const;
    bool SetOriginalDevelopSettings(const std::wstring& settings);
    bool SetFileDevelopSettings(const std::wstring& settings);
    // Field 25 or 27 read from the kept original's sidecar into `value`; false without one.
    bool ReadOriginalField(int32_t field, MetadataValue& value);
    bool Known(Column column) const { return m_record.PresentMask[column.word] & column.bit; }
    bool Load(Column column);
    // The record learns its catalog folder (made when missing): the catalog knows an asset by
    // folder and name.
    void KnowCatalogFolder();
    bool Write(bool add);
    void MarkCatalogDiffersFromFile();
    // Field values (AssetFields.cpp): the one getter of every kind, and the kind check of fields
    // above 48.
    bool GetFieldValue(const MetadataField& field, MetadataValue& value, int mode);
    bool FieldKindSupported(int32_t fieldID);
    CDBFieldValueBase* FindFieldValue(int64_t key) const;
    // Scans the file for the field and takes the item's scanned value (called without the
    // asset's lock: the scan asks the file item). False when the scan failed; `found` says
    // whether the file gave a value.
    bool ScanField(int32_t fieldID, MetadataValue& value, bool& found);

    const uint32_t m_instanceID;
    CDataManager& m_manager;
    // Where the item is: changed whole by SetPath while other threads read it. Its own lock is
    // held only to copy it, never across a call.
    struct Place {
        std::wstring path;
        std::shared_ptr<CVirtualFolder> parent;
    };
    std::shared_ptr<CVirtualFolder> Parent() const {
        std::lock_guard lock(m_placeLock);
        return m_place.parent;
    }
    mutable std::mutex m_placeLock;
    Place m_place;
    std::recursive_mutex m_lock;  // the record; held across the catalog's requests
    CDBAssetRec m_record;
    // The catalog's scan check found no asset of this folder and name (under m_lock; see
    // RequestScanInfo).
    bool m_catalogLacksAsset = false;
    bool CatalogLacksAsset() const { return m_catalogLacksAsset && m_record.AssetID == 0; }
    std::optional<bool> m_sidecarExists;  // cached answer of XmpSidecarExists
    mutable std::atomic<int8_t> m_isFolder{0};  // 0 unknown, 1 yes, -1 no
    std::atomic<int8_t> m_exists{0};             // the same convention
    std::atomic<int32_t> m_sortPosition{-1};
    // The category this asset last wrote its position to, and that position (under m_lock).
    int64_t m_savedSortContainer = -1;
    int32_t m_savedSortPosition = -1;
    std::atomic<int64_t> m_formatColour{-2};  // -2 not yet asked, -1 none
    std::atomic<int32_t> m_formatFlags{-1};    // -1 not yet asked
    std::atomic<int8_t> m_metadataKinds{kKindsUnknown};
    uint32_t ProbeDecoder();
    // "IMAGE_TYPE" worked out again: only a readable image is opened; any other file has type 0.
    void DetectFileImageType();
    std::shared_ptr<Image> m_image;  // GetImage's kept image, under the lock
};
