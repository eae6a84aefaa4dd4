/*
 * Finds the catalogs of earlier editions and brings a chosen one into the current catalog. The
 * search looks at the registry and then at the default places. The conversion never writes the old
 * data straight into the current catalog: it fills a temporary catalog in a fresh work folder,
 * merges that and removes it again, and then rescans, optimises and makes categories of list files
 * as needed. run.status carries the outcome from step to step; the work that follows runs only
 * while it says done, but the removal of the work files runs on every path. Held connections guard
 * both catalogs and are given back around the callbacks that rescan and make categories.
 */
#include "Maintenance/CatalogConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Catalog/tables/VolumeQuery.h"
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/MetadataHandler.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/Folders.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

constexpr int32_t kCatalogDone = 513;
// kWorkFolderNotMade is set here when the preparation fails or there is no catalog to hold. The
// others are compared with what the catalogs return, to pick the message and the result.
constexpr int32_t kWorkFolderNotMade = 1014, kSourceMissing = 1019, kNewerSource = 1023, kOwnMessage = 1063;
constexpr wchar_t kWorkFolderPrefix[] = L"ConvDB-";

// FindEarlierCatalogKind takes row kind - 1, so the rows must stay in order of kind without a gap.
// For kinds 1 and 2 the registry value and the default place name a database file. From kind 3 on
// the registry value names the catalog's folder, and the default place names the Config.dbf inside
// it.
const std::array<EarlierCatalogKind, kEarlierCatalogKinds> kKinds = {{
    {1, L"Software\\Vyk Systems\\Lumvue", nullptr, L"ImageDB", false, L"/Vyk Systems/Lumvue/ImageDB.ddf", 6120},
    {2, L"Software\\Vyk Systems\\Lumvue\\50", L"Software\\Vyk Systems\\IDBSvr", L"ImageDB", false,
     L"/Vyk Systems/ImageDB/ImageDB.ddf", 6121},
    {3, L"Software\\Vyk Systems\\Lumvue\\60", nullptr, L"DBPath", false, L"/Vyk Systems/Catalogs/Default/Config.dbf", 6206},
    {4, L"Software\\Vyk Systems\\Lumvue\\70", nullptr, L"DBPath", false, L"/Vyk Systems/Catalogs/70/Default/Config.dbf",
     6291},
    {5, L"Software\\Vyk Systems\\Lumvue\\80", nullptr, L"DBPath", false, L"/Vyk Systems/Catalogs/80/Default/Config.dbf",
     6294},
    {6, L"Software\\Vyk Systems\\Lumvue\\81", nullptr, L"DBPath", false, L"/Vyk Systems/Catalogs/81/Default/Config.dbf",
     6300},
    {7, L"Software\\Vyk Systems\\Lumvue\\80Pro", nullptr, L"DBPath", true,
     L"/Vyk Systems/Catalogs/80Pro/Default/Config.dbf", 6301},
    {8, L"Software\\Vyk Systems\\Lumvue\\90", nullptr, L"DBPath", true, L"/Vyk Systems/Catalogs/90/Default/Config.dbf",
     6302},
    {9, L"Software\\Vyk Systems\\Lumvue Pro\\20", nullptr, L"DBPath", true,
     L"/Vyk Systems/Catalogs/Pro20/Default/Config.dbf", 11446},
    {10, L"Software\\Vyk Systems\\Lumvue\\100", nullptr, L"DBPath", true, L"/Vyk Systems/Catalogs/100/Default/Config.dbf",
     11444},
    {11, L"Software\\Vyk Systems\\Lumvue\\110", nullptr, L"DBPath", true, L"/Vyk Systems/Catalogs/110/Default/Config.dbf",
     11447},
    {12, L"Software\\Vyk Systems\\Lumvue Pro\\25", nullptr, L"DBPath", true,
     L"/Vyk Systems/Catalogs/25Pro/Default/Config.dbf", 6021},
}};

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

// An empty path is no file, which lets callers pass a missing registry value straight in.
bool Exists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(Utf8(path).c_str(), &st) == 0;
}

