/*
 * Fills the catalog with a disc's folders, pictures, properties and thumbnails, taken from the
 * mounted disc or from an imported record file. CreateNorrith, UpdateNorrith and ImportNorrith
 * each run a prepare step that settles name, root ID and picture list in a CDiscContent, then hand
 * it to CataloguePictures. An update also compares the catalog with the disc before that call and
 * drops deselected folders after it. Deselected folders are held as indexes into the record's
 * nodes, so the nodes must not be rebuilt between the prepare step and the removal. Questions to
 * the user go through the callbacks of NorrithCatalogueUI.
 */
#include "Data/NorrithCataloguing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <set>

#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DiscIdentity.h"
#include "Data/NorrithCatalog.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Set on a catalog folder when pictures are put into it. The next update reads it back to
// preselect the folders, and deselecting a folder that is kept clears it.
constexpr int32_t kFolderFlag = 1;

void Warn(const NorrithCatalogueUI& ui, int text, int caption) {
    if (ui.warn) ui.warn(text, caption);
}

// "\a\b" split into its names.
std::vector<std::wstring> FolderNames(const std::wstring& path) {
    std::vector<std::wstring> names;
    size_t start = 0;
    while (start < path.size()) {
        // Without a further backslash find gives npos, which min turns into the end of the text.
        // Empty names are dropped, so "\" gives no names at all.
        const size_t end = std::min(path.find(L'\\', start), path.size());
        if (end > start) names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Node 0 stands for the disc's root and maps to "\"; every other path gets the leading backslash
// that the catalog folder paths here carry.
std::wstring NodeFolderPath(const std::vector<ImageFolder>& nodes, int node) {
    return node == 0 ? L"\\" : L"\\" + BuildFolderNodePath(nodes, node);
}

// Where a catalog folder path lies on the mounted disc; nothing when it is not there.
std::optional<fs::path> LocalFolder(const fs::path& driveRoot, const std::wstring& folder) {
    // The root is tested directly, as it has no name to search for; deeper folders are looked up
    // without regard to case, because the catalog's spelling may differ from the disc's.
    if (folder == L"\\") return fs::is_directory(driveRoot) ? std::optional(driveRoot) : std::nullopt;
    auto found = FindPathNoCase(driveRoot, folder);
    std::error_code error;
    if (!found || !fs::is_directory(*found, error)) return std::nullopt;
    return found;
}

// The stored picture path split for the catalog; a generic disc's paths lose the drive root:
// the mount point, or without a disc an imported file's "X:\\" or its recorded root.
std::optional<DiscPicturePath> SplitPicture(const CDiscContent& record, const PictItem& item, const fs::path& mount) {
    // Only a generic disc's paths need a root taken off; those of the other kinds are split as
    // they are.
    if (record.GetKind() != kDiscKindGeneric) return SplitDiscPicturePath(item.path, L"");
    if (!mount.empty()) return SplitDiscPicturePath(item.path, win::WideOfPath(mount));
    const std::wstring& path = item.path;
    // "X:\a\b.jpg" loses its first three characters and is split as "a\b.jpg". The letter itself
    // does not matter.
    if (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\')
        return SplitDiscPicturePath(std::wstring_view(path).substr(3), L"");
    const std::wstring root = record.GetDriveRoot();
    if (!root.empty()) return SplitDiscPicturePath(path, root);
    return std::nullopt;  // an absolute path with no known root could name anything
}

fs::path MountOf(const Norrith* disc) { return disc ? disc->Drive().root : fs::path(); }

// A zero time means none was recorded and gives an empty timestamp, as does one that cannot be
// converted. Others are turned from UTC into local time.
CDBTimestamp Timestamp(const FILETIME& time) {
    SYSTEMTIME utc{}, local{};
    if (!(time.dwLowDateTime | time.dwHighDateTime) || !FileTimeToSystemTime(&time, &utc) ||
        !UtcToLocalTime(utc, local))
        return {};
    return CDBTimestamp(local);
}

FILETIME FileTimeOf(const struct timespec& time) {
    // FILETIME counts steps of 100 ns from 1601, and 11644473600 is the number of seconds from
    // there to 1970. A time of 0 s and 200 ns thus becomes 116444736000000000 + 2 ticks.
    const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + 11644473600ULL) * 10000000ULL +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    // The low half keeps the lower 32 bits, the high half the rest.
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Every value set here has its bit added to ChangedMask, which CataloguePictures later hands to
// the store. A field added here needs its bit as well.
void SetFacts(CDBAssetRec& asset, const PictureFacts& facts) {
    asset.ImageType = facts.formatID;
    asset.Width = facts.width;
    asset.Height = facts.height;
    asset.BitsPerPixel = facts.bitsPerPixel;
    asset.PageCount = facts.pageCount;
    asset.Attributes = static_cast<int32_t>(facts.infoFlags);
    asset.ChangedMask[0] |= AssetMask1::ImageType | AssetMask1::Width | AssetMask1::Height |
                            AssetMask1::BitsPerPixel | AssetMask1::PageCount | AssetMask1::Attributes;
}

// Called only once a picture's facts are set, so a file that could not be probed stays unmarked.
void MarkScanned(CDBAssetRec& asset) {
    asset.HasExifScan = kDBYes;
    asset.LastScanComplete.SetToNow();
    asset.ChangedMask[0] |= AssetMask1::HasExifScan | AssetMask1::LastScanComplete;
}

// Properties of a picture read from its file on the disc.
void SetPropertiesFromFile(const fs::path& file, CDBAssetRec& asset) {
    // Without the file's information the asset is left as it was, with no bit set.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;
    asset.FileSize = static_cast<double>(info.st_size);
    asset.ChangedMask[0] |= AssetMask1::FileSize;
    const std::pair<CDBTimestamp*, uint32_t> times[] = {{&asset.FileCreated, AssetMask1::FileCreated},
                                                        {&asset.FileAccessed, AssetMask1::FileAccessed},
                                                        {&asset.FileModified, AssetMask1::FileModified}};
    // Both arrays run in the same order, since the index pairs a stamp with its field and bit. A
    // stamp of zero seconds counts as unset and leaves both alone.
    const struct timespec stamps[] = {info.st_ctim, info.st_atim, info.st_mtim};
    for (int i = 0; i < 3; ++i) {
        if (!stamps[i].tv_sec) continue;
        *times[i].first = Timestamp(FileTimeOf(stamps[i]));
        asset.ChangedMask[0] |= times[i].second;
    }
    // 0222 covers the write bits of owner, group and others, so mode 0444 gives yes and 0644 gives
    // no.
    asset.IsReadOnly = (info.st_mode & 0222) ? kDBNo : kDBYes;
    asset.IsHidden = win::WideOfPath(file.filename()).starts_with(L'.') ? kDBYes : kDBNo;
    asset.ChangedMask[0] |= AssetMask1::IsReadOnly | AssetMask1::IsHidden;
    // When the probe fails, the size, times and flags set above are still kept.
    if (auto facts = ProbePictureFile(file)) {
        SetFacts(asset, *facts);
        MarkScanned(asset);
    }
}

// Properties of a picture as the record keeps them.
void SetPropertiesFromPictItem(const PictItem& item, CDBAssetRec& asset) {
    const PictItemBlock& block = item.block;
    asset.FileSize = static_cast<double>(block.FileSize());
    SetFacts(asset, PictureFacts{block.width, block.height, block.bitsPerPixel, block.pageCount, block.formatID,
                                 block.infoFlags});
    // The order has to match that of `item.texts`, which is read with the same index. A text the
    // record lacks sets no bit.
    std::wstring* texts[] = {&asset.Caption, &asset.Notes, &asset.Author};
    const uint32_t masks[] = {AssetMask1::Caption, AssetMask1::Notes, AssetMask1::Author};
    for (int i = 0; i < 3; ++i) {
        if (!item.texts[i]) continue;
        *texts[i] = *item.texts[i];
        asset.ChangedMask[0] |= masks[i];
    }
    if (block.flags & kPictTimeSet) {
        // The record keeps a single time, which serves as both the picture's date and the file's.
        asset.ExifDate = asset.FileModified = Timestamp(block.time);
        asset.ChangedMask[0] |= AssetMask1::ExifDate | AssetMask1::FileModified;
    }
    // There is no file here whose write bits could be asked, so the picture is marked read-only
    // outright.
    asset.IsReadOnly = kDBYes;
    asset.ChangedMask[0] |= AssetMask1::FileSize | AssetMask1::IsReadOnly;
    MarkScanned(asset);
}

CDIBPtr PictureFromRGB(const photocd::Picture& picture) {
    DiscThumbnail thumb{picture.width, picture.height, {}};
    thumb.bgr.resize(picture.rgb.size());
    // RGB rows top-down into BGR rows bottom-up.
    const size_t row = static_cast<size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* src = &picture.rgb[static_cast<size_t>(y) * row];
        // With a width of 2 and a height of 3 a row takes 6 bytes, and source row 0 lands at byte
        // (3 - 1 - 0) * 6 = 12, the last row.
        uint8_t* dst = &thumb.bgr[static_cast<size_t>(picture.height - 1 - y) * row];
        for (size_t x = 0; x < row; x += 3) dst[x] = src[x + 2], dst[x + 1] = src[x + 1], dst[x + 2] = src[x];
    }
    return MakeThumbnailPicture(FitThumbnail(std::move(thumb), kThumbnailBox, kThumbnailBox));
}

// A thumbnail decoded from the picture on the disc.
CDIBPtr ThumbnailFromDisc(Norrith& disc, const PictItem& item, const fs::path& file) {
    // A PhotoCDDisc decodes its pictures through its own loader; every other disc goes through
    // Image. Both ways give an empty pointer on failure, which the caller takes as no thumbnail.
    if (auto* photoCD = dynamic_cast<PhotoCDDisc*>(&disc)) {
        photocd::Picture picture;
        if (photoCD->LoadImage(item, 96, 96, picture) != photocd::kOK) return {};
        return PictureFromRGB(picture);
    }
    if (!GetDIBManager()) return {};  // the image library is not running
    const std::wstring path = win::WideOfPath(file);
    Image image(path.c_str());
    ImageLoadOptions options;
    options.width = options.height = kThumbnailBox;
    if (!image.Decode(options)) return {};
    return image.GetPageDIB();
}

// The file on the disc of a picture of the record; never one outside the disc.
std::optional<fs::path> PictureFile(const Norrith& disc, const PictItem& item) {
    // This check comes first for either kind of path. A path starting with a slash then uses the
    // resolved file itself, while for any other the result only admits the item and the file is
    // searched without regard to case.
    auto resolved = ResolveDiscPicturePath(disc.Drive().root, item.path);
    if (!resolved) return std::nullopt;
    if (item.path.starts_with(L'/')) {
        std::error_code error;
        return fs::is_regular_file(*resolved, error) ? resolved : std::nullopt;
    }
    return FindPathNoCase(disc.Drive().root, item.path);
}

// The asset of the name in the folder, added where the catalog lacks it. Below a root just made
// the add comes first, and only a refused one (a name the disc holds twice) looks the asset up.
int64_t AssetFor(CAssetStore& store, int64_t folderID, const std::wstring& name, bool newRoot) {
    // Returns 0 when the asset can be neither found nor added, and the caller then skips the
    // picture.
    int64_t id = 0;
    int32_t found = 0;
    // Both parts are needed: the status tells that the query worked, `found` that there is such an
    // asset.
    const auto lookUp = [&] { return store.GetAssetID(folderID, name, 0, id, found) == kCatalogCreated && found; };
    if (!newRoot && lookUp()) return id;
    // The type goes by the text after the last dot: "a.b.jpg" asks for "jpg". A name without a dot
    // gets type 0.
    const size_t dot = name.rfind(L'.');
    const int64_t type = dot == std::wstring::npos ? 0 : store.FindFileTypeByExtension(name.substr(dot + 1));
    if (store.AddAsset(name, folderID, type, id)) return id;
    // For an older root the look-up has already failed above, so it is not repeated.
    return newRoot && lookUp() ? id : 0;
}

// The folder nodes of the disc with every node that holds pictures selected.
void SelectAllPictureFolders(Norrith& disc, CDiscContent& record) {
    auto& nodes = record.Folders();
    // Nodes of an earlier build would otherwise stay in the list, and the indexes and selection
    // would not fit this disc.
    nodes.clear();
    BuildDiscFolderNodes(disc.Drive().root, nodes, disc.Probe());
    for (auto& node : nodes) node.selected = node.hasPictures;
}

bool HasAnyPictures(const std::vector<ImageFolder>& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](const ImageFolder& n) { return n.hasPictures; });
}

}  // namespace

