/*
 * Keeps two companions of a picture in named subfolders beside it: a copy taken before the file is
 * changed, and a developed rendering. COriginalsController makes the copy and restores it by
 * preparing a temporary file, sending the current file to the trash and moving the temporary over
 * its name. CDevelopedController writes the rendering and records its modification time in the
 * catalog; a rendering whose time no longer matches is not taken as current. ApplyDevelopedVersion
 * joins the two: it secures the original, then moves the rendering over the file. The remaining
 * code offers the same operations and the develop settings to callers that work with catalog
 * items.
 */
#include "Data/Originals.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "Catalog/records/DBTime.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/ItemQueries.h"
#include "DevelopedImage.h"
#include "Data/Sidecar.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataList.h"
#include "Shell/FileOperations.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

std::string U8(const std::wstring& s) { return win::WideToUtf8(s); }

// A text of the language bundle loaded once, with its fallback when it is missing.
const std::wstring& FolderName(std::once_flag& once, std::wstring& name, UINT id, const wchar_t* fallback) {
    // Threads that ask at the same time wait here until the name is filled in. It does not change
    // afterwards, so the returned reference can be read without a lock.
    std::call_once(once, [&] {
        name = LoadResourceString(nullptr, id);
        if (name.empty()) name = fallback;
    });
    return name;
}

