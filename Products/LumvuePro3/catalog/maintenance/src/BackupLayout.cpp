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

bool MakeDefaultSetName(const std::wstring& base, const std::vector<std::wstring>& recorded, std::wstring& name) {
    auto taken = [&](const std::wstring& candidate) {
        return std::any_of(recorded.begin(), recorded.end(), [&](const std::wstring& r) { return EqualNoCase(r, candidate); });
    };
    name = base;
    if (!taken(name)) return true;
    for (int n = 1; n <= 9999; ++n)
        if (name = Numbered(base, n); !taken(name)) return true;
    name = Numbered(base, 10000);
    return false;
}

std::wstring MakeDiscLabel(const std::wstring& setName, int32_t updateNumber) {
    constexpr size_t kLabel = 16;
    if (updateNumber <= 1) return setName.substr(0, kLabel);
    const std::wstring tail = L"(" + std::to_wstring(updateNumber) + L")";
    const size_t room = tail.size() < kLabel ? kLabel - tail.size() : 0;
    return setName.substr(0, room) + tail;
}

bool IsLooseThumbnailTable(const std::wstring& fileName) {
    if (!StartsWithNoCase(fileName, L"thumb") || StartsWithNoCase(fileName, L"thumbdefn")) return false;
    const size_t dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring extension = fileName.substr(dot);
    return EqualNoCase(extension, L".dbf") || EqualNoCase(extension, L".cdx") || EqualNoCase(extension, L".fpt");
}