// Walks down from the root folder one name at a time: "\a\b" asks for "\", then "a", then "b".
// With `create` missing levels are made on the way, without it the first missing one gives 0. The
// path "\" returns the root folder's own ID.
int64_t FindCatalogFolder(CAssetStore& store, int64_t rootID, const std::wstring& path, bool create) {
    CDBFolderRec record;
    if (!store.GetFolderInfo(rootID, 0, L"\\", create, false, record)) return 0;
    for (const std::wstring& name : FolderNames(path)) {
        // Kept apart because the next call fills `record` anew.
        const int64_t parent = record.ID;
        if (!store.GetFolderInfo(rootID, parent, name, create, false, record)) return 0;
    }
    return record.ID;
}

// Makes the whole path where needed, but sets the flag on the last folder only. Folders that
// merely lead to it stay unflagged, and so are not preselected by a later update.
int64_t GetCatalogFolderID(CAssetStore& store, int64_t rootID, const std::wstring& path) {
    const int64_t id = FindCatalogFolder(store, rootID, path, true);
    CDBFolderRec state;
    state.Attributes = kFolderFlag;
    if (id) store.SetFolderState(id, &state);
    return id;
}

// Opens the decoder without decoding the picture. Besides supplying the properties, it is the
// default probe by which a disc tells pictures from other files.
std::optional<PictureFacts> ProbePictureFile(const fs::path& file) {
    const std::wstring path = win::WideOfPath(file);
    Image image(path.c_str());
    if (image.OpenDecoder() != 0 || !image.GetFormatID()) return std::nullopt;
    PictureFacts facts;
    facts.formatID = image.GetFormatID();
    // The sizes are clamped before they are narrowed: a width of 70000 is kept as 65535 instead of
    // wrapping round to 4464, and a negative one becomes 0. The page count is at least 1.
    facts.width = static_cast<uint16_t>(std::clamp(image.GetFileWidth(0), 0, 0xFFFF));
    facts.height = static_cast<uint16_t>(std::clamp(image.GetFileHeight(0), 0, 0xFFFF));
    facts.bitsPerPixel = static_cast<uint8_t>(std::clamp(image.GetPageBitsPerPixel(0), 0, 0xFF));
    facts.pageCount = static_cast<uint16_t>(std::clamp(image.GetPageCount(), 1, 0xFFFF));
    facts.infoFlags = image.GetInfoFlags();
    return facts;
}