bool IsRegularFile(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(Utf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring WithoutTrailingSlashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

// The value as the editions' 260-character buffer took it: a longer one counts as absent.
std::wstring RegistryText(const wchar_t* key, const wchar_t* value) {
    // A null key gives an empty text; ProbeImageDatabase relies on that for a kind without a
    // second key.
    RegistryKey open;
    std::wstring text;
    if (!key || open.OpenReadKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS ||
        open.QueryStringValue(value, text) != ERROR_SUCCESS || text.size() >= kEarlierCatalogPathChars)
        return {};
    return text;
}

const std::wstring& FolderOf(const EarlierCatalogKind& kind, const EarlierCatalogFolders& folders) {
    return kind.localData ? folders.localApplicationData : folders.applicationData;
}

// Gives the catalog's folder, or an empty text. The registry goes first but counts only when a
// Config.dbf is really there; a stale value falls through to the default place.
std::wstring ProbeTableCatalog(const EarlierCatalogKind& kind, const EarlierCatalogFolders& folders) {
    const std::wstring value = RegistryText(kind.key, kind.value);
    // The 8.0 edition's key may name the 8.1 catalog, which is a kind of its own.
    const bool refused = kind.kind == 5 && value.find(L"81") != std::wstring::npos;
    if (!value.empty() && !refused && Exists(WithoutTrailingSlashes(value) + L"/Config.dbf")) return value;
    const std::wstring& base = FolderOf(kind, folders);
    if (base.empty()) return {};
    const std::wstring config = WithoutTrailingSlashes(base) + kind.fallback;
    if (!Exists(config)) return {};
    // The fallback names the file while callers want its folder, so ".../70/Default/Config.dbf"
    // gives ".../70/Default".
    return config.substr(0, config.find_last_of(L'/'));
}

// Unlike the probe for table catalogs, this gives the path of the database file itself. Both
// registry keys are tried before the default place.
std::wstring ProbeImageDatabase(const EarlierCatalogKind& kind, const EarlierCatalogFolders& folders) {
    for (const wchar_t* key : {kind.key, kind.secondKey}) {
        const std::wstring value = RegistryText(key, kind.value);
        if (Exists(value)) return value;
    }
    const std::wstring& base = FolderOf(kind, folders);
    if (base.empty()) return {};
    const std::wstring file = WithoutTrailingSlashes(base) + kind.fallback;
    return Exists(file) ? file : std::wstring();
}

// Gives a catalog hold back on every path.
class HeldCatalog {
public:
    HeldCatalog() = default;
    HeldCatalog(const HeldCatalog&) = delete;
    HeldCatalog& operator=(const HeldCatalog&) = delete;
    ~HeldCatalog() { Release(); }
    // Gives back an earlier hold first, so one object never has two. After a failure it holds
    // nothing, and the status tells why.
    int32_t Take(ICatalog* catalog, const std::wstring& path) {
        Release();
        if (!catalog) return kWorkFolderNotMade;
        const int32_t status = catalog->HoldConnection(path, kHoldFirst, 0);
        // Noted only once the hold is granted, so Release can't give back one that was never
        // taken. The pointer is borrowed: the catalog has to outlive the hold.
        if (status == kCatalogDone) m_catalog = catalog, m_path = path;
        return status;
    }
    void Release() {
        if (m_catalog) m_catalog->ReleaseConnection(m_path, kHoldFirst);
        m_catalog = nullptr;
    }
    bool Held() const { return m_catalog != nullptr; }

private:
    ICatalog* m_catalog = nullptr;
    std::wstring m_path;
};

// The left-over work folders of earlier runs: real folders of this user are emptied and
// removed; anything else with the name (a link, a file, a folder of someone else) stays as it is.
bool ClearLeftOverWorkFolders(const std::wstring& cache) {
    const int dirFd = open(Utf8(cache).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A cache folder that can't be opened, as on a first run, counts as having nothing to clear.
    if (dirFd < 0) return true;
    std::vector<std::string> names;
    // closedir closes the descriptor that fdopendir took over. The copy goes to the listing so
    // that dirFd stays open for the fstatat calls.
    const int listFd = dup(dirFd);
    if (DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr) {
        while (const dirent* entry = readdir(dir))
            if (std::string_view(entry->d_name).starts_with(Utf8(kWorkFolderPrefix))) names.push_back(entry->d_name);
        closedir(dir);
    } else if (listFd >= 0) {
        // Reached when fdopendir failed: the copy then still belongs to this function.
        close(listFd);
    }
    bool all = true;
    // The names were collected beforehand, so removing folders doesn't disturb a listing under
    // way.
    for (const std::string& name : names) {
        struct stat info {};
        if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        const std::wstring folder = cache + L"/" + win::Utf8ToWide(name);
        // The first folder that can't be emptied ends the clearing, and PrepareConversion then
        // gives up.
        if (!EmptyFolder(folder)) {
            all = false;
            break;
        }
        std::error_code ec;
        std::filesystem::remove_all(win::PathOfWide(folder), ec);  // never follows a link
    }
    close(dirFd);
    return all;
}

bool MakeWorkFolder(const std::wstring& cache, std::wstring& folder) {
    std::error_code ec;
    std::filesystem::create_directories(win::PathOfWide(cache), ec);
    // mkdtemp writes the chosen name over the six X, so the pattern has to be a string of our own
    // that can be changed.
    std::string pattern = Utf8(cache) + "/" + Utf8(kWorkFolderPrefix) + "XXXXXX";
    if (!mkdtemp(pattern.data())) return false;  // 0700, a fresh name
    // The slash at the end stays in run.workFolder; where the catalog's own path is needed, it is
    // taken off again.
    folder = win::Utf8ToWide(pattern) + L"/";
    return true;
}

// The rows of the run: the first four are fixed, the rest take the next free row.
struct ConversionRows {
    // -1 means that the run has no such row, and Row passes over it. With optimising but no rescan
    // for a source of kind 5, optimise is 4 and listFiles and last are 5; with none of the three,
    // last stays 3.
    int rescan = -1, optimise = -1, listFiles = -1, last = 3;
    explicit ConversionRows(const MaintenanceWizardState& state) {
        int next = 4;
        if (state.rescan) rescan = next++;
        if (state.optimize) optimise = next++;
        // A source of kind 3 gets no row for list files, and step 12 is skipped by the same sign.
        if (state.sourceKind != 3) listFiles = next++;
        last = next - 1;
    }
};

void Post(CProgressPageLink* page, ProgressMessage message) {
    // The page may be null; the conversion then runs the same way without showing anything.
    if (page) page->Post(std::move(message));
}
void Row(CProgressPageLink* page, int row, ProgressRowState state) {
    if (page && row >= 0) page->PostRow(row, state);
}
void StatusText(CProgressPageLink* page, unsigned id) {
    if (!page) return;
    page->ShowStatus(true);
    // With an id of 0 the message goes out without a text.
    page->Post({kProgressStatusText, 0, 0, id ? std::optional(LoadResourceString(nullptr, id)) : std::nullopt});
}

// Step 5: the assets of file type 1 (folders) keep no rating of the old catalog: the
// catalog's ratings are the pictures'.
void ClearRatings(ICatalog& temporary, int64_t ratingField) {
    AssetQuery query;
    query.phrases.emplace_back("2", 1, L"1", nullptr, nullptr);
    // The query takes the field as an unsigned decimal of its low 32 bits, so an id of -1 would be
    // written as 4294967295.
    query.phrases.emplace_back(std::to_string(uint32_t(uint64_t(ratingField) & 0xFFFFFFFFu)), 2, L"0", nullptr, nullptr);
    AssetRecordList found;
    if (temporary.GetAssetList(query, found) != kCatalogDone) return;
    for (const auto& asset : found) {
        if (!asset || asset->Rating == 0) continue;
        asset->Rating = 0;
        // Marks the rating as the one changed field of the asset.
        asset->ChangedMask[0] = AssetMask1::Rating;
        asset->ChangedMask[1] = 0;
        temporary.EditAsset(*asset);
    }
}

// Step 7's end: the merged exclusions are set again, so that the folders they name are treated
// as excluded from now on.
void RenewExclusions(ICatalog& catalog) {
    std::vector<CDBFolderRootRec> roots;
    std::vector<std::wstring> paths;
    if (catalog.GetFolderRootList(roots) != kCatalogDone || catalog.GetExclusionPaths(paths) != kCatalogDone) return;
    // Exclusion paths don't tell their root, so each path is tried under every root; a failed
    // lookup or an id of 0 means that it isn't there.
    for (const CDBFolderRootRec& root : roots)
        for (const std::wstring& path : paths) {
            int64_t id = 0;
            if (catalog.GetFolderID(root.ID, path, id) != kCatalogDone || id == 0) continue;
            catalog.SetFolderExclusionState(id, false);
            catalog.SetFolderExclusionState(id, true);
        }
}

}  // namespace

ConversionRun::ConversionRun() = default;
ConversionRun::~ConversionRun() = default;

const std::array<EarlierCatalogKind, kEarlierCatalogKinds>& EarlierCatalogKindTable() { return kKinds; }

const EarlierCatalogKind* FindEarlierCatalogKind(int kind) {
    // Null for a number outside the table, which PrepareConversion also uses to test a kind before
    // it indexes the sources.
    return kind >= 1 && kind <= kEarlierCatalogKinds ? &kKinds[size_t(kind - 1)] : nullptr;
}

EarlierCatalogFolders DefaultEarlierCatalogFolders() {
    const std::wstring data = shell::DataHome();
    // Both kinds of application data are the same folder here; callers with separate ones use the
    // overload that takes folders.
    return {data, data};
}

int FindEarlierCatalogs(MaintenanceWizardState& state) { return FindEarlierCatalogs(state, DefaultEarlierCatalogFolders()); }

int FindEarlierCatalogs(MaintenanceWizardState& state, const EarlierCatalogFolders& folders) {
    // Paths from an earlier search go first, so a catalog that has disappeared doesn't stay on
    // offer.
    for (std::wstring& slot : state.sources) slot.clear();
    int found = 0;
    for (int kind : {12, 11, 10, 9, 7, 8, 6, 5, 4, 3, 2, 1}) {
        const EarlierCatalogKind& row = *FindEarlierCatalogKind(kind);
        // The slot's index is the kind itself, so slot 0 is never filled and sources needs one
        // slot more than there are kinds.
        std::wstring& slot = state.sources[size_t(kind)];
        slot = IsImageDatabaseKind(kind) ? ProbeImageDatabase(row, folders) : ProbeTableCatalog(row, folders);
        found |= !slot.empty();
    }
    return found;
}

int IsValidEarlierCatalog(const std::wstring& path, int kind) {
    if (path.empty()) return 0;
    if (kind >= 3 && kind <= kEarlierCatalogKinds) return Exists(WithoutTrailingSlashes(path) + L"/Config.dbf") ? 1 : 0;
    // Kinds 1 and 2 name a file: it must be a regular one with the extension .ddf in any case.
    const std::wstring extension = win::WideOfPath(win::PathOfWide(path).extension());
    return IsRegularFile(path) && win::EqualsNoCase(extension, L".ddf") ? 1 : 0;
}

// One hundredth of the assets within 1 to 500: 50 assets give 1, 12345 give 123 and 100000 give
// 500. The lower end matters, because a batch of 0 would keep the rescan loop from moving on.
int RescanBatchSize(int assets) { return std::clamp(assets / 100, 1, 500); }

void FillConversionIDs(const CMetadataHandler* handler, CDBConverterIDs& ids) {
    // Clears all ids first, so this must run before PrepareConversion sets IDs[17], which isn't
    // filled here.
    ids = CDBConverterIDs();
    if (!handler) return;
    // IDs 1 to 14 are the fields of these metadata slots, in order; 15 and 16 the lookup lists
    // of the keyword and image-type fields.
    static constexpr int32_t kSlots[] = {8, 10, 44, 41, 39, 42, 40, 18, 19, 20, 17, 22, 43, 76};
    // The counter runs on through both loops: slot 8 goes to IDs[1], slot 76 to IDs[14], then the
    // lists of slots 22 and 43 to IDs[15] and IDs[16]. A field that is missing leaves 0 but still
    // uses up its number, so the later ones keep their places.
    int id = 1;
    for (int32_t slot : kSlots) {
        const MetadataField* field = handler->GetField(slot);
        ids.IDs[id++] = field ? field->GetDBID() : 0;
    }
    for (int32_t slot : {22, 43}) {
        const MetadataField* field = handler->GetField(slot);
        ids.IDs[id++] = field ? field->GetLinkedDBID() : 0;
    }
    ids.IDs[18] = handler->GetGroupDBID(1);
    ids.IDs[19] = handler->GetGroupDBID(2);
}

// Gives 1 when the temporary catalog is ready and 0 otherwise. A work folder made before a failure
// is left for step 9 of RunConversion, which removes it by run.workFolder.
int PrepareConversion(MaintenanceWizardState& state, ConversionRun& run) {
    const std::wstring cache =
        WithoutTrailingSlashes(run.cacheFolder.empty() ? shell::CacheHome() + L"/lumvue" : run.cacheFolder);
    // Emptied before anything can fail, so the removal later doesn't go after the path of an
    // earlier run.
    run.workFolder.clear();
    if (cache.empty() || !ClearLeftOverWorkFolders(cache)) return 0;
    if (!MakeWorkFolder(cache, run.workFolder)) return 0;
    // Without a handler the caller's ids stand.
    if (run.metadata) {
        FillConversionIDs(run.metadata, run.ids);
        const MetadataField* rating = run.metadata->GetField(21);
        run.ratingField = rating ? rating->GetDBID() : 0;
    }

    const std::wstring work = WithoutTrailingSlashes(run.workFolder);
    run.temporary = run.catalog ? run.catalog->OpenOtherCatalog(work) : nullptr;
    if (!run.temporary || run.temporary->CreateCatalog(work) != kCatalogDone) return 0;

    run.kind = state.sourceKind;
    // A kind outside the table gives an empty source instead of an index past the slots.
    run.sourcePath = FindEarlierCatalogKind(run.kind) ? state.sources[size_t(run.kind)] : std::wstring();
    run.extensionFolder.clear();
    if (run.kind == 2) {
        CDBCategoryRootRec root;
        root.Name = LoadResourceString(nullptr, kOldCategoriesRootName);
        root.IconID = kOldCategoriesRootIcon;
        int64_t top = 0;
        // The categories of the old catalog get a root of their own. When it can't be added,
        // IDs[17] stays as it was and the preparation goes on.
        if (run.temporary->AddCategoryRoot(root, top, true) == kCatalogDone) run.ids.IDs[17] = root.ID;
        const size_t cut = run.sourcePath.find_last_of(L'/');
        // The extension folder lies beside the database: "/a/ImageDB.ddf" gives "/a/ExtendedDB/".
        run.extensionFolder = (cut == std::wstring::npos ? std::wstring() : run.sourcePath.substr(0, cut + 1)) + L"ExtendedDB/";
        struct stat st {};
        // Without its extension folder the file is a plain image database.
        if (::stat(Utf8(run.extensionFolder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            run.extensionFolder.clear();
            // Only run.kind changes. The wizard's sourceKind stays 2, so the rows and the chosen
            // source aren't affected.
            run.kind = 1;
        }
    }
    // Needs the created temporary catalog and the lookup list in IDs[16], so it comes after both.
    if (run.plugIns)
        AddDecoderFormatsToLookupList(*run.plugIns, run.ids.IDs[16], [&](CDBLookupListItemRec& item) {
            return run.temporary->AddLookupListItem(item) == kCatalogDone;
        });
    return 1;
}

void RunConversion(MaintenanceWizardState& state, ConversionRun& run) {
    CProgressPageLink* page = run.page;
    const ConversionRows rows(state);
    static const CVolumeQuery systemVolumes;
    const CVolumeQuery& volumes = run.volumes ? *run.volumes : systemVolumes;
    // Success is assumed, and step 13 alone takes it back.
    state.result = kMaintenanceSucceeded;
    state.failureText.clear();
    run.listFiles.clear();

    // 1: preparation; the run goes on either way, and its requests then fail.
    int32_t& status = run.status;
    status = kCatalogDone;
    Row(page, 0, ProgressRowState::running);
    const int prepared = run.catalog ? PrepareConversion(state, run) : 0;
    Row(page, 0, prepared ? ProgressRowState::done : ProgressRowState::failed);
    // Empty when the preparation failed before it made the folder; step 9 then has no folder to
    // remove.
    const std::wstring work = WithoutTrailingSlashes(run.workFolder);

    // 2-3: the roots of the old catalog paired with the current catalog's.
    Row(page, 1, ProgressRowState::running);
    StatusText(page, kConvertingStatus);
    HeldCatalog temporary, current;
    std::map<std::wstring, int64_t> roots;
    std::vector<CDBFolderRootRec> oldRoots, currentRoots;
    status = prepared && run.temporary ? temporary.Take(run.temporary.get(), work) : kWorkFolderNotMade;
    // A 5.x catalog's volumes are those of its image database, which the oldest kind reads.
    if (status == kCatalogDone)
        status = run.temporary->GetConvertFolderRoots(run.kind == 2 ? 1 : run.kind, run.sourcePath, oldRoots);
    if (status == kCatalogDone) status = current.Take(run.catalog, state.catalogFolder);
    if (status == kCatalogDone) {
        // Comes before the list is read, so that roots added for local drives can be paired with
        // the old ones as well.
        AddLocalDriveRoots(*run.catalog, volumes);
        status = run.catalog->GetLocalFolderRootRecs(currentRoots);
    }
    bool converted = false;
    if (status == kCatalogDone) {
        DriveMap map;
        // mapDrives is asked only when PairSourceRoots returns true, and it works on the same map.
        // The map is merged afterwards so that its answers count.
        if (PairSourceRoots(oldRoots, currentRoots, map) && run.mapDrives) run.mapDrives(oldRoots, currentRoots, map);
        roots = MergeRootMap(map);

        // 4: the conversion into the temporary catalog; the converter's last list of list files is kept.
        if (page) page->ShowBar(true);
        ICatalog::OlderCatalogConversion conversion;
        conversion.kind = run.kind;
        conversion.source = run.sourcePath;
        conversion.second = run.extensionFolder;
        // The 5.x converter reads its extension folder as the source, the image database second.
        if (run.kind == 2) std::swap(conversion.source, conversion.second);
        conversion.ids = run.ids;
        status = run.temporary->ConvertOlderCatalog(
            conversion, [&](int32_t code, int percent, const std::wstring& text, const std::vector<std::wstring>* list) {
                if (list) run.listFiles = *list;
                else if (code == kCatalogDone && page) page->PostText(text, percent);
            });
        StatusText(page, 0);
        // 5: the ratings of the old catalog mean nothing here.
        if (status == kCatalogDone) {
            // The ratings are cleared in the temporary catalog before the merge, so the ratings
            // already in the current catalog aren't touched.
            converted = true;
            StatusText(page, kConvertedStatus);
            ClearRatings(*run.temporary, run.ratingField);
        }
    }
    // 6
    if (page) page->ShowBar(false), page->ShowStatus(false);
    // Also true when an earlier step failed and no conversion was tried. The merge is then
    // skipped, and its row is marked as failed below because the status isn't done.
    if (!converted) {
        state.failureText = LoadResourceString(nullptr, status == kNewerSource ? kConvertNewerText : kConvertFailedText);
        Row(page, 1, ProgressRowState::failed);
    } else {
        // 7: the merge through the temporary catalog's own held connection.
        Row(page, 1, ProgressRowState::done);
        Row(page, 2, ProgressRowState::running);
        if (page) page->ShowBar(true);
        StatusText(page, 0);
        ImageTypeMap types;
        if (run.plugIns) BuildImageTypeMap(*run.plugIns, types);
        // The temporary catalog's hold from step 2 has to last until this returns.
        status = run.catalog->MergeHeldCatalog(*run.temporary, state.rescan ? 6 : 2, roots, types,
                                               [page](int32_t code, int percent, const std::wstring& text) {
                                                   if (code == kCatalogDone && page) page->PostText(text, percent);
                                                   return true;
                                               });
        StatusText(page, 0);
        if (status == kCatalogDone) {
            StatusText(page, kMergedStatus);
            RenewExclusions(*run.catalog);
        }
    }
    // 8
    if (page) page->ShowBar(false), page->ShowStatus(false);
    Row(page, 2, status == kCatalogDone ? ProgressRowState::done : ProgressRowState::failed);
    Row(page, 3, ProgressRowState::running);

    // 9: the work files go on every path; failing to remove them fails only their row.
    bool removed = false;
    if (run.temporary) {
        // Deleting needs the held connection, so it comes before the release. The release in turn
        // comes before the reset, because it still calls the catalog.
        if (temporary.Held()) removed = run.temporary->DeleteCatalog() == kCatalogDone;
        temporary.Release();
        run.temporary.reset();
    }
    if (!work.empty()) {
        // EmptyFolder stands first so that it runs whatever DeleteCatalog gave. Either success is
        // enough here, but the test below has the last word: the row is done only if the folder is
        // really gone.
        removed = EmptyFolder(run.workFolder) || removed;
        std::error_code ec;
        std::filesystem::remove_all(win::PathOfWide(work), ec);  // never follows a link
        removed = removed && !std::filesystem::exists(win::PathOfWide(work), ec);
    }
    Row(page, 3, removed ? ProgressRowState::done : ProgressRowState::failed);

    // 10: the merged assets are scanned again in batches, the catalog given free meanwhile.
    if (status == kCatalogDone && state.rescan) {
        Row(page, rows.rescan, ProgressRowState::running);
        if (page) page->ShowBar(true);
        std::vector<int64_t> ids;
        // Read while the current catalog is still held; the hold is given back before the first
        // batch, as the rescan uses the catalog itself.
        run.catalog->GetRescanAssetIDs(ids);
        current.Release();
        const int n = int(ids.size());
        Post(page, {kProgressSetRange, 0, n});
        const size_t batch = size_t(RescanBatchSize(n));
        // With 1050 assets the batch is 10 and the callback runs 105 times. Without a callback the
        // loop is skipped and the bar goes straight to its end.
        for (size_t from = 0; run.rescan && from < ids.size(); from += batch) {
            const std::vector<int64_t> part(ids.begin() + ptrdiff_t(from),
                                            ids.begin() + ptrdiff_t(std::min(ids.size(), from + batch)));
            run.rescan(part);
            // The bar gets the number of assets done so far and not the size of the step.
            Post(page, {kProgressAdvanceBar, 0, int(std::min(ids.size(), from + batch))});
        }
        Post(page, {kProgressAdvanceBar, 0, n});
        // The optimising needs the hold again. If it can't be had, the steps after this are
        // skipped and the run ends as failed.
        status = current.Take(run.catalog, state.catalogFolder);
        Row(page, rows.rescan, ProgressRowState::done);
    }
    // 11
    if (status == kCatalogDone && state.optimize) {
        Row(page, rows.optimise, ProgressRowState::running);
        MaintenanceRun().optimizeFlags = 7;
        status = run.catalog->OptimizeCatalogReporting(7, [page](int32_t code, int percent, const std::wstring& text) {
            if (code != kCatalogDone || !page) return true;
            // The status line shows what follows the last comma, or the whole text without one.
            // The bar's position comes from the full text, and a negative position leaves the bar
            // where it is.
            const size_t comma = text.find_last_of(L',');
            page->Post({kProgressStatusText, 0, 0, comma == std::wstring::npos ? text : text.substr(comma + 1)});
            if (const int position = OptimizeDBPhasePosition(text, percent); position >= 0)
                page->Post({kProgressAdvanceBar, 0, position});
            return true;
        });
        Row(page, rows.optimise, status == kCatalogDone ? ProgressRowState::done : ProgressRowState::failed);
    }
    // 12: the list files become categories.
    current.Release();
    if (status == kCatalogDone && rows.listFiles >= 0) {
        Row(page, rows.listFiles, ProgressRowState::running);
        Post(page, {kProgressSetRange, 0, int(run.listFiles.size())});
        int done = 0;
        for (const std::wstring& file : run.listFiles) {
            // A list file that no longer exists is passed over but still counts for the bar.
            if (IsRegularFile(file) && run.listFileCategory) run.listFileCategory(file);
            Post(page, {kProgressAdvanceBar, 0, ++done});
        }
        Row(page, rows.listFiles, ProgressRowState::done);
    }
    // 13
    if (status != kCatalogDone) {
        // Whichever step failed, the last row shows it as well.
        Row(page, rows.last, ProgressRowState::failed);
        // Replaces a text that step 6 may have set. After a failed merge with another status, the
        // text stays empty.
        if (status == kOwnMessage) state.failureText = LoadResourceString(nullptr, kConvertOwnMessageText);
        state.result = status == kSourceMissing ? kMaintenanceSourceMissing : kMaintenanceFailed;
    }
}