std::vector<std::wstring> SelectArchiveFiles(const std::wstring& workFolder) {
    std::vector<std::wstring> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(win::PathOfWide(workFolder), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        const std::wstring name = win::WideOfPath(it->path().filename());
        const size_t dot = name.rfind(L'.');
        if (dot == std::wstring::npos) continue;
        const std::wstring extension = name.substr(dot);
        const bool table = EqualNoCase(extension, L".cdx") || EqualNoCase(extension, L".dbf") ||
                           EqualNoCase(extension, L".fpt") || EqualNoCase(extension, L".bin");
        if (table && !IsLooseThumbnailTable(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- placement ----

namespace {

constexpr wchar_t kSeparator = L'/';

// Removes every occurrence of `part` from `text`.
void RemoveAll(std::wstring& text, const std::wstring& part) {
    if (part.empty()) return;
    for (size_t at; (at = text.find(part)) != std::wstring::npos;) text.erase(at, part.size());
}

// A folder's parent up to and including its last separator; none for the file system's root
// or a folder directly in it.
std::optional<std::wstring> ParentOf(const std::wstring& folder) {
    const size_t cut = folder.rfind(kSeparator);
    if (cut == std::wstring::npos || cut < 1 || cut + 1 == folder.size()) return std::nullopt;
    return folder.substr(0, cut + 1);
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Source folder F below the unit folder: the set's folder or the user's folder it lies in is
// cut to its last component; any other source keeps its whole path below the unit folder.
std::wstring RelativeFolder(std::wstring folder, const CBackupPlacement& placement) {
    const std::optional<std::wstring> rootParent =
        placement.RootFolder.empty() ? std::nullopt : ParentOf(placement.RootFolder);
    bool cut = false;
    if (rootParent) {
        if (StartsWith(folder, placement.RootFolder)) RemoveAll(folder, *rootParent);
        cut = true;
    }
    const CBackupFolders& f = placement.Folders;
    for (const std::optional<std::wstring>* special : {&f.Pictures, &f.Videos, &f.Music, &f.Documents, &f.Desktop}) {
        if (cut) break;
        if (!*special || special->value().empty() || !StartsWith(folder, **special)) continue;
        const std::optional<std::wstring> parent = ParentOf(**special);
        if (!parent) continue;
        RemoveAll(folder, *parent);
        cut = true;
    }
    // A path kept whole lands below the unit folder as it stands, without its root.
    size_t lead = 0;
    while (lead < folder.size() && folder[lead] == kSeparator) ++lead;
    return folder.substr(lead);
}

// No component that leaves its folder or names none, which a hostile or odd path would give.
bool ComponentsStayInside(const std::wstring& folder) {
    if (folder.empty()) return true;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(folder.find(kSeparator, start), folder.size());
        const std::wstring_view part = std::wstring_view(folder).substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        if (end == folder.size()) return true;
        start = end + 1;
    }
}

size_t ComponentCount(const std::wstring& folder) {
    return folder.empty() ? 0 : size_t(std::count(folder.begin(), folder.end(), kSeparator)) + 1;
}

bool LongestComponentOver(const std::wstring& folder, size_t limit) {
    size_t run = 0;
    for (wchar_t c : folder) {
        run = c == kSeparator ? 0 : run + 1;
        if (run > limit) return true;
    }
    return false;
}

bool HasAnyOf(const std::wstring& text, std::wstring_view characters) {
    return text.find_first_of(characters) != std::wstring::npos;
}

// "<asset id>" and the name's extension when that is short, or the whole of a short name
// without one.
std::wstring ReplacementName(int64_t assetId, const std::wstring& name) {
    std::wstring result = std::to_wstring(assetId);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        if (name.size() - dot <= 5) result += name.substr(dot);
    } else if (name.size() < 5) {
        result += name;
    }
    return result;
}

int32_t FileFlagsOf(const std::wstring& path) {
    struct stat st {};
    if (::stat(win::PathOfWide(path).c_str(), &st) != 0) return 0;
    int32_t flags = (st.st_mode & 0222) ? 0 : 0x01;
    const size_t cut = path.rfind(kSeparator);
    if (path.compare(cut == std::wstring::npos ? 0 : cut + 1, 1, L".") == 0) flags |= 0x02;
    return flags;
}

std::optional<std::wstring> CatalogKeptOriginal(const std::wstring& picture) {
    if (!COriginalsController::HasOriginal(picture)) return std::nullopt;
    return COriginalsController::GetOriginalPath(picture);
}

void Place(CBackupAsset& asset, const CBackupPlacement& placement) {
    const std::wstring& source = asset.SourcePath;
    const size_t cut = source.rfind(kSeparator);
    std::wstring folder = cut == std::wstring::npos ? std::wstring() : source.substr(0, cut);
    std::wstring name = cut == std::wstring::npos ? source : source.substr(cut + 1);
    folder = RelativeFolder(std::move(folder), placement);
    bool replace = name.empty() || name == L"." || name == L"..";
    if (!ComponentsStayInside(folder)) {
        folder.clear();
        replace = true;
    }
    const std::wstring& destination = placement.Destination;
    std::wstring target;
    if (!placement.ToDisc) {
        if (folder.size() + destination.size() > kMaxFolderUnitDestination) {
            folder.clear();
            replace = true;
        }
        target = folder.empty() ? destination : destination + folder + kSeparator;
        if (target.size() + name.size() > 259) replace = true;
    } else {
        const size_t components = ComponentCount(folder);
        const long width = (240 - long(components)) / 2;
        if (LongestComponentOver(folder, 63) || HasAnyOf(folder, L"*?\"<>|") ||
            width - long(destination.size()) - 26 < long(folder.size())) {
            folder.clear();
            replace = true;
        }
        target = folder.empty() ? destination : destination + folder + kSeparator;
        if (HasAnyOf(name, L"\\/:*?\"<>|") || width < long(target.size() + name.size()) || name.size() > 63)
            replace = true;
    }
    if (replace) name = ReplacementName(asset.AssetID, name);
    asset.TargetPath = target + name;
    if (placement.ToDisc) std::replace(asset.TargetPath.begin(), asset.TargetPath.end(), L';', L'_');
}

}  // namespace

std::vector<CBackupAsset> PlaceBackupAssets(const std::vector<CBackupAsset>& assets, const CBackupPlacement& placement) {
    struct Entry {
        CBackupPathKey key;
        size_t index;
    };
    std::vector<Entry> order;
    order.reserve(assets.size());
    for (size_t i = 0; i < assets.size(); ++i) order.push_back({CBackupPathKey(assets[i].SourcePath, kSeparator), i});
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry& a, const Entry& b) { return CompareBackupPaths(a.key, b.key) < 0; });
    std::vector<CBackupAsset> placed;
    placed.reserve(assets.size());
    for (const Entry& entry : order) placed.push_back(assets[entry.index]);
    const auto keptOriginal = placement.KeptOriginal ? placement.KeptOriginal : CatalogKeptOriginal;
    // Kept originals follow the pictures and are placed like them; they have none of their own.
    const size_t pictures = placed.size();
    for (size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].SourcePath.empty()) continue;
        if (i < pictures) {
            if (std::optional<std::wstring> original = keptOriginal(placed[i].SourcePath)) {
                CBackupAsset copy;
                copy.SourcePath = *original;
                copy.Flags = FileFlagsOf(*original);
                placed.push_back(std::move(copy));
            }
        }
        Place(placed[i], placement);
    }
    return placed;
}