// Expects packed 24-bit rows in `thumb`. The result is empty when the library is not running, a
// side is not positive or the picture cannot be made.
CDIBPtr MakeThumbnailPicture(const DiscThumbnail& thumb) {
    const CDIBManagerPtr manager = GetDIBManager();
    if (!manager || thumb.width <= 0 || thumb.height <= 0) return {};
    CDIBPtr picture = manager->CreateDIB(thumb.width, thumb.height, 24);
    if (picture.IsNull()) return {};
    const size_t row = static_cast<size_t>(thumb.width) * 3;
    // Copied row by row because the source has no padding between rows: a width of 5 takes 15
    // bytes, while a picture's scan line may be longer.
    for (int y = 0; y < thumb.height; ++y)  // both bottom-up
        std::memcpy(picture->GetScanLine(y), &thumb.bgr[static_cast<size_t>(y) * row], row);
    return picture;
}

// A null `disc` means an import: properties and thumbnails then come from the record instead of
// the files. `newRoot` may be set only for a root that was just made empty, as it lets AssetFor
// add before looking. The return value tells of cancelling or of missing thumbnails; a picture
// that cannot be placed is passed over.
int CataloguePictures(CAssetStore& store, const std::wstring& name, int64_t rootID, CDiscContent& record,
                      Norrith* disc, const ScanProgress& progress, bool newRoot) {
    int result = kCatalogueDone;
    auto& items = record.Items();
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // Asked before each picture, so cancelling never leaves one half done. Pictures stored so
        // far stay, and removing them is up to the caller.
        if (progress && !progress(i, count)) return kCatalogueCancelled;
        PictItem& item = items[static_cast<size_t>(i)];
        // Without a disc the mount path is empty, which sends SplitPicture to the drive letter or
        // the recorded root.
        const auto split = SplitPicture(record, item, MountOf(disc));
        if (!split) continue;
        const int64_t folderID = GetCatalogFolderID(store, rootID, split->folder);
        const int64_t assetID = folderID ? AssetFor(store, folderID, split->name, newRoot) : 0;
        if (!assetID) continue;

        CDBAssetRec asset;
        asset.AssetID = assetID;
        CDIBPtr thumbnail;
        if (disc) {
            // A picture whose file is not found on the disc keeps its asset but gets neither
            // properties nor a thumbnail.
            if (auto file = PictureFile(*disc, item)) {
                SetPropertiesFromFile(*file, asset);
                thumbnail = ThumbnailFromDisc(*disc, item, *file);
            }
        } else {
            auto thumb = record.LoadDiscThumbnail(item, false, kThumbnailBox, kThumbnailBox);
            // The second call differs only in its flag and is made only when the first gives
            // nothing.
            if (!thumb) thumb = record.LoadDiscThumbnail(item, true, kThumbnailBox, kThumbnailBox);
            if (thumb) thumbnail = MakeThumbnailPicture(*thumb);
            // Once set, this result stays for the whole run, even if the later pictures all have
            // thumbnails.
            if (thumbnail.IsNull()) result = kCatalogueMissingThumbnail;
            SetPropertiesFromPictItem(item, asset);
        }
        if (!thumbnail.IsNull()) {
            asset.ThumbnailRotated = kDBNo;
            asset.ChangedMask[1] |= AssetMask2::ThumbnailRotated;
            // A thumbnail that cannot be stored is reported for an import only.
            if (!store.StoreThumbnails(assetID, thumbnail, 0, thumbnail) && !disc) result = kCatalogueMissingThumbnail;
        }
        // Copied at the end, after the steps above have added their bits; a bit set later would be
        // missing from the present mask.
        asset.PresentMask[0] = asset.ChangedMask[0];
        asset.PresentMask[1] = asset.ChangedMask[1];
        // With no bit set there is nothing to write, and the store is not called.
        if (asset.ChangedMask[0] | asset.ChangedMask[1]) store.EditAsset(asset);
    }
    return result;
}

