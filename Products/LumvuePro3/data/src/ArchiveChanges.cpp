// The changes of an archive folder: every one goes through the archive plug-in, under the
// opened archive's lock, and reads the member table again when it succeeded.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Data/ArchiveFolder.h"
#include "Data/ArchiveNames.h"
#include "Data/DeleteOperationTables.h"
#include "Data/DirEntry.h"
#include "Foundation/FilesAndFolders.h"
#include "PlugIns/PlugInKinds.h"
#include "Win/TextCodec.h"

namespace {

// Every character here is ASCII, so a byte search through UTF-8 text cannot hit the middle of a
// multi-byte character. The backslash is refused because it separates the levels of a member name:
// a name holding one would land a level deeper.
constexpr const char* kRefusedCharacters = "\\/:*?\"<>|";

int32_t ContinueProgress(void*, int64_t, int64_t) { return 1; }

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

std::wstring LastComponent(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The members named `name` or lying below it ("name\..."), folder member first.
std::vector<const AMP_FileInfo*> CollectBelow(const std::vector<AMP_FileInfo>& members, const std::string& name) {
    // The result points into `members`, so that table must outlive it. The comparison is byte for
    // byte, so letter case counts. For "docs", both "docs" and "docs\a.txt" match, while "docs2"
    // does not, because the byte after the prefix must be a backslash.
    std::vector<const AMP_FileInfo*> found;
    for (const AMP_FileInfo& member : members) {
        const size_t length = std::strlen(member.name);
        if (length >= name.size() && std::memcmp(member.name, name.data(), name.size()) == 0 &&
            (length == name.size() || member.name[name.size()] == '\\'))
            found.push_back(&member);
    }
    return found;
}

bool HasMember(const std::vector<AMP_FileInfo>& members, const std::string& name) {
    // Also true for a folder that has no member of its own and shows only through what lies below
    // it, such as "docs" when the table holds just "docs\a.txt".
    return !CollectBelow(members, name).empty();
}

}  // namespace

// Gets the plug-in's default add parameters for the format that the archive's extension selects.
// Only the text after the last dot counts, in lower case: "Photos.ZIP" is looked up as "zip".
// False when there is no extension, no matching format or no usable parameter block.
bool CArchiveFolder::GetAddParams(const Location& where, COpenArchive& open, std::vector<uint8_t>& params) const {
    const size_t dot = where.archivePath.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::string extension = Utf8(where.archivePath.substr(dot + 1));
    // The cast matters: std::tolower is undefined for negative values, which the bytes of
    // non-ASCII characters are where char is signed.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    const int format = open.plugIn->FindExtension(extension);
    if (format < 0) return false;
    const uint32_t formatId = open.plugIn->GetFormats()[size_t(format)].formatId;
    uint32_t size = 0;
    // The first call passes no buffer and must answer "too small" while giving the needed size. A
    // size below the base structure or above 4096 bytes is refused before anything is allocated;
    // the second call then fills the zeroed block.
    if (open.plugIn->GetDefaultAddParams(formatId, &size, nullptr) != AMP_E_BUFFER_TOO_SMALL || size < sizeof(AMP_AddParams) ||
        size > 4096)
        return false;
    params.assign(size, 0);
    return open.plugIn->GetDefaultAddParams(formatId, &size, params.data()) == 0;
}

// A nested archive changes its extracted copy; the copy then goes back into its container as
// the member it came from (replacing it only once the new one is in), and so on outwards.
int32_t CArchiveFolder::StoreInContainer(int32_t result) {
    const std::shared_ptr<const Location> where = Where();
    if (result != kChangeDone || !where->IsNested()) return result;
    // AddFile on the container ends in StoreInContainer again, which is what carries the change
    // outwards until an archive is not nested. With c.zip inside b.zip inside a.zip, a change in
    // c.zip adds c.zip to b.zip, then b.zip to a.zip. Any failure on the way comes back as
    // kChangeFailed, whatever the inner code was.
    return CArchiveFolder(m_manager, where->containerPath).AddFile(where->archiveFile, where->archivePath) == kChangeDone
               ? kChangeDone
               : kChangeFailed;
}

bool CArchiveFolder::CreateFolder(const std::wstring& path) {
    return CreateFolderHere(path) && StoreInContainer(kChangeDone) == kChangeDone;
}

int32_t CArchiveFolder::RenameItem(const std::wstring& oldPath, const std::wstring& newPath) {
    // The inner call has released the opened archive's lock by the time it returns, so the
    // container is changed without holding it. The other public changes follow the same pattern.
    return StoreInContainer(RenameItemHere(oldPath, newPath));
}

int32_t CArchiveFolder::DeleteItems(const std::vector<std::wstring>& paths) {
    return StoreInContainer(DeleteItemsHere(paths));
}

int32_t CArchiveFolder::DeleteItems(const IDeleteOperationTable& items, CDirRefTable& deleted,
                                    IDeleteOperationTable* record) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < items.GetCount(); ++i) {
        DirEntryRefCountPtr item;
        items.GetEntry(item, i);
        if (!item.IsNull()) paths.push_back(item->GetPath());
    }
    // One call deletes all the paths, so a nested archive is stored in its container once and not
    // once per item. `deleted` and `record` are filled only after success and stay untouched on
    // failure.
    const int32_t result = DeleteItems(paths);
    if (result != kChangeDone) return result;
    for (int i = 0; i < items.GetCount(); ++i) {
        DirEntryRefCountPtr item;
        items.GetEntry(item, i);
        if (item.IsNull()) continue;
        deleted.Add(item);
        if (record) record->AppendFrom(items, i);
    }
    return kChangeDone;
}

