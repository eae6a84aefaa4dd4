/*
 * Decides the names and places of a backup: unit folders, set names, disc labels, the files that
 * go into the archive and the target path of each asset. PlaceBackupAssets sorts the assets by
 * source path, finds the folder prefixes once and passes each asset with a source to Place. Place
 * cuts the source folder with RelativeFolder, checks the result against the limits for a folder or
 * a disc, and falls back to a name built from the asset id. Only target paths are worked out here;
 * no file is copied.
 */
#include "Maintenance/BackupLayout.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TextHelpers.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

namespace {

constexpr unsigned kDefaultSetNameString = 6220;

std::wstring Numbered(const std::wstring& base, int n) { return base + L"(" + std::to_wstring(n) + L")"; }

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return CompareUtf16Order(a.c_str(), b.c_str(), true) == 0; }

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldAsciiCase(text[i]) != FoldAsciiCase(prefix[i])) return false;
    return true;
}

}  // namespace

// Tries the bare date name, then "(1)" to "(10000)", and gives nullopt when all are taken. 5 March
// 2021 gives "LumvueBK_2021-03-05", then "LumvueBK_2021-03-05(1)".
std::optional<std::wstring> MakeUnitFolderName(const SYSTEMTIME& localDate, const BackupNameTaken& taken) {
    wchar_t date[32];
    std::swprintf(date, 32, L"LumvueBK_%04u-%02u-%02u", unsigned(localDate.wYear), unsigned(localDate.wMonth),
                  unsigned(localDate.wDay));
    const std::wstring base = date;
    if (!taken(base)) return base;
    for (int n = 1; n <= 10000; ++n)
        if (std::wstring name = Numbered(base, n); !taken(name)) return name;
    return std::nullopt;
}

std::optional<std::wstring> MakeUnitFolderName(const BackupNameTaken& taken) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MakeUnitFolderName(now, taken);
}

bool MakeDefaultSetName(const std::vector<std::wstring>& recorded, std::wstring& name) {
    return MakeDefaultSetName(LoadResourceStringOr(nullptr, kDefaultSetNameString, L"Backup set"), recorded, name);
}

// Compares without regard to case, so a recorded "backup SET" blocks "Backup set".
bool MakeDefaultSetName(const std::wstring& base, const std::vector<std::wstring>& recorded, std::wstring& name) {
    auto taken = [&](const std::wstring& candidate) {
        return std::any_of(recorded.begin(), recorded.end(), [&](const std::wstring& r) { return EqualNoCase(r, candidate); });
    };
    name = base;
    if (!taken(name)) return true;
    for (int n = 1; n <= 9999; ++n)
        if (name = Numbered(base, n); !taken(name)) return true;
    // The caller still gets a name here, but false tells that it was not checked against the
    // recorded ones.
    name = Numbered(base, 10000);
    return false;
}

// Keeps the label within 16 characters by shortening the set name, never the number: "Holiday
// Pictures" with update 12 has room for 12 characters and becomes "Holiday Pict(12)".
std::wstring MakeDiscLabel(const std::wstring& setName, int32_t updateNumber) {
    constexpr size_t kLabel = 16;
    if (updateNumber <= 1) return setName.substr(0, kLabel);
    const std::wstring tail = L"(" + std::to_wstring(updateNumber) + L")";
    const size_t room = tail.size() < kLabel ? kLabel - tail.size() : 0;
    return setName.substr(0, room) + tail;
}

bool IsLooseThumbnailTable(const std::wstring& fileName) {
    // "thumbs.dbf" is a loose table, "thumbdefn.dbf" is not and so goes into the archive.
    if (!StartsWithNoCase(fileName, L"thumb") || StartsWithNoCase(fileName, L"thumbdefn")) return false;
    const size_t dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring extension = fileName.substr(dot);
    return EqualNoCase(extension, L".dbf") || EqualNoCase(extension, L".cdx") || EqualNoCase(extension, L".fpt");
}