std::optional<fs::path> FindDiscCatalog(const fs::path& driveRoot) {
    // The folders earlier editions wrote their catalogs to, newest first, then the plain one.
    static const wchar_t* const kTags[] = {L"Catalog\\LV10", L"Catalog\\LV9", L"Catalog\\LV8", L"Catalog\\LV7",
                                           L"Catalog\\LV6",  L"Catalog\\LV5", L"Catalog\\LV4", L"Catalog\\LV3",
                                           L"Catalog\\LV2",  L"Catalog\\LV1", L"Catalog"};
    for (const wchar_t* tag : kTags)
        if (auto found = FindPathNoCase(driveRoot, tag)) return found;
    return std::nullopt;
}

// Needs the disc's probe to be set already. False may come after something was made, so the caller
// has to look at `catalogImported` and `rootID` to know whether a root must be deleted again.
bool PrepareNewNorrith(CAssetStore& store, Norrith& disc, CDiscContent& record, const NorrithCatalogueUI& ui,
                       int64_t& rootID, bool& catalogImported) {
    catalogImported = false;
    std::wstring label;
    // The comma runs the warning first and then returns false; the refusals below use the same
    // form.
    if (!disc.ReadIdentity(record, &label)) return Warn(ui, kTextNoIdentity, kTextCreateTitle), false;
    const std::wstring discID = record.GetDiscID();
    if (FindNorrithRoot(store, discID, label, nullptr)) return Warn(ui, kTextAlreadyCatalogued, kTextCreateTitle), false;
    // A missing callback counts as a refusal. The name is read from the record afterwards, so the
    // callback can put the user's choice there.
    if (!ui.askName || !ui.askName(record, label)) return false;

    std::vector<CDBFolderRootRec> roots;
    store.GetFolderRootsOfType(kNorrithRootType, roots);
    const std::wstring name = MakeUniqueNorrithName(record.GetName(), roots);
    record.SetName(name);

    // The import is part of the condition: when it fails, a generic disc goes on to the folder
    // choice below, and any other kind goes straight to the scan.
    if (auto carried = FindDiscCatalog(disc.Drive().root);
        carried && store.ImportNorrithCatalog(win::WideOfPath(*carried), name, discID, label)) {
        // Set before the steps that can still fail, so that CreateNorrith deletes the imported
        // root when one does.
        catalogImported = true;
        SelectAllPictureFolders(disc, record);
        if (!store.FindNorrithRoot(name, rootID)) return false;
    } else if (disc.GetKind() == kDiscKindGeneric) {
        auto& nodes = record.Folders();
        nodes.clear();
        BuildDiscFolderNodes(disc.Drive().root, nodes, disc.Probe());
        if (!HasAnyPictures(nodes)) return Warn(ui, kTextNoPictures, kTextCreateTitle), false;
        if (!ui.chooseFolders || !ui.chooseFolders(nodes, win::WideOfPath(disc.Drive().root))) return false;
        std::vector<int> selected;
        // The user may close the dialog with nothing selected, which is treated like a disc
        // without pictures.
        if (MarkSelectedFolders(selected, nodes) == 0) return Warn(ui, kTextNoPictures, kTextCreateTitle), false;
    }
    // The scan runs before a root is made, so a failed one leaves nothing behind unless a catalog
    // was imported.
    if (disc.ScanPictures(record, ui.progress) < 0) return false;
    if (!catalogImported) {
        rootID = CreateNorrithRoot(store, discID, name, label);
        if (!rootID) return false;
    }
    return true;
}