int32_t CArchiveFolder::AddFile(const std::wstring& source, const std::wstring& destination, bool* replaced) {
    return StoreInContainer(AddFileHere(source, destination, replaced));
}

int32_t CArchiveFolder::WriteBackItem(const std::wstring& path) {
    return StoreInContainer(WriteBackItemHere(path));
}

bool CArchiveFolder::CreateFolderHere(const std::wstring& path) {
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(false, true, false, &where);
    // `where` is used before `open` is tested, here and in the methods below, so GetOpenArchive
    // has to set it even when it gives no archive.
    const std::wstring here = where->memberPath.empty() ? where->archivePath : where->archivePath + L'/' + where->memberPath;
    const std::wstring name = LastComponent(path);
    // Only a direct child of this folder is accepted: the path must be exactly this folder, a
    // slash and one valid name.
    if (path != here + L'/' + name || name.empty() || name.find_first_of(L"\\:*?\"<>|") != std::wstring::npos)
        return false;
    if (!open) return false;
    std::string member = MemberName(*where, path);
    std::vector<uint8_t> params;
    std::lock_guard lock(open->lock);
    // The extra 1 is for the backslash appended below. The existence test runs before it is
    // appended, so a file "docs" blocks a new folder "docs" just as a folder does.
    if (member.size() + 1 >= AMP_NAME_SIZE || HasMember(*open->GetMembers(), member) || !GetAddParams(*where, *open, params))
        return false;
    member += '\\';
    // The plug-in adds a folder source as one empty folder member; the staging folder lives
    // in our own temporary folder.
    std::string staging = Utf8(GetTemporaryRoot() + L"/f-XXXXXX");
    // mkdtemp writes the real name over the X characters in place, so `staging` names the created
    // folder from here on.
    if (!::mkdtemp(staging.data())) return false;
    const std::string source = staging + "/" + Utf8(name);
    bool added = false;
    if (::mkdir(source.c_str(), 0700) == 0) {
        const char* sources[] = {source.c_str(), nullptr};
        const char* names[] = {member.c_str(), nullptr};
        const AMP_AddInfo info{0, sources, names, &ContinueProgress, nullptr};
        added = open->plugIn->AddFiles(open->handle, reinterpret_cast<const AMP_AddParams*>(params.data()), &info, nullptr) == 0;
        if (added) open->ReadMembers();
    }
    // Runs whether or not the add worked, so no staging folder is left behind.
    DeleteFolderTree(win::Utf8ToWide(staging).c_str());
    return added;
}