// Looks at the folder itself, not its subfolders. When the listing fails, the loop ends and the
// names found so far are returned.
std::vector<std::wstring> SelectArchiveFiles(const std::wstring& workFolder) {
    std::vector<std::wstring> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(win::PathOfWide(workFolder), error), end; !error && it != end;
         it.increment(error)) {
        // is_regular_file follows links, so links need a test of their own to be left out.
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        const std::wstring name = win::WideOfPath(it->path().filename());
        const size_t dot = name.rfind(L'.');
        if (dot == std::wstring::npos) continue;
        const std::wstring extension = name.substr(dot);
        const bool table = EqualNoCase(extension, L".cdx") || EqualNoCase(extension, L".dbf") ||
                           EqualNoCase(extension, L".fpt") || EqualNoCase(extension, L".bin");
        if (table && !IsLooseThumbnailTable(name)) names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- placement ----

namespace {

constexpr wchar_t kSeparator = L'/';

// Removes every occurrence of `part` from `text`.
void RemoveAll(std::wstring& text, const std::wstring& part) {
    // An empty part would be found at 0 forever and the loop would not end.
    if (part.empty()) return;
    for (size_t at; (at = text.find(part)) != std::wstring::npos;) text.erase(at, part.size());
}

// A folder's parent up to and including its last separator; none for the file system's root
// or a folder directly in it.
std::optional<std::wstring> ParentOf(const std::wstring& folder) {
    const size_t cut = folder.rfind(kSeparator);
    // "/home/user/Pictures" gives "/home/user/". A path ending in a separator has no last
    // component to keep, so it gives none either.
    if (cut == std::wstring::npos || cut < 1 || cut + 1 == folder.size()) return std::nullopt;
    return folder.substr(0, cut + 1);
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The prefixes a run of placements cuts, found once.
struct Prefixes {
    // A set folder with a parent rules out the user's folders altogether. A root folder without a
    // parent falls through to them.
    explicit Prefixes(const CBackupPlacement& placement) {
        if (!placement.RootFolder.empty()) {
            if (auto parent = ParentOf(placement.RootFolder)) {
                root = {placement.RootFolder, *parent};
                return;
            }
        }
        const CBackupFolders& f = placement.Folders;
        // This order is the order of the search in RelativeFolder, where the first match wins.
        for (const std::optional<std::wstring>* special : {&f.Pictures, &f.Videos, &f.Music, &f.Documents, &f.Desktop})
            if (*special && !special->value().empty())
                if (auto parent = ParentOf(**special)) specials.push_back({**special, *parent});
    }
    // The set's folder and its parent; with none, the user's folders that have a parent.
    std::optional<std::pair<std::wstring, std::wstring>> root;
    std::vector<std::pair<std::wstring, std::wstring>> specials;
};

// Source folder F below the unit folder, into `out`: the set's folder or the user's folder it
// lies in is cut to its last component; any other source keeps its whole path.
void RelativeFolder(std::wstring_view folder, const Prefixes& prefixes, std::wstring& out) {
    // With "/home/user/Pictures" as a prefix, "/home/user/Pictures/2020" becomes "Pictures/2020",
    // while "/mnt/card" matches nothing and becomes "mnt/card".
    const std::wstring* parent = nullptr;
    if (prefixes.root) {
        if (StartsWith(folder, prefixes.root->first)) parent = &prefixes.root->second;
    } else {
        for (const auto& [special, itsParent] : prefixes.specials)
            if (StartsWith(folder, special)) {
                parent = &itsParent;
                break;
            }
    }
    // A path kept whole lands below the unit folder as it stands, without its root.
    auto rootless = [](std::wstring_view text) {
        size_t lead = 0;
        while (lead < text.size() && text[lead] == kSeparator) ++lead;
        return text.substr(lead);
    };
    if (!parent) {
        out.assign(rootless(folder));
        return;
    }
    std::wstring cut(folder);
    RemoveAll(cut, *parent);
    out.assign(rootless(cut));
}

// No component that leaves its folder or names none, which a hostile or odd path would give.
bool ComponentsStayInside(std::wstring_view folder) {
    // An empty folder means the unit folder itself and is allowed.
    if (folder.empty()) return true;
    size_t start = 0;
    for (;;) {
        // find gives npos for the last component; min turns that into the end of the text. "a//b"
        // and "a/" both yield an empty part and are refused.
        const size_t end = std::min(folder.find(kSeparator, start), folder.size());
        const std::wstring_view part = std::wstring_view(folder).substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        if (end == folder.size()) return true;
        start = end + 1;
    }
}

size_t ComponentCount(std::wstring_view folder) {
    // Counts separators, so it relies on ComponentsStayInside having refused empty components.
    return folder.empty() ? 0 : size_t(std::count(folder.begin(), folder.end(), kSeparator)) + 1;
}

// Measures single components, not the whole path: the run starts again at each separator.
bool LongestComponentOver(std::wstring_view folder, size_t limit) {
    size_t run = 0;
    for (wchar_t c : folder) {
        run = c == kSeparator ? 0 : run + 1;
        if (run > limit) return true;
    }
    return false;
}

bool HasAnyOf(std::wstring_view text, std::wstring_view characters) {
    return text.find_first_of(characters) != std::wstring::npos;
}

// "<asset id>" and the name's extension when that is short, or the whole of a short name
// without one.
std::wstring ReplacementName(int64_t assetId, const std::wstring& name) {
    std::wstring result = std::to_wstring(assetId);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        // The length includes the dot: asset 42 turns "photo.jpeg" into "42.jpeg", but a longer
        // extension is dropped. A name without a dot, such as "scan", gives "42scan".
        if (name.size() - dot <= 5) result += name.substr(dot);
    } else if (name.size() < 5) {
        result += name;
    }
    return result;
}

int32_t FileFlagsOf(const std::wstring& path) {
    struct stat st {};
    if (::stat(win::PathOfWide(path).c_str(), &st) != 0) return 0;
    // 0x01 is set when no one has write permission, 0x02 when the name starts with a dot. A file
    // that can't be read by stat gets 0.
    int32_t flags = (st.st_mode & 0222) ? 0 : 0x01;
    const size_t cut = path.rfind(kSeparator);
    if (path.compare(cut == std::wstring::npos ? 0 : cut + 1, 1, L".") == 0) flags |= 0x02;
    return flags;
}

std::optional<std::wstring> CatalogKeptOriginal(const std::wstring& picture) {
    if (!COriginalsController::HasOriginal(picture)) return std::nullopt;
    return COriginalsController::GetOriginalPath(picture);
}

// Fills asset.TargetPath. The folder is a buffer the caller lends, so that a run of assets reuses
// its storage; its old content doesn't matter. Problems with the folder drop the folder and
// replace the name, since files from different folders then meet in one place. Problems with the
// name alone replace only the name.
void Place(CBackupAsset& asset, const CBackupPlacement& placement, const Prefixes& prefixes, std::wstring& folder) {
    const std::wstring_view source = asset.SourcePath;
    const size_t cut = source.rfind(kSeparator);
    RelativeFolder(cut == std::wstring_view::npos ? std::wstring_view() : source.substr(0, cut), prefixes, folder);
    std::wstring_view name = cut == std::wstring_view::npos ? source : source.substr(cut + 1);
    bool replace = name.empty() || name == L"." || name == L"..";
    if (!ComponentsStayInside(folder)) {
        folder.clear();
        replace = true;
    }
    const std::wstring& destination = placement.Destination;
    // Counts the separator after the folder but none after Destination, because none is added
    // there: Destination has to bring its own.
    const size_t targetLength = folder.empty() ? destination.size() : destination.size() + folder.size() + 1;
    if (!placement.ToDisc) {
        if (folder.size() + destination.size() > kMaxFolderUnitDestination) {
            folder.clear();
            // With a Destination of 20 and a folder of 30 characters the target is 51 long, so a
            // name of 208 just fits in 259 and one of 209 is replaced.
            replace = true;
        } else if (targetLength + name.size() > 259) {
            replace = true;
        }
    } else {
        // For "Pictures/2020" this is (240 - 2) / 2 = 119. With a Destination of 10 characters,
        // 119 - 10 - 26 = 83 leaves room for the folder's 13. The arithmetic is signed, so a long
        // Destination gives a negative limit instead of wrapping round.
        const long width = (240 - long(ComponentCount(folder))) / 2;
        if (LongestComponentOver(folder, 63) || HasAnyOf(folder, L"*?\"<>|") ||
            width - long(destination.size()) - 26 < long(folder.size())) {
            folder.clear();
            replace = true;
        }
        // Measured again because the folder may just have been cleared.
        const size_t target = folder.empty() ? destination.size() : destination.size() + folder.size() + 1;
        if (HasAnyOf(name, L"\\/:*?\"<>|") || width < long(target + name.size()) || name.size() > 63) replace = true;
    }
    // name is only a view, so the replacement must live in this variable until the target is
    // built.
    const std::wstring replaced = replace ? ReplacementName(asset.AssetID, std::wstring(name)) : std::wstring();
    if (replace) name = replaced;
    std::wstring& out = asset.TargetPath;
    out.clear();
    out.reserve(destination.size() + folder.size() + 1 + name.size());
    out.append(destination);
    if (!folder.empty()) out.append(folder).push_back(kSeparator);
    out.append(name);
    // One character for one, so the lengths checked above still hold.
    if (placement.ToDisc) std::replace(out.begin(), out.end(), L';', L'_');
}

}  // namespace

// Returns the assets in path order with their targets, followed by the kept originals that were
// found. The input is not changed.
std::vector<CBackupAsset> PlaceBackupAssets(const std::vector<CBackupAsset>& assets, const CBackupPlacement& placement) {
    // The sort keys of the paths in a folder, which nearly every picture has, in one buffer.
    std::wstring keys;
    size_t total = 0;
    for (const CBackupAsset& asset : assets) total += asset.SourcePath.size();
    keys.reserve(total);
    struct Entry {
        CBackupPathKey key;
        size_t keyStart, index;
    };
    std::vector<Entry> order;
    order.reserve(assets.size());
    for (size_t i = 0; i < assets.size(); ++i) {
        const CBackupPathKey key(assets[i].SourcePath, kSeparator);
        // keyStart is an offset and not a pointer, so it stays valid if keys has to grow.
        order.push_back({key, keys.size(), i});
        if (key.Class == 0) AppendBackupPathSortKey(key, keys);
    }
    // Takes as many characters as the path has, so AppendBackupPathSortKey must append exactly
    // that many.
    const auto sortKey = [&keys](const Entry& e) { return std::wstring_view(keys).substr(e.keyStart, e.key.Path.size()); };
    // Equal paths keep their order.
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        // The prepared keys serve only when both paths have Class 0; any other pair goes through
        // the full comparison.
        const int c = a.key.Class == 0 && b.key.Class == 0 ? sortKey(a).compare(sortKey(b)) : CompareBackupPaths(a.key, b.key);
        return c < 0 || (c == 0 && a.index < b.index);
    });
    std::vector<CBackupAsset> placed;
    placed.reserve(assets.size());
    for (const Entry& entry : order) placed.push_back(assets[entry.index]);
    // A caller can supply its own lookup; otherwise the catalog's originals are used.
    const auto keptOriginal = placement.KeptOriginal ? placement.KeptOriginal : CatalogKeptOriginal;
    const Prefixes prefixes(placement);
    std::wstring folder;
    // Kept originals follow the pictures and are placed like them; they have none of their own.
    const size_t pictures = placed.size();
    for (size_t i = 0; i < placed.size(); ++i) {
        // An asset without a source keeps its position and whatever TargetPath it came with.
        if (placed[i].SourcePath.empty()) continue;
        if (i < pictures) {
            if (std::optional<std::wstring> original = keptOriginal(placed[i].SourcePath)) {
                CBackupAsset copy;
                copy.SourcePath = *original;
                copy.Flags = FileFlagsOf(*original);
                // This can move the whole vector, so placed[i] is indexed anew below and no
                // reference to it is held across this line.
                placed.push_back(std::move(copy));
            }
        }
        Place(placed[i], placement, prefixes, folder);
    }
    return placed;
}
