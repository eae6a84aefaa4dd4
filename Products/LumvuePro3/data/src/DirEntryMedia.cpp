// What the slide show asks of a file item: its kind, its type code, the path to open, whether
// it can be read now, its kept original and the folder that holds it.
#include <sys/stat.h>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Data/Originals.h"
#include "Data/VirtualFolder.h"
#include "Win/TextCodec.h"

// Answers questions about one file item by passing them on, and keeps no state of its own here.
// The kind and audio questions first settle which item is meant, a shortcut's target or the item
// itself, and the asset or a query helper then decides. The type code, original and parent are
// worked out from the item's name or path. The unnamed integer parameters are ignored.
bool CDirEntry::IsFileFolder(int32_t) {
    const int32_t kind = GetFolderKind();
    return kind == FolderKindArchive || kind == FolderKindPrivateArchive;
}

bool CDirEntry::IsImage() {
    if (IsShortcut()) {
        const DirEntryRefCountPtr target = ResolveShortcut();
        // A link without a target, or one that resolves to itself, is no image; without the second
        // test the call would recurse into itself.
        return !target.IsNull() && target.GetPointer() != this && target->IsImage();
    }
    if (IsFolder()) return false;
    if (const std::shared_ptr<CAsset> asset = GetAsset()) return asset->IsReadableImage();
    // With no asset to ask, the file name alone decides, and without a manager the answer is
    // false.
    const CDataManager* manager = GetDataManager();
    return manager && manager->IsImageFile(GetName());
}

bool CDirEntry::IsMovie() {
    if (IsShortcut()) {
        const DirEntryRefCountPtr target = ResolveShortcut();
        return !target.IsNull() && target.GetPointer() != this && target->IsMovie();
    }
    return itemquery::IsMediaFile(*this);
}

// Packs up to three characters of the extension, upper-cased, with the first in the lowest byte:
// "a.jpg" gives 0x4A, 0x50, 0x47, so 0x47504A, and "a.jpeg" gives the code of "JPE". A name with
// no dot, or ending in one, returns false and leaves code untouched.
bool CDirEntry::GetFileTypeCode(int32_t& code) const {
    const std::wstring name = GetName();
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot + 1 == name.size()) return false;
    code = 0;
    for (size_t i = 0; i < 3 && dot + 1 + i < name.size(); ++i) {
        wchar_t c = name[dot + 1 + i];
        if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
        code |= int32_t(c & 0xFF) << (8 * i);
    }
    return true;
}

bool CDirEntry::GetFilePath(std::wstring& out, int32_t flags, int32_t, int32_t) {
    out = GetPath((flags & 2) != 0);
    return !out.empty();
}

bool CDirEntry::IsAvailable(int32_t, int32_t) { return !IsUnavailable(); }

bool CDirEntry::GetOriginalFile(std::wstring& out) const {
    const std::wstring path = GetPath();
    if (IsFolder() || !COriginalsController::HasOriginal(path)) return false;
    out = COriginalsController::GetOriginalPath(path);
    return !out.empty();
}

bool CDirEntry::IsRegisteredFileType() { return itemquery::IsSavableFormat(*this); }

DirEntryRefCountPtr CDirEntry::GetParent(int32_t) {
    const std::wstring path = GetPath();
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos || path == L"/") return {};
    // "/a/b" gives "/a"; "/a" has its only slash at 0, where substr would give an empty path, so
    // the root is named outright.
    const std::wstring folder = slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
    if (CDataManager* manager = GetDataManager()) return manager->GetDirEntry(folder);
    // Without a manager to supply the entry, a standalone one is built, named by the last part of
    // the folder's path and marked as a directory.
    FindData data;
    data.name = folder == L"/" ? folder : folder.substr(folder.rfind(L'/') + 1);
    data.attributes |= kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(folder, std::move(data)));
}

namespace {

// The asset that answers the audio questions: a shortcut's target's when asked to, else the
// item's own; none for a folder or a shortcut without a target.
std::shared_ptr<CAsset> AudioAsset(CDirEntry& item, bool useTarget) {
    if (useTarget && item.IsShortcut()) {
        const DirEntryRefCountPtr target = item.ResolveShortcut();
        if (target.IsNull() || target.GetPointer() == &item || target->IsFolder()) return nullptr;
        return target->GetAsset();
    }
    return item.IsFolder() ? nullptr : item.GetAsset();
}

}  // namespace

bool CDirEntry::HasEmbeddedAudio(int32_t, bool useTarget) {
    const std::shared_ptr<CAsset> asset = AudioAsset(*this, useTarget);
    return asset && asset->HasInfoFlag4();
}

bool CDirEntry::CheckAudioFile(int32_t, int32_t, bool checkTarget) {
    const std::shared_ptr<CAsset> asset = AudioAsset(*this, checkTarget);
    return asset && asset->HasSound(false, false);
}

bool CDirEntry::CopyFile(const std::wstring& newPath) {
    // An empty destination leaves the asset null, so nothing is resolved or exported. Shortcuts
    // are always followed here.
    const std::shared_ptr<CAsset> asset = newPath.empty() ? nullptr : AudioAsset(*this, true);
    return asset && asset->ExportSound(newPath);
}