int32_t CArchiveFolder::RenameItemHere(const std::wstring& oldPath, const std::wstring& newPath) {
    const std::wstring newName = LastComponent(newPath);
    // Checked before the archive is opened, so a bad name costs no archive access and is reported
    // ahead of other errors.
    if (newName.empty() || Utf8(newName).find_first_of(kRefusedCharacters) != std::string::npos) return kRefusedCharacter;
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(false, true, false, &where);
    const std::string oldMember = MemberName(*where, oldPath), newMember = MemberName(*where, newPath);
    if (oldMember.empty() || newMember.empty()) return kNotInside;
    if (!open) return kCannotOpen;
    std::lock_guard lock(open->lock);
    auto members = open->GetMembers();
    const std::vector<const AMP_FileInfo*> renamed = CollectBelow(*members, oldMember);
    if (renamed.empty()) return kNotInside;
    // Renaming an item to its own name also ends here, since the item finds itself. A change of
    // letter case alone passes, because names are compared byte for byte.
    if (HasMember(*members, newMember)) return kNameExists;
    // Each member keeps the rest of its name below the renamed part; the buffer is sized
    // from the names themselves.
    std::string names;
    for (const AMP_FileInfo* member : renamed) {
        // Renaming "docs" to "papers" keeps the tail "\a.txt" of "docs\a.txt" and gives
        // "papers\a.txt"; for the item itself the tail is empty or a lone backslash. One name that
        // is too long refuses the whole rename before the plug-in is called.
        const std::string name = newMember + (member->name + oldMember.size());
        if (name.size() >= AMP_NAME_SIZE) return kUnwritableName;
        // The new names lie one after another, each closed by a zero, in the order of `renamed`;
        // the two lists must stay in step.
        names.append(name).push_back('\0');
    }
    const AMP_RenameInfo info{0, uint32_t(renamed.size()), renamed.data(), names.data(), &ContinueProgress, nullptr};
    if (open->plugIn->RenameFiles(open->handle, &info) != 0) return kChangeFailed;
    open->ReadMembers();
    return kChangeDone;
}

int32_t CArchiveFolder::DeleteItemsHere(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return kChangeDone;
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(false, true, false, &where);
    if (!open) return kCannotOpen;
    std::lock_guard lock(open->lock);
    auto members = open->GetMembers();
    std::vector<const AMP_FileInfo*> deleted;
    for (const std::wstring& path : paths) {
        const std::string name = MemberName(*where, path);
        // One path outside the archive fails the whole request before anything has been deleted.
        if (name.empty()) return kNotInside;
        for (const AMP_FileInfo* member : CollectBelow(*members, name))
            if (std::find(deleted.begin(), deleted.end(), member) == deleted.end()) deleted.push_back(member);
    }
    // Names that match no member count as already deleted, and the plug-in is not called with an
    // empty list.
    if (deleted.empty()) return kChangeDone;
    const AMP_DeleteInfo info{0, uint32_t(deleted.size()), deleted.data(), &ContinueProgress, nullptr};
    if (open->plugIn->DeleteFiles(open->handle, &info) != 0) return kChangeFailed;
    open->ReadMembers();
    return kChangeDone;
}