// Returns the name the disc got in the catalog, or nothing when it was refused, cancelled or
// failed.
std::optional<std::wstring> CreateNorrith(CAssetStore& store, Norrith& disc, const NorrithCatalogueUI& ui,
                                          bool* catalogImported) {
    // Has to come before the prepare step, which builds the folder nodes with this probe. One set
    // by the caller is kept.
    if (!disc.Probe()) disc.SetProbe(ProbePictureFile);
    CDiscContent record;
    int64_t rootID = 0;
    bool imported = false;
    const bool prepared = PrepareNewNorrith(store, disc, record, ui, rootID, imported);
    // Reported on failure too, although the imported root is then deleted again.
    if (catalogImported) *catalogImported = imported;
    const std::wstring name = record.GetName();
    // Whatever of the disc was made goes again when the command does not finish.
    if (!prepared) {
        if (imported || rootID) DeleteNorrith(store, name);
        return std::nullopt;
    }
    // A disc whose own catalog was not imported has a root of nothing but these pictures.
    if (CataloguePictures(store, name, rootID, record, &disc, ui.progress, !imported) == kCatalogueCancelled) {
        // Takes away the root with all the pictures stored before the cancel.
        DeleteNorrith(store, name);
        return std::nullopt;
    }
    return name;
}

// Finds the disc's root, or lets the user tie the disc to an existing one, then settles the
// folders and scans. `deselected` receives the nodes that were chosen last time and are no longer;
// it stays empty when no folders were offered for choice.
bool PrepareNorrithUpdate(CAssetStore& store, Norrith& disc, CDiscContent& record, const NorrithCatalogueUI& ui,
                          std::vector<int>& deselected, int64_t& rootID) {
    std::wstring label;
    if (!disc.ReadIdentity(record, &label)) return Warn(ui, kTextNoIdentity, kTextUpdateTitle), false;
    CDBFolderRootRec root;
    if (FindNorrithRoot(store, record.GetDiscID(), label, &root)) {
        record.SetName(root.Name);
        rootID = root.ID;
    } else {
        // All three must hold: the user can be asked, agrees, and there is a way to rebind. The
        // name that `rebind` returns is then read from the catalog, so the record follows the root
        // as it is stored.
        if (!ui.confirmRebind || !ui.confirmRebind(record.GetDiscID(), label) || !ui.rebind) return false;
        const auto bound = ui.rebind(record.GetDiscID(), label, disc.Drive());
        if (!bound || !store.GetNorrithRootRecByName(*bound, root)) return false;
        record.SetName(root.Name);
        rootID = root.ID;
    }

    auto& nodes = record.Folders();
    // A disc with a "Catalog" entry has all its picture folders taken without asking.
    if (FindChildNoCase(disc.Drive().root, L"Catalog")) {
        SelectAllPictureFolders(disc, record);
    } else if (disc.GetKind() == kDiscKindGeneric) {
        nodes.clear();
        BuildDiscFolderNodes(disc.Drive().root, nodes, disc.Probe());
        if (!HasAnyPictures(nodes)) return Warn(ui, kTextNoPictures, kTextUpdateTitle), false;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Passes false for creating, since working out the earlier choice must not add folders
            // to the catalog. A folder is preselected only if it exists there and carries the
            // flag.
            const int64_t id = FindCatalogFolder(store, rootID, NodeFolderPath(nodes, static_cast<int>(i)), false);
            int32_t attributes = 0;
            nodes[i].selected = id && store.GetFolderAttributes(id, attributes) && (attributes & kFolderFlag);
        }
        std::vector<int> before;
        // Taken before the dialog changes the nodes. Comparing it with the selection afterwards
        // shows what was dropped: with a and b selected before and only b after, a goes to
        // `deselected`.
        MarkSelectedFolders(before, nodes);
        if (!ui.chooseFolders || !ui.chooseFolders(nodes, root.Name)) return false;
        std::vector<int> after;
        if (MarkSelectedFolders(after, nodes) == 0) return Warn(ui, kTextNoPictures, kTextUpdateTitle), false;
        for (int node : before)
            if (!nodes[static_cast<size_t>(node)].selected) AddDeselectedFolder(deselected, nodes, node);
    }
    return disc.ScanPictures(record, ui.progress) >= 0;
}