// "/p/[Originals]/" and "/p/[originals]" both match "[Originals]": one trailing slash is dropped
// and case is ignored. The name is compared before the disk is asked, and a plain file of that
// name does not count.
bool IsNamedFolder(const std::wstring& path, const std::wstring& name) {
    std::wstring p = path;
    if (!p.empty() && p.back() == L'/') p.pop_back();
    const size_t slash = p.rfind(L'/');
    const std::wstring last = slash == std::wstring::npos ? p : p.substr(slash + 1);
    struct stat st {};
    return wcscasecmp(last.c_str(), name.c_str()) == 0 && ::stat(U8(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/p/a.jpg" gives "/p". "/a.jpg" gives an empty text, to which callers add "/" and so get the
// root again.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Without a slash npos + 1 wraps to 0, and the whole text is the name.
std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
bool Exists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::lstat(U8(path).c_str(), &st) == 0;
}

// Creates `folder` beside its file (an existing folder is accepted) and excludes it from the
// catalog through its item. The system has no hidden attribute, so that step answers false and
// is not a failure: the browser hides the folder by its name.
bool MakeExcludedFolder(CDataManager* manager, const std::wstring& folder) {
    if (::mkdir(U8(folder).c_str(), 0777) != 0) {
        struct stat st {};
        // errno is tested before stat, which could overwrite it. A plain file that occupies the
        // name is a failure.
        if (errno != EEXIST || ::stat(U8(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    if (manager) {
        DirEntryRefCountPtr item = manager->GetDirEntry(folder);
        if (!item.IsNull())
            if (auto object = item->GetFolder(); object && !object->IsExcluded(false)) object->SetExcluded(true);
    }
    return true;
}

// The item itself, or a shortcut's target.
DirEntryRefCountPtr Target(const DirEntryRefCountPtr& item) {
    if (item.IsNull() || !item->IsShortcut()) return item;
    return item->ResolveShortcut();
}

// Counts 100-nanosecond steps from the FILETIME epoch: 1 second and 250 nanoseconds after the Unix
// epoch give 116444736010000002, the last 50 nanoseconds being cut off. The times that are
// recorded and those compared later both come from here, so an untouched file compares equal. A
// file that cannot be read gives an empty timestamp.
CDBTimestamp FileTime(const std::wstring& path) {
    struct stat st {};
    if (::stat(U8(path).c_str(), &st) != 0) return {};
    const uint64_t ticks = (uint64_t(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(st.st_mtim.tv_nsec) / 100;
    return CDBTimestamp(U64ToFileTime(ticks));
}

// Writes the EXIF, IPTC and own fields of `from` into `to`. The orientation and pixel dimensions
// come from `geometry` where it has them; `upright` sets the orientation to 1. A kind the format of
// `to` does not hold is left out; a file no decoder reads has nothing to carry.
bool CarryMetadata(const std::wstring& from, const std::wstring& to, const std::wstring* geometry, bool upright) {
    using List = std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>>;
    // Declared outside the block below because these copies have to outlast the images they are
    // read from.
    std::unique_ptr<ExifMetadata> exif;
    std::unique_ptr<IptcMetadata> iptc;
    std::unique_ptr<VykMetadata> own;
    {
        Image source(from.c_str());
        // Nothing to carry counts as success, so an undecodable source does not make the caller
        // throw its target away.
        if (source.GetFormatID() == 0) return true;
        const List list(source.GetPageMetadata(source.GetCurrentPage()));
        List shape;
        if (geometry) {
            Image other(geometry->c_str());
            if (other.GetFormatID()) shape.reset(other.GetPageMetadata(other.GetCurrentPage()));
        }
        if (const ExifRawEntry* raw = FindExifMetadata(list.get())) {
            const ExifMetadata table(raw), shapeTable(FindExifMetadata(shape.get()));
            exif = std::make_unique<ExifMetadata>();
            for (size_t i = 0; i < table.GetCount(); ++i) {
                const ExifMetadataItem* entry = table.GetAt(i);
                const uint16_t tag = entry->tag;
                // Orientation (274) and the pixel dimensions (40962, 40963) describe the pixels,
                // not the picture's history. If the source says orientation 6 and the geometry
                // file 1, then 1 is written; a tag the geometry file lacks keeps the source's
                // value. A tag that only the geometry file has is not added, since the loop runs
                // over the source's entries.
                const ExifMetadataItem* kept = tag == 274 || tag == 40962 || tag == 40963 ? shapeTable.FindTag(tag) : nullptr;
                auto* copy = new ExifMetadataItem(static_cast<const ExifRawEntry&>(kept ? *kept : *entry));
                // Comes after the choice above, so upright wins over both files. A source without
                // an orientation entry does not gain one.
                if (upright && tag == 274) copy->SetShort(1);
                exif->AddEntry(copy);
            }
            exif->Sort();
        }
        if (const IptcRawRecord* raw = FindIptcMetadata(list.get())) iptc = std::make_unique<IptcMetadata>(raw);
        if (const IptcRawRecord* raw = FindVykMetadata(list.get())) own = std::make_unique<VykMetadata>(raw);
    }  // closed before the target is rewritten
    // A result of -5 counts as written too, so it does not stop the kinds that follow.
    auto written = [](int r) { return r == 0 || r == -5; };
    // The first real failure ends the chain, and kinds written before it stay in the target. Both
    // callers delete their target on false, so a half-filled file does not remain.
    return (!exif || written(WriteExifMetadata(to.c_str(), 0, *exif, nullptr, nullptr))) &&
           (!iptc || written(WriteIptcMetadata(to.c_str(), 0, *iptc, nullptr, nullptr))) &&
           (!own || written(WriteVykMetadata(to.c_str(), 0, *own, nullptr, nullptr)));
}

// A JPEG holds 8 bits a channel: 16-bit colour and 16-bit grey become 24-bit colour.
CDIBPtr ToJpegDepth(const CDIBPtr& image) {
    // Null passes through as well, which is why callers test the result and not just their input.
    if (image.IsNull() || !(image->Is16BitPerChannel() || image->GetPixelFormat() == PF_GRAY16)) return image;
    CImagePtr converted;
    ConvertDIBFormat(converted, image, PF_RGB24);
    return converted.GetDIB();
}

}  // namespace

// ---- kept originals ----

namespace {
// The item's asset keeps its edit state.
bool SetEditStateOfAsset(const DirEntryRefCountPtr& item, bool edited) {
    // An item without an asset has no state to keep, and that is a success.
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    return !asset || asset->SetImageEdited(edited, 0);
}
// Users load the pointer into a local first, so the one they test is the one they call, even when
// another thread replaces it in between.
std::atomic<COriginalsController::EditStateSetter> g_editState{SetEditStateOfAsset};
}  // namespace

// Null brings back the default setter and does not switch the edit state off.
void COriginalsController::SetEditStateSetter(EditStateSetter setter) {
    g_editState = setter ? setter : SetEditStateOfAsset;
}

const std::wstring& COriginalsController::GetOriginalsFolderName() {
    static std::once_flag once;
    static std::wstring name;
    return FolderName(once, name, 17116, L"[Originals]");
}

bool COriginalsController::IsOriginalsFolder(const std::wstring& path) {
    return IsNamedFolder(path, GetOriginalsFolderName());
}

std::wstring COriginalsController::GetOriginalsFolderPath(const std::wstring& file) {
    return FolderOf(file) + L"/" + GetOriginalsFolderName();
}

// "/p/a.jpg" gives "/p/[Originals]/a.jpg" with the fallback folder name. The file name is the only
// key, so a folder holds one original for each name.
std::wstring COriginalsController::GetOriginalPath(const std::wstring& file) {
    return GetOriginalsFolderPath(file) + L"/" + NameOf(file);
}

bool COriginalsController::HasOriginal(const std::wstring& path) { return !path.empty() && Exists(GetOriginalPath(path)); }

// An original that exists is left alone, so after several edits it still holds the state before
// the first. True means the caller may go on and write.
bool COriginalsController::BeforeFileChange(const std::wstring& path, bool force) {
    if (HasOriginal(path)) return true;
    return KeepOriginal(path, nullptr, force);
}

// To be called after a successful write: it marks the item as edited. Without a manager or an item
// there is nowhere to mark it, and the answer is false.
bool COriginalsController::AfterFileChange(const std::wstring& path) {
    if (!m_manager || path.empty()) return false;
    const DirEntryRefCountPtr item = m_manager->GetDirEntry(path);
    if (item.IsNull()) return false;
    const EditStateSetter setter = g_editState.load();
    return !setter || setter(item, true);
}

// The output parameter is set on success alone; KeepOriginal relies on it when it removes an empty
// folder again.
bool COriginalsController::CreateOriginalsFolder(const std::wstring& file, std::wstring& folder) {
    const std::wstring path = GetOriginalsFolderPath(file);
    if (!MakeExcludedFolder(m_manager, path)) return false;
    folder = path;
    return true;
}

// True means that the change may go ahead, not that a copy exists: it is also the answer when the
// option is off, when the file is read-only and when the user chooses to continue without an
// original. A caller that depends on the copy has to ask HasOriginal afterwards, as
// ApplyDevelopedVersion does. With force the option is not consulted.
bool COriginalsController::KeepOriginal(const std::wstring& path, void* window, bool force) {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    // Hook 8 reads the file-operation option that keeps originals.
    if (!force && (!m_manager || !hooks.GetFileOperationValue || !hooks.GetFileOperationValue())) return true;
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(U8(path).c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) return true;  // read-only: never written
    int kind = 0;
    bool kept = false;
    std::wstring folder;
    if (!CreateOriginalsFolder(path, folder)) {
        kind = kFolderFailed;
    } else {
        const std::wstring original = GetOriginalPath(path);
        const DWORD code = shell::CopyFile(U8(path), U8(original));
        if (code == 0) {
            // The copy takes the file's permissions without the write bits: 0644 becomes 0444 and
            // 0755 becomes 0555. If that fails the copy is removed, and as kind is still 0 the
            // user gets no message.
            kept = ::chmod(U8(original).c_str(), st.st_mode & ~mode_t(0222) & 07777) == 0;
            if (!kept) ::unlink(U8(original).c_str());
        } else if (code == ERROR_FILE_EXISTS) {
            kept = true;  // kept by an earlier change (also of another file of this name)
        } else {
            kind = kCopyFailed;
        }
        if (!kept) ::rmdir(U8(folder).c_str());  // only when it holds nothing
    }
    // The message appears for a folder or copy failure, and its answer can turn the failure into
    // permission to go on.
    if (!kept && kind && m_manager && hooks.ShowOriginalsMessage)
        kept = hooks.ShowOriginalsMessage(window, kind) == kGoOnWithoutOriginal;
    return kept;
}

// With countNotEditable one file that cannot be edited is enough for true, whether or not it has
// an original; otherwise such files are passed over. Shortcuts are judged by their targets.
bool COriginalsController::AnyItemHasOriginal(CDirRefTable* items, bool countNotEditable) {
    if (!items) return false;
    CDevelopedController developed(m_manager);
    for (int i = 0; i < items->GetCount(); ++i) {
        DirEntryRefCountPtr item = Target(items->GetAt(i));
        if (item.IsNull()) continue;
        if (!developed.IsEditable(item->GetPath())) {
            if (countNotEditable) return true;
            continue;
        }
        if (HasOriginal(item->GetPath())) return true;
    }
    return false;
}

// The restored file is completed under a temporary name first, with its contents, metadata and
// mode, and takes the real name in the last move. A failure before that move leaves the current
// file in place and removes the temporary. The kept original is deleted only after the move
// succeeded, so a failed restore can be tried again.
bool COriginalsController::RestoreOriginal(const DirEntryRefCountPtr& item, bool flag) {
    if (item.IsNull()) return false;
    const std::wstring path = item->GetPath();
    if (path.empty() || !HasOriginal(path)) return false;
    const std::wstring original = GetOriginalPath(path);
    bool restored = false;
    // Lies beside the file, so the final move stays within one folder.
    const std::wstring temp = MakeTempFileName(path);
    if (!temp.empty()) {
        struct stat st {};
        shell::CopyOptions copy;
        copy.replace = true;
        copy.sync = true;
        // The copy stays writable for the metadata until it takes the file's own mode.
        bool ready = ::stat(U8(path).c_str(), &st) == 0 && shell::CopyFile(U8(original), U8(temp), copy) == 0 &&
                     ::chmod(U8(temp).c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
        if (ready) ready = m_carrier ? m_carrier(path, temp, original) : CarryMetadataOver(path, temp, original);
        if (ready) ready = ::chmod(U8(temp).c_str(), st.st_mode & 07777) == 0;
        DWORD error = 0;
        const std::filesystem::path aside = ready ? shell::KeepAside(U8(path), error) : std::filesystem::path();
        if (!aside.empty()) {
            // The current file goes to the trash through its second name, so its name keeps
            // naming it until the restored copy takes over.
            const DWORD trashed = shell::Trash(aside);
            // ERROR_NOT_SUPPORTED does not stop the restore. The edited version is then not
            // recoverable from the trash, because its second name is unlinked after the move.
            if (trashed == 0 || trashed == ERROR_NOT_SUPPORTED) {
                restored = shell::MoveReplacing(U8(temp), U8(path)) == 0;
                if (trashed != 0 || !restored) ::unlink(aside.c_str());
            } else {
                ::unlink(aside.c_str());
            }
        }
        if (!restored) ::unlink(U8(temp).c_str());
    }
    if (restored) {
        // The original's sidecar goes with it. With both gone HasOriginal answers false, and the
        // next change keeps a fresh original.
        const std::wstring sidecar = GetXmpSidecarPath(original, false);
        if (Exists(sidecar)) shell::DeleteTree(U8(sidecar));
        shell::DeleteTree(U8(original));
        if (m_manager) {
            CAsset asset(*m_manager, path, m_manager->MakeFolderObject(FolderOf(path)));
            // The restored original is written only when there are settings to clear.
            std::wstring settings;
            if (asset.GetDevelopSettings(settings, 1) && !settings.empty()) asset.SetDevelopSettings(L"");
            (void)flag;
            // The counterpart of AfterFileChange, which passes true.
            if (const EditStateSetter setter = g_editState.load()) setter(item, false);
        }
    } else if (m_manager && GetDataManagerHooks().ShowMessage) {
        // Reached when a step of the restore failed. An item without a path or without an original
        // returned earlier, with no message.
        GetDataManagerHooks().ShowMessage(21512, path);
    }
    return restored;
}

// Decides whether the current file's metadata has to be moved to the restored copy. If the file is
// writable and takes even one of the listed kinds in place, nothing is moved and the copy keeps
// the original's own metadata. A read-only file, or one that takes none of the kinds, has its
// EXIF, IPTC and own fields carried over.
bool COriginalsController::CarryMetadataOver(const std::wstring& current, const std::wstring& restored,
                                             const std::wstring& original) {
    static const MetadataKind kKinds[] = {md::kText,  md::kExif,          md::kIptc,       md::kColorProfile,
                                          md::kAudio, md::kMedia,         md::kXmp,        md::kResolution,
                                          md::kDevelopSettings, md::kVyk};
    // A file without its write bit is read-only here, also to a user whom the system lets write.
    struct stat st {};
    const bool readOnly = ::stat(U8(current).c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
    for (const MetadataKind& kind : kKinds)
        if (!readOnly && CanWriteMetadataInPlace(current.c_str(), kind) == 1) return true;

    // The pixels are the original's: so are their orientation and dimensions.
    return CarryMetadata(current, restored, &original, false);
}

// Without a manager or the hook nobody can be asked, and that counts as a refusal.
bool COriginalsController::ConfirmRestore(void* window) {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    return m_manager && hooks.ConfirmOriginals && hooks.ConfirmOriginals(window);
}

bool COriginalsController::RestoreOriginals(CDirRefTable* items, bool flag) {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    if (!m_manager || !items || !hooks.RunWithProgress) return false;
    RestoreWork work;
    work.controller = this;
    work.items = items;
    work.flag = flag;
    // work is a local, so the hook has to be finished with the worker before it returns. Its
    // result is the result of the whole run.
    return hooks.RunWithProgress(&RestoreOriginalsWorker, &work) != 0;
}

// Runs with the block that RestoreOriginals filled. The outcome is left in work->succeeded, as the
// return value is null in every case. One item's failure does not keep the following items from
// being tried.
void* COriginalsController::RestoreOriginalsWorker(void* block) {
    auto* work = static_cast<RestoreWork*>(block);
    if (!work || !work->controller || !work->items) return nullptr;
    const int32_t count = work->items->GetCount();
    if (work->setRange) work->setRange(work->window, count);
    CDevelopedController developed(work->controller->m_manager);
    // Clearing running from outside stops the loop between two items; a restore that has begun is
    // carried through.
    for (int32_t i = 0; i < count && work->running.load(); ++i) {
        const DirEntryRefCountPtr item = Target(work->items->GetAt(i));
        if (item.IsNull() || !developed.IsEditable(item->GetPath())) continue;
        if (work->setText) work->setText(work->window, item->GetName());
        // Skipped items do not count: a selection of which nothing needed restoring succeeds.
        if (!work->controller->RestoreOriginal(item, work->flag)) work->succeeded = false;
    }
    // Exchange tells who ended the run: the window is closed here only if running was still set,
    // so a run stopped from outside does not close it from this side.
    if (work->running.exchange(false) && work->close) work->close(work->window);
    return nullptr;
}

// The shell functions take UTF-8 paths and this code wide ones. RestoreOriginal treats an empty
// result as a failure.
std::wstring COriginalsController::MakeTempFileName(const std::wstring& path) {
    return win::Utf8ToWide(shell::MakeTemporaryFileBeside(U8(path)).string());
}

bool COriginalsController::DeleteToRecycleBin(const std::wstring& path) { return shell::Trash(U8(path)) == 0; }

// ---- developed versions ----

const std::wstring& CDevelopedController::GetDevelopedFolderName() {
    static std::once_flag once;
    static std::wstring name;
    return FolderName(once, name, 17304, L"[Developed]");
}

bool CDevelopedController::IsDevelopedFolder(const std::wstring& path) {
    return IsNamedFolder(path, GetDevelopedFolderName());
}

// A test set in m_editable takes precedence over the manager. With neither, every file counts as
// editable.
bool CDevelopedController::IsEditable(const std::wstring& path) const {
    if (m_editable) return m_editable(path);
    return !m_manager || m_manager->IsEditableFile(path);
}

// An editable "/p/a.jpg" gives "/p/[Developed]/a.jpg". A file "/p/a.raw" that is not editable
// gives "/p/[Developed]/a.raw.jpg"; keeping the old extension prevents a clash with the rendering
// of an "a.jpg" beside it. Shortcuts are not followed here, so callers resolve them first.
bool CDevelopedController::GetDevelopedPath(const DirEntryRefCountPtr& item, std::wstring& path) const {
    if (item.IsNull()) return false;
    const std::wstring file = item->GetPath();
    if (file.empty()) return false;
    path = FolderOf(file) + L"/" + GetDevelopedFolderName() + L"/" + NameOf(file);
    if (!IsEditable(file)) path += L".jpg";
    return true;
}

bool CDevelopedController::GetDevelopedPathOfTarget(const DirEntryRefCountPtr& item, std::wstring& path) const {
    return GetDevelopedPath(Target(item), path);
}

bool CDevelopedController::CreateDevelopedFolder(const DirEntryRefCountPtr& item) {
    const DirEntryRefCountPtr target = Target(item);
    if (target.IsNull()) return false;
    return MakeExcludedFolder(m_manager, FolderOf(target->GetPath()) + L"/" + GetDevelopedFolderName());
}

// The rendering is current when the catalog says it is used, the file exists and its time equals
// the recorded one. With ignoreState, or without a manager, existence alone decides. The path
// stays empty whenever the answer is false.
bool CDevelopedController::IsDevelopedVersionCurrent(const DirEntryRefCountPtr& item, std::wstring& path,
                                                     bool ignoreState) {
    path.clear();
    const DirEntryRefCountPtr target = Target(item);
    std::wstring developed;
    if (target.IsNull() || !GetDevelopedPathOfTarget(target, developed)) return false;
    const std::wstring file = target->GetPath();
    bool consult = !ignoreState && m_manager;
    std::unique_ptr<CAsset> asset;
    if (consult) {
        asset = std::make_unique<CAsset>(*m_manager, file, m_manager->MakeFolderObject(FolderOf(file)));
        // For an excluded file the catalog's flag and date are not consulted, so existence decides
        // here too.
        consult = !asset->IsExcluded();
    }
    if (consult) {
        bool used = false;
        if (!asset->GetDevelopSettingsUsed(used, 0) || !used) return false;
    }
    if (!Exists(developed)) return false;
    if (consult) {
        CDBTimestamp recorded;
        // Any difference counts, earlier or later: a rendering replaced by an older file is
        // refused as well.
        if (!asset->GetRawDate(recorded, 0) || recorded.Compare(FileTime(developed)) != 0) return false;
    }
    path = developed;
    return true;
}

bool CDevelopedController::HasDevelopedVersion(const DirEntryRefCountPtr& item, bool ignoreState) {
    std::wstring path;
    return IsDevelopedVersionCurrent(item, path, ignoreState);
}

// Has to run after the last write to the rendering, since a later write changes its time and
// IsDevelopedVersionCurrent would then refuse it. The used flag is set only once the date has been
// stored.
bool CDevelopedController::RecordDevelopedVersion(const DirEntryRefCountPtr& item) {
    const DirEntryRefCountPtr target = Target(item);
    std::wstring developed;
    if (!m_manager || target.IsNull() || !GetDevelopedPath(target, developed) || !Exists(developed)) return false;
    const std::wstring file = target->GetPath();
    CAsset asset(*m_manager, file, m_manager->MakeFolderObject(FolderOf(file)));
    return asset.SetRawDate(FileTime(developed), 2) && asset.SetDevelopSettingsUsed(true, 0);
}

// Creates the folder, encodes the picture, carries the metadata over and records the result, in
// that order. The source file has to exist, because its format and metadata are read from it. The
// record comes last because writing metadata changes the file's time.
bool CDevelopedController::SaveDevelopedVersion(const DirEntryRefCountPtr& item, const CDIBPtr& image,
                                                bool keepMetadata, CDIBPtr* written) {
    const DirEntryRefCountPtr target = Target(item);
    std::wstring developed;
    if (target.IsNull() || image.IsNull() || !Exists(target->GetPath()) || !CreateDevelopedFolder(target) ||
        !GetDevelopedPath(target, developed))
        return false;
    const std::wstring file = target->GetPath();
    const bool editable = IsEditable(file);
    // An editable file's rendering keeps its name and so has to keep its format too, or
    // ApplyDevelopedVersion would put other contents under that name. The rest are written in
    // kDevelopedFormat, at the depth ToJpegDepth gives.
    uint32_t format = kDevelopedFormat;
    if (editable) {
        Image document(file.c_str());
        format = document.GetFormatID();
        if (format == 0) return false;
    }
    const CDIBPtr encoded = editable ? image : ToJpegDepth(image);
    if (encoded.IsNull() || EncodeDevelopedImage(encoded, format, developed) != 0) return false;
    if (keepMetadata) {
        // The developed pixels stand upright when the viewer turns pictures by their EXIF, and
        // always for a RAW file.
        const DataManagerHooks& hooks = GetDataManagerHooks();
        const bool upright = !editable || (m_manager && m_manager->UsesRawSidecarRule(file)) ||
                             (hooks.ReadSetting && hooks.ReadSetting());
        if (!CarryMetadata(file, developed, nullptr, upright)) {
            ::unlink(U8(developed).c_str());
            // A rendering that lost its metadata is not kept, and nothing is recorded for it.
            return false;
        }
    }
    // Hands out the picture as it was encoded, after any change of depth, so callers can build
    // thumbnails from the same pixels.
    if (written) *written = encoded;
    // The outcome of recording is not part of the result, which depends on the file alone.
    if (m_manager) RecordDevelopedVersion(target);
    return Exists(developed);
}

// A rendering that is already missing is no failure: the catalog's flag and date are cleared all
// the same.
bool CDevelopedController::DeleteDevelopedVersion(const DirEntryRefCountPtr& item) {
    const DirEntryRefCountPtr target = Target(item);
    std::wstring developed;
    if (target.IsNull() || !GetDevelopedPath(target, developed)) return false;
    if (Exists(developed)) shell::DeleteTree(U8(developed));
    if (m_manager) {
        const std::wstring file = target->GetPath();
        CAsset asset(*m_manager, file, m_manager->MakeFolderObject(FolderOf(file)));
        asset.SetDevelopSettingsUsed(false, 2);
        asset.SetRawDate(CDBTimestamp(), 0);
    }
    return true;
}

// Opens the rendering but gives the document the develop settings of the source file, so they can
// be read from it together with the finished pixels.
std::unique_ptr<Image> CDevelopedController::OpenDevelopedImage(const DirEntryRefCountPtr& item, bool ignoreState) {
    std::wstring developed;
    if (!IsDevelopedVersionCurrent(item, developed, ignoreState)) return nullptr;
    auto document = std::make_unique<Image>(developed.c_str());
    std::wstring settings;
    // Cannot be null here, as the check above refuses an item without a target.
    const DirEntryRefCountPtr target = Target(item);
    if (m_manager) {
        const std::wstring file = target->GetPath();
        CAsset(*m_manager, file, m_manager->MakeFolderObject(FolderOf(file))).GetDevelopSettings(settings, 0);
    }
    if (!settings.empty()) document->SetDevelopSettings(settings.c_str(), int(settings.size()));
    return document;
}

// The settings are stored even when the rendering could not be saved, so the user's adjustments
// survive; the answer is then false. Thumbnails are made only from a saved result.
bool CDevelopedController::StoreDevelopResult(const DevelopResult& result) {
    const DirEntryRefCountPtr target = Target(result.item);
    if (!m_manager || target.IsNull()) return false;
    CDIBPtr written;
    const bool saved = SaveDevelopedVersion(target, result.image, result.keepMetadata, &written);
    const std::wstring file = target->GetPath();
    CAsset asset(*m_manager, file, m_manager->MakeFolderObject(FolderOf(file)));
    asset.SetDevelopSettings(result.settings);
    if (!saved) return false;
    if (written.IsNull()) written = ToJpegDepth(result.image);
    asset.SetDevelopSettingsUsed(true, 0);
    if (result.storeThumbnail && !written.IsNull()) {
        // A large thumbnail is fitted into a square of largeSize, the usual one into its own width
        // and height.
        const int32_t boxWidth = result.largeThumbnail ? result.largeSize : result.boxWidth;
        const int32_t boxHeight = result.largeThumbnail ? result.largeSize : result.boxHeight;
        int32_t width = 0, height = 0;
        CAssetStore::FitThumbnailSize(written->GetWidth(), written->GetHeight(), boxWidth, boxHeight, width, height);
        CImagePtr fitted;
        ResizeDIB(fitted, written, width, height, 0);
        CAssetStore* store = m_manager->GetAssetStore();
        const int64_t id = asset.GetAssetID();
        // Thumbnails need a catalog record, so an asset without a positive id gets none. The call
        // still succeeds, because the rendering is already on disk.
        if (!fitted.IsNull() && store && id > 0) {
            if (result.largeThumbnail) store->StoreLargeThumbnail(id, fitted.GetDIB(), 0);
            else store->StoreThumbnails(id, fitted.GetDIB(), 0, fitted.GetDIB());
        }
    }
    return true;
}

// Replaces the file with its rendering. The original is secured first, and the catalog is told
// last, once the rendering no longer lies in its folder.
bool CDevelopedController::ApplyDevelopedVersion(const DirEntryRefCountPtr& item) {
    const DirEntryRefCountPtr target = Target(item);
    std::wstring developed;
    if (!m_manager || target.IsNull() || !GetDevelopedPath(target, developed) || !Exists(developed)) return false;
    const std::wstring file = target->GetPath();
    // A file the program cannot write would receive bytes of another format under its name.
    if (!IsEditable(file)) return false;
    struct stat st {};
    if (::stat(U8(file).c_str(), &st) != 0) return false;
    COriginalsController originals(m_manager);
    // Read before KeepOriginal runs, so a failure below removes only an original made by this call
    // and not an older one.
    const bool hadOriginal = COriginalsController::HasOriginal(file);
    // The second test is needed because KeepOriginal also answers true without making a copy, for
    // instance for a read-only file.
    if (!originals.KeepOriginal(file, nullptr, true) || !COriginalsController::HasOriginal(file)) return false;
    // The moved file brings its own permissions along, so it is given those of the file it
    // replaces before the move.
    if (::chmod(U8(developed).c_str(), st.st_mode & 07777) != 0 || shell::MoveReplacing(U8(developed), U8(file)) != 0) {
        if (!hadOriginal) {
            // The file stayed as it was, so the original kept for this change goes again.
            ::unlink(U8(COriginalsController::GetOriginalPath(file)).c_str());
            ::rmdir(U8(COriginalsController::GetOriginalsFolderPath(file)).c_str());
        }
        return false;
    }
    CAsset asset(*m_manager, file, m_manager->MakeFolderObject(FolderOf(file)));
    // The rendering has become the file itself, so the catalog must not look for a separate one.
    asset.SetDevelopSettingsUsed(false, 2);
    asset.SetRawDate(CDBTimestamp(), 0);
    return true;
}

// ---- the catalog's developed-versions store ----

bool CCatalogDevelopedStore::IsEditableFormat(const DirEntryRefCountPtr& item) {
    return item && itemquery::IsSavableFormat(*item.GetPointer());
}

// A failed read gives an empty text, also if something had been put into it before the failure.
std::wstring CCatalogDevelopedStore::GetDevelopSettings(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    std::wstring settings;
    if (!asset || !asset->GetOriginalDevelopSettings(settings)) settings.clear();
    return settings;
}

// An empty text means that no original is kept, so the result can be used as a path without asking
// the disk again.
std::wstring CCatalogDevelopedStore::GetOriginalPath(const DirEntryRefCountPtr& item) {
    if (!item) return {};
    const std::wstring file = item->GetPath();
    return COriginalsController::HasOriginal(file) ? COriginalsController::GetOriginalPath(file) : std::wstring();
}

// Reads the asset's current develop settings, whereas GetDevelopSettings above reads those that
// belong to the original.
std::wstring CCatalogDevelopedStore::GetProcessingParameters(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    std::wstring parameters;
    if (!asset || !asset->GetDevelopSettings(parameters, 0)) parameters.clear();
    return parameters;
}

bool CCatalogDevelopedStore::SaveScaled(const CDIBPtr& picture, const std::wstring& settings,
                                        const DirEntryRefCountPtr& item, int32_t width, int32_t value4, int32_t value3,
                                        int32_t, int32_t) {
    // A picture decoded without settings or parameters is the file as it is: no developed version
    // (which would mark the item developed) is made of it.
    if (!item || width <= 0 || settings.empty()) return false;
    CDataManager* manager = item->GetCatalogManager();
    // The developed version is what the catalog's scans show for the file from now on, also for
    // a file the catalog keeps no record of yet.
    CDIBPtr written;
    if (!CDevelopedController(manager).SaveDevelopedVersion(item, picture, true, &written)) return false;
    if (written.IsNull()) written = ToJpegDepth(picture);
    // The missing sizes follow from the width: width 200 with value3 and value4 at 0 gives height
    // 200 and largest 200, while value3 at 300 gives height 300 and largest 300.
    const int32_t height = value3 > 0 ? value3 : width;
    // Without a size for the reduced picture it is the thumbnail's: never the whole developed
    // picture in the catalog.
    const int32_t largest = value4 > 0 ? value4 : std::max(width, height);
    CImageCache::StoreScaledInCatalog(manager, item, width, height, largest, written, 0);
    return true;
}

// Saves the rendering alone; unlike SaveScaled it puts no reduced picture into the catalog.
bool CCatalogDevelopedStore::Save(const DirEntryRefCountPtr& item, const CDIBPtr& picture, int32_t) {
    return item && CDevelopedController(item->GetCatalogManager()).SaveDevelopedVersion(item, picture, true, nullptr);
}

// Both saves record the developed version they wrote.
void CCatalogDevelopedStore::Refresh(const DirEntryRefCountPtr&) {}

// ---- develop settings of an item ----

std::wstring ReadItemDevelopSettings(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    std::wstring text;
    // For a file in a savable format the settings that belong to its original are read, for others
    // the asset's own. GetDevelopSettings in the store above does not make this distinction.
    const bool read = asset && (itemquery::IsSavableFormat(*item.GetPointer()) ? asset->GetOriginalDevelopSettings(text)
                                                                               : asset->GetDevelopSettings(text, 0));
    if (!read) text.clear();
    return text;
}

// False leaves the document untouched: the item has no asset, its format is not savable, or there
// are no settings to give.
bool GiveDocumentItemDevelopSettings(Image& document, const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    std::wstring settings;
    if (!asset || !itemquery::IsSavableFormat(*item.GetPointer()) || !asset->GetOriginalDevelopSettings(settings) ||
        settings.empty())
        return false;
    document.SetDevelopSettings(settings.c_str(), int(settings.size()));
    return true;
}

bool StoreItemDevelopSettings(CDataManager* manager, CImageCache* cache, const DirEntryRefCountPtr& item,
                              const std::wstring& text) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    if (!asset) return false;
    // The original is kept before the settings are stored, and if it cannot be kept nothing is
    // stored. Clearing the settings with an empty text needs no original, nor does a format that
    // is not savable. The copy is forced, so the user's option for keeping originals does not
    // matter here.
    if (!text.empty() && itemquery::IsSavableFormat(*item.GetPointer()) &&
        !COriginalsController(manager).KeepOriginal(item->GetPath(), nullptr, true))
        return false;
    return asset->SetDevelopSettings(text, cache, true);
}