// The caller must hold the opened archive's lock. Replacing runs as add, delete, rename, with the
// member table read again after each step, because the next one needs current records.
int32_t CArchiveFolder::ReplaceMember(const Location& where, COpenArchive& open, const std::string& source,
                                      const std::string& name, bool* replaced) {
    std::vector<uint8_t> params;
    if (!GetAddParams(where, open, params)) return kChangeFailed;
    const auto* addParams = reinterpret_cast<const AMP_AddParams*>(params.data());
    AMP_FileInfo old;
    const bool exists = open.FindMember(name, old);
    if (replaced) *replaced = exists;
    // A new member goes in under its own name; a replacing one under a parking name first,
    // so a failed add leaves the old member as it was.
    std::string target = name;
    // Does not run for a new member. For an existing "a.txt" the first pass tries
    // "a.txt.lumvue-new-0", and the number rises while that name is taken.
    for (int i = 0; exists && (target == name || HasMember(*open.GetMembers(), target)); ++i)
        target = name + ".lumvue-new-" + std::to_string(i);
    // Tested after the suffix is added, so a name that fits as a new member can still be too long
    // to replace.
    if (target.size() >= AMP_NAME_SIZE) return kUnwritableName;
    const char* sources[] = {source.c_str(), nullptr};
    const char* names[] = {target.c_str(), nullptr};
    const AMP_AddInfo add{0, sources, names, &ContinueProgress, nullptr};
    if (open.plugIn->AddFiles(open.handle, addParams, &add, nullptr) != 0) return kChangeFailed;
    if (!open.ReadMembers()) return kChangeFailed;
    if (!exists) return kChangeDone;
    AMP_FileInfo parked;
    // Both records are looked up again because the add changed the archive; `old` was filled from
    // the table before it.
    if (!open.FindMember(name, old) || !open.FindMember(target, parked)) return kChangeFailed;
    const AMP_FileInfo* oldRecord = &old;
    const AMP_DeleteInfo remove{0, 1, &oldRecord, &ContinueProgress, nullptr};
    if (open.plugIn->DeleteFiles(open.handle, &remove) != 0) {
        // The old member stays; the parked copy goes again.
        const AMP_FileInfo* parkedRecord = &parked;
        const AMP_DeleteInfo undo{0, 1, &parkedRecord, &ContinueProgress, nullptr};
        open.plugIn->DeleteFiles(open.handle, &undo);
        open.ReadMembers();
        return kChangeFailed;
    }
    open.ReadMembers();
    if (!open.FindMember(target, parked)) return kChangeFailed;
    std::string newName = name;
    newName.push_back('\0');
    const AMP_FileInfo* parkedRecord = &parked;
    const AMP_RenameInfo rename{0, 1, &parkedRecord, newName.data(), &ContinueProgress, nullptr};
    const int32_t result = open.plugIn->RenameFiles(open.handle, &rename);
    open.ReadMembers();
    return result == 0 ? kChangeDone : kChangeFailed;
}

int32_t CArchiveFolder::AddFileHere(const std::wstring& source, const std::wstring& destination, bool* replaced) {
    // Set first, so the early returns below leave the caller a defined answer.
    if (replaced) *replaced = false;
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(false, true, false, &where);
    const std::string name = MemberName(*where, destination);
    if (name.empty()) return kDestinationNotInside;
    if (name.size() >= AMP_NAME_SIZE || Utf8(LastComponent(destination)).find_first_of(kRefusedCharacters) != std::string::npos)
        return kUnwritableName;
    if (!open) return kCannotOpen;
    std::lock_guard lock(open->lock);
    return ReplaceMember(*where, *open, Utf8(source), name, replaced);
}

int32_t CArchiveFolder::WriteBackItemHere(const std::wstring& path) {
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(false, true, false, &where);
    const std::string name = MemberName(*where, path);
    if (name.empty()) return kNotInside;
    if (!open) return kCannotOpen;
    std::wstring copy;
    if (!JoinMemberPath(open->extractionFolder, win::Utf8ToWide(name), copy)) return kNotInside;
    struct stat st;
    // lstat does not follow links, so a symbolic link in the extraction folder is refused and what
    // it points to is never stored. A missing copy or a folder fails too.
    if (::lstat(Utf8(copy).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kChangeFailed;
    std::lock_guard lock(open->lock);
    return ReplaceMember(*where, *open, Utf8(copy), name, nullptr);
}