namespace {

// `inDeselected`: the folder lies below a deselected one, whose removal takes its files along.
void CollectIn(CAssetStore& store, int64_t folderID, const std::wstring& folder, const std::wstring& name,
               const std::set<std::wstring>& deselected, const std::set<std::wstring>& pictures,
               const fs::path& driveRoot, bool inDeselected, std::vector<std::wstring>& vanished) {
    // The root adds no backslash of its own: for a disc named Disc, "\" gives "Disc" and "\a"
    // gives "Disc\a". The sets of the caller are built in the same form, or the look-ups would
    // miss.
    const std::wstring virtualFolder = name + (folder == L"\\" ? L"" : folder);
    const bool isDeselected = inDeselected || deselected.count(virtualFolder) != 0;
    std::vector<CDBFolderRec> children;
    store.GetChildList(folderID, children);
    for (const CDBFolderRec& child : children) {
        // A folder gone from the disc is listed as one entry and not entered, because removing it
        // takes its contents along. Those still there are searched further down.
        const std::wstring path = (folder == L"\\" ? L"" : folder) + L'\\' + child.Name;
        if (!LocalFolder(driveRoot, path))
            vanished.push_back(name + path);
        else
            CollectIn(store, child.ID, path, name, deselected, pictures, driveRoot, isDeselected, vanished);
    }
    // Subfolders have been visited by now, so vanished ones are listed even below a deselected
    // folder; only the check of single files is left out.
    if (isDeselected) return;  // left to RemoveDeselectedFolders
    AssetRecordList assets;
    store.GetFolderAssets(folderID, assets);
    for (const auto& asset : assets) {
        const std::wstring path = virtualFolder + L'\\' + asset->Name;
        if (!pictures.count(path)) vanished.push_back(path);
    }
}

}  // namespace

// Only lists and removes nothing, so the user can be asked before anything goes. It relies on a
// finished scan: a picture missing from the record's items counts as vanished. The paths begin
// with the disc's name, the form RemoveNorrithItem takes.
void CollectVanishedItems(CAssetStore& store, const std::wstring& name, int64_t rootID, const CDiscContent& record,
                          const std::vector<int>& deselected, const fs::path& driveRoot,
                          std::vector<std::wstring>& vanished) {
    const int64_t top = FindCatalogFolder(store, rootID, L"\\", false);
    if (!top) return;
    std::set<std::wstring> dropped, pictures;
    for (int node : deselected) dropped.insert(name + L'\\' + BuildFolderNodePath(record.Folders(), node));
    // Picture paths as the disc gives them now.
    for (const PictItem& item : record.Items())
        if (const auto split = SplitPicture(record, item, driveRoot))
            pictures.insert(name + (split->folder == L"\\" ? L"" : split->folder) + L'\\' + split->name);
    CollectIn(store, top, L"\\", name, dropped, pictures, driveRoot, false, vanished);
}

bool RemoveNorrithItem(CAssetStore& store, int64_t rootID, const std::wstring& name, const std::wstring& path) {
    // The backslash after the name is required so that "Disc" does not accept "Disc2\a"; the name
    // alone is refused as well.
    if (path.size() <= name.size() || path.compare(0, name.size(), name) != 0 || path[name.size()] != L'\\')
        return false;
    // Keeps the leading backslash: "Disc\a\b.jpg" becomes "\a\b.jpg".
    const std::wstring inner = path.substr(name.size());
    // A path does not say whether it names a folder or a picture, so the folder is tried first.
    // The root folder is excluded and cannot be deleted this way.
    if (const int64_t folder = FindCatalogFolder(store, rootID, inner, false); folder && inner != L"\\")
        return store.DeleteFolder(folder);
    // Always finds one, since `inner` starts with a backslash. At position 0 the picture lies in
    // the root folder: "\b.jpg" gives "\" and "b.jpg".
    const size_t slash = inner.rfind(L'\\');
    const std::wstring folderPath = slash == 0 ? L"\\" : inner.substr(0, slash);
    const int64_t folder = FindCatalogFolder(store, rootID, folderPath, false);
    int64_t id = 0;
    int32_t found = 0;
    return folder && store.GetAssetID(folder, inner.substr(slash + 1), 0, id, found) == kCatalogCreated && found &&
           store.DeleteAsset(id);
}

// Works on the node indexes that the prepare step collected, and adds to `removed` only what the
// store really deleted.
void RemoveDeselectedFolders(CAssetStore& store, const std::wstring& name, int64_t rootID, const CDiscContent& record,
                             const std::vector<int>& deselected, std::vector<std::wstring>& removed) {
    const auto& nodes = record.Folders();
    for (int node : deselected) {
        if (node <= 0 || static_cast<size_t>(node) >= nodes.size()) continue;  // never the whole disc
        const std::wstring path = NodeFolderPath(nodes, node);
        const int64_t folder = FindCatalogFolder(store, rootID, path, false);
        // A folder the catalog no longer has, perhaps removed with its parent just before, is
        // passed over.
        if (!folder) continue;
        if (nodes[static_cast<size_t>(node)].marked) {
            // It still leads to a chosen folder: only its own pictures go.
            AssetRecordList assets;
            store.GetFolderAssets(folder, assets);
            for (const auto& asset : assets)
                if (store.DeleteAsset(asset->AssetID)) removed.push_back(name + path + L'\\' + asset->Name);
            // Clears the flag of the folder that is kept, so the next update does not preselect
            // it.
            CDBFolderRec state;
            state.Attributes = 0;
            store.SetFolderState(folder, &state);
        } else if (store.DeleteFolder(folder)) {
            removed.push_back(name + path);
        }
    }
}

// Gives nothing only when the prepare step fails or is refused; after a cancel during cataloguing
// the name is still returned. `removed` collects the vanished and the deselected items that were
// deleted.
std::optional<std::wstring> UpdateNorrith(CAssetStore& store, Norrith& disc, const NorrithCatalogueUI& ui,
                                          std::vector<std::wstring>& removed) {
    if (!disc.Probe()) disc.SetProbe(ProbePictureFile);
    CDiscContent record;
    std::vector<int> deselected;
    int64_t rootID = 0;
    if (!PrepareNorrithUpdate(store, disc, record, ui, deselected, rootID)) return std::nullopt;
    const std::wstring name = record.GetName();
    std::vector<std::wstring> vanished;
    // Compares before new pictures are written, while the catalog still shows the state of the
    // last run.
    CollectVanishedItems(store, name, rootID, record, deselected, disc.Drive().root, vanished);
    // Without the callback, or when the user declines, the vanished items stay in the catalog.
    if (!vanished.empty() && ui.ask && ui.ask(kTextRemoveVanished)) {
        for (const auto& path : vanished)
            if (RemoveNorrithItem(store, rootID, name, path)) removed.push_back(path);
    }
    // A cancelled update keeps what it wrote.
    if (CataloguePictures(store, name, rootID, record, &disc, ui.progress) != kCatalogueCancelled)
        RemoveDeselectedFolders(store, name, rootID, record, deselected, removed);
    return name;
}

// Works without a disc, from the record file alone. The name is also returned when the user
// cancels the cataloguing, and the pictures stored until then remain.
std::optional<std::wstring> ImportNorrith(CAssetStore& store, const fs::path& file, const NorrithCatalogueUI& ui,
                                          bool* missingThumbnail) {
    CDiscContent record;
    int64_t rootID = 0;
    const int status = PrepareNorrithImport(store, record, file, rootID);
    if (status != kNorrithImportOK) {
        // The status doubles as the number of the text to show; a catalog failure borrows the text
        // of an unreadable file.
        Warn(ui, status == kNorrithImportCatalogFailed ? kNorrithImportUnreadable : status, kTextImportTitle);
        return std::nullopt;
    }
    const std::wstring name = record.GetName();
    const int result = CataloguePictures(store, name, rootID, record, nullptr, ui.progress);
    // Only ever set to true here, so the caller has to start it at false.
    if (result == kCatalogueMissingThumbnail && missingThumbnail) *missingThumbnail = true;
    return name;
}
