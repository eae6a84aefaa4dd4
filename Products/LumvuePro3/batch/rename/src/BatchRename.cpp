/*
 * Turns the selection into rename entries and moves the files on disk in two passes, old name to
 * temporary name and then to new name. The settings and the grouping must be in place first,
 * because RenameFiles walks the groups and not the selection itself. One entry array passes
 * through building, sorting, conflict solving and checking in memory; then the journal is written
 * and the disk work begins. Renames go through RenameOnDisk, which keeps an entry's currentName in
 * step with the disk, and RollBack relies on that field to find out how far a failed run came.
 */
#include "BatchRename/BatchRename.h"

#include <sys/stat.h>
#include <wchar.h>

#include <algorithm>
#include <random>
#include <unordered_set>

#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "Registry/Registry.h"
#include "Registry/RegistryValues.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

using Entry = CBatchRename::CRenameFileNameSortHelper;

// "/p/a.jpg" gives "/p", "/a.jpg" gives "/" and a bare "a.jpg" gives an empty folder; Combine
// turns each of these back into the path it came from.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return {};
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}
// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }
std::wstring Combine(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || folder.back() == L'/' ? folder + name : folder + L"/" + name;
}
// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty base.
std::wstring BaseName(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}
std::wstring ExtensionOf(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

// Whether any file, link or folder has the name; on a case-insensitive mount "A.jpg" finds "a.jpg".
bool Exists(const std::wstring& folder, const std::wstring& name) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as holding the
    // name. The answer is a look ahead; the rename that follows decides.
    return ::lstat(win::WideToUtf8(Combine(folder, name)).c_str(), &st) == 0;
}

std::wstring Text(int32_t id, const wchar_t* fallback) {
    return LoadResourceStringOr(nullptr, UINT(id), fallback);
}

// "vyk" and six random letters or digits: a name no one is likely to hold, taken by a rename that
// never replaces, so that a name someone else took meanwhile is only a retry.
std::wstring TemporaryName() {
    // Seeded once per thread, at the first name drawn there.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring name = L"vyk";
    // The 36 must match the number of characters in kLetters. Six of them give 36^6, about 2.2
    // billion names.
    for (int i = 0; i < 6; ++i) name += kLetters[random() % 36];
    return name;
}

// Ties a registry value to a field through a member pointer, so that loading and saving walk one
// table and a new setting needs one new row. The fallback serves when the key does not open or the
// value is not there.
struct DwordSetting {
    const wchar_t* name;
    int32_t CBatchRename::*member;
    DWORD fallback;
};
// The value name BatchRenameUseNumbers is tied to counterAsLetters, so a stored non-zero value
// means letters, not digits.
constexpr DwordSetting kDwordSettings[] = {
    {L"BatchRenameUseTemplate", &CBatchRename::useTemplate, 1},
    {L"BatchRenameUseNumbers", &CBatchRename::counterAsLetters, 0},
    {L"BatchRenameUseSearchAndReplace", &CBatchRename::useSearchAndReplace, 0},
    {L"BatchRenameUseCaseSensitive", &CBatchRename::caseSensitiveSearch, 0},
    {L"BatchRenameAutoClose", &CBatchRename::autoClose, 0},
    {L"BatchRenameAutoResolveConflicts", &CBatchRename::resolveConflictsWithoutAsking, 0},
    {L"BatchRenameFileNameCase", &CBatchRename::fileNameCase, 0},
    {L"BatchRenameNoWarnAboutExtensionChange", &CBatchRename::noWarnAboutExtensionChange, 0},
    {L"BatchRenameStartAt", &CBatchRename::startValueSetting, 0},
    {L"BatchRenameFixedValue", &CBatchRename::fixedStartValue, 1},
};
// Carries no fallback: a missing text loads as empty, and LoadSettings then fills in the template
// alone.
struct StringSetting {
    const wchar_t* name;
    std::wstring CBatchRename::*member;
};
constexpr StringSetting kStringSettings[] = {
    {L"BatchRenameTemplate", &CBatchRename::templ},
    {L"BatchRenameSearchFor", &CBatchRename::searchFor},
    {L"BatchRenameReplaceWith", &CBatchRename::replaceWith},
};

// Two entries are one file when they name the same folder and name.
bool SameFileEntry(const Entry& a, const Entry& b) { return a.folder == b.folder && a.oldName == b.oldName; }

}  // namespace

// A difference in case alone counts as a clash, whatever the disk would allow. The folder is
// compared exactly. RenameFiles sorts by folder and folded name to bring such entries next to each
// other.
bool SameTarget(const Entry& a, const Entry& b) {
    return a.folder == b.folder && win::EqualsNoCase(a.newName, b.newName);
}

// Sets the primary's own new name as well, so a caller that tries another suffix calls this once
// and the whole chain follows. For "Trip_0001.jpg" a thumbnail becomes "Trip_0001.thm", and the
// sidecar "Trip_0001.jpg.xmp", or "Trip_0001.xmp" under the base-name rule. The extension is
// tested before the folder, so an ".xmp" inside the originals folder is named as a sidecar.
void NameCompanions(Entry& primary, const std::wstring& newPrimaryName) {
    primary.newName = newPrimaryName;
    const std::wstring& originals = COriginalsController::GetOriginalsFolderName();
    for (Entry* companion = primary.next; companion; companion = companion->next) {
        const std::wstring extension = ExtensionOf(companion->oldName);
        if (wcscasecmp(extension.c_str(), L"thm") == 0) {
            companion->newName = BaseName(newPrimaryName) + L".thm";
        } else if (wcscasecmp(extension.c_str(), L"xmp") == 0) {
            companion->newName = primary.sidecarByBaseName ? BaseName(newPrimaryName) + L".xmp" : newPrimaryName + L".xmp";
        } else if (NameOf(companion->folder) == originals) {
            // The kept original lives in a folder of its own, so it can bear the primary's full
            // name without meeting it.
            companion->newName = newPrimaryName;
        } else {
            companion->newName = companion->oldName;  // not one that follows its primary's name
        }
    }
}

// Compares each member of the chain with the entries of the other chains, at the names they have
// at this moment. It scans the whole array because the sort order no longer holds once suffixes
// have been given out.
bool HasNameCollision(const CBatchRename::EntryArray& entries, const Entry& primary) {
    for (const Entry* own = &primary; own; own = own->next)
        for (const Entry* other : entries)
            if (other->primary != &primary && SameTarget(*other, *own)) return true;
    return false;
}

// ---------------------------------------------------------------- settings and selection

CBatchRename::CBatchRename(CDataManager* manager, CDirRefTable* renamedItems)
    : manager_(manager), renamedItems_(renamedItems), thread_(std::this_thread::get_id()) {
    records_.operation = kFileOpRename;
}

CBatchRename::~CBatchRename() = default;

// The order matters: LoadSettings fills the template from the registry, and the first file's name
// then replaces it. The stored template therefore stays in use only when the selection gives no
// first item.
void CBatchRename::Prepare(const std::wstring& key, const CDirRefTable& items) {
    LoadSettings(key, items);
    if (const DirEntryRefCountPtr first = GetItem(0); !first.IsNull()) {
        startNumber = firstStartNumber = DeriveTemplateFromName(NameOf(first->GetPath()), templ);
    }
    GroupItemsByBaseName();
}

void CBatchRename::LoadSettings(const std::wstring& key, const CDirRefTable& items) {
    registryKey = key;
    items_ = items;
    saveSettings = 1;
    HKEY handle = nullptr;
    const bool open = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS;
    // When the key did not open, the handle is not read and each field gets its fallback, so the
    // fields never keep values from an earlier load.
    for (const DwordSetting& s : kDwordSettings) this->*s.member = int32_t(open ? RegReadDword(handle, s.name, s.fallback) : s.fallback);
    for (const StringSetting& s : kStringSettings) this->*s.member = open ? RegReadString(handle, s.name, L"") : L"";
    // Covers both a missing value and one stored empty.
    if (templ.empty()) templ = L"########";
    if (open) RegCloseKey(handle);
}

bool CBatchRename::SaveSettings() const {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, registryKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = true;
    // The write stands to the left of &&, so one value that fails does not keep the later ones
    // from being written.
    for (const DwordSetting& s : kDwordSettings) ok = RegWriteDword(handle, s.name, this->*s.member) && ok;
    for (const StringSetting& s : kStringSettings) ok = RegWriteString(handle, s.name, this->*s.member) && ok;
    RegCloseKey(handle);
    return ok;
}

// An index out of range gives a null item, which Prepare and GetPreviewName test for instead of
// checking the range themselves.
DirEntryRefCountPtr CBatchRename::GetItem(int index) const {
    return index >= 0 && index < items_.GetCount() ? items_.GetAt(index) : DirEntryRefCountPtr();
}

// Numbers are given in the order base names first appear in the selection, although the map itself
// is sorted by name. "b.jpg", "a.jpg", "b.png" give b number 0 and a number 1, and both b files
// share 0. The folder is not part of the key, so equal base names in two folders share a number
// too; case is, so "A" and "a" are two groups. Call it again whenever the selection changes.
void CBatchRename::GroupItemsByBaseName() {
    // The groups hold plain pointers into records_.entries, so they are dropped before the records
    // are replaced.
    groups_.clear();
    records_.SetItems(items_);
    records_.AddCompanionFiles();
    records_.companionsGathered = true;
    int32_t next = 0;
    for (auto& record : records_.entries) {
        const std::wstring base = BaseName(NameOf(record->item->GetPath()));
        auto [group, added] = groups_.try_emplace(base);
        if (added) group->second.number = next++;
        group->second.records.push_back(record.get());
    }
}

// Built from the fields on every call, so an edit in the wizard shows in the next preview name
// without further steps.
RenameRule CBatchRename::Rule() const {
    RenameRule rule;
    rule.templ = templ;
    rule.caseMode = fileNameCase;
    rule.digits = counterAsLetters == 0;
    rule.searchAndReplace = useSearchAndReplace != 0;
    rule.caseSensitive = caseSensitiveSearch != 0;
    rule.searchFor = searchFor;
    rule.replaceWith = replaceWith;
    return rule;
}

// The preview and the run both build names here, which keeps them alike. An expander that was set
// wins over the catalog's metadata; with neither, the tokens are left to BuildNewName without an
// expander. The lambdas capture by reference and must not outlive this call.
std::wstring CBatchRename::NewNameOf(const std::wstring& oldName, const DirEntryRefCountPtr& item, int32_t counter) const {
    RenameTokenExpander expand;
    if (expander_) {
        expand = [&](const std::wstring& text) { return expander_(text, item); };
    } else if (manager_ && templ.find(L'<') != std::wstring::npos) {
        // Installed only when the template holds a '<', so plain templates never ask for the
        // metadata handler. Without a handler the text comes back unchanged.
        expand = [&](const std::wstring& text) {
            CMetadataHandler* handler = manager_->GetMetadataHandler();
            if (!handler) return text;
            std::wstring out;
            CMetadataUtility::ExpandMetadataTemplate(*handler, text, out, item, nullptr, false, false, L"", L"");
            return out;
        };
    }
    return BuildNewName(oldName, Rule(), counter, expand);
}

// The counter is the start number plus the group's number: with a start of 5, files of the second
// group show 6. Before the items are grouped each file shows the start number itself.
std::wstring CBatchRename::GetPreviewName(int index) const {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return {};
    const std::wstring path = item->GetPath(), name = NameOf(path);
    const auto group = groups_.find(BaseName(name));
    const int32_t counter = startNumber + (group == groups_.end() ? 0 : group->second.number);
    return NewNameOf(name, item, counter);
}

// ---------------------------------------------------------------- the run

bool CBatchRename::ConfirmOnce(bool& asked, int32_t& dontAsk, int32_t textID) {
    // Callers start the flag as true when the setting says not to ask, so this one test covers
    // both "already answered" and "never ask".
    if (asked) return true;
    // With nobody to ask, the answer counts as OK.
    if (questions_) {
        bool ticked = dontAsk != 0;
        if (!questions_->AskOkCancel(textID, ticked)) return false;
        // The tick is taken over only together with OK, and it is never cleared here. It changes
        // the field in memory; SaveSettings is what stores it.
        if (ticked) dontAsk = 1;
    }
    asked = true;
    return true;
}

// Renames one file through a catalog request. The item is looked up afresh by its path, because by
// the second pass the file bears its temporary name and not the one it was selected under.
int32_t CBatchRename::DefaultRename(const std::wstring& folder, const std::wstring& name, const std::wstring& newName) {
    if (!manager_) return kFileOpFailed;
    const DirEntryRefCountPtr item = manager_->GetDirEntry(Combine(folder, name));
    const DirEntryRefCountPtr target = manager_->GetDirEntry(folder);
    if (item.IsNull() || target.IsNull()) return kFileOpEmptyItem;
    CFileOperationRequest request;
    request.operation = kFileOpRename;
    request.flags = kFileOpExactName | kFileOpNoConfirmFiles | kFileOpNoConfirmFolders | kFileOpNoConfirmReadOnly;
    // The run shows its own progress; a request of its own would open a window per file.
    request.progress = [](FileOperationProgress*) { return int32_t(0); };
    request.target = target;
    request.newName = newName;
    request.AddEntry(item);
    // Each companion is renamed by a request of its own, so that each failure is known.
    request.companionsGathered = true;
    // Starts as a failure, so a request that leaves the result alone is not taken for a success.
    int32_t result = kFileOpFailed;
    manager_->DoFileOperation(&request, nullptr, &result);
    return result;
}

// The one place that moves currentName on, and only after a rename that worked. Renames that go
// round it would leave RollBack looking for files under names they do not have.
int32_t CBatchRename::RenameOnDisk(Entry& entry, const std::wstring& newName) {
    const int32_t r = renamer_ ? renamer_(entry.folder, entry.currentName, newName)
                               : DefaultRename(entry.folder, entry.currentName, newName);
    if (r == 0) entry.currentName = newName;
    return r;
}

// Rewrites the list for all entries, so it has to be called after a temporary or new name changes
// and before a file takes that name.
bool CBatchRename::WriteJournal(CRenameJournal::Phase phase, const EntryArray& entries) {
    std::vector<RenameJournalEntry> lines;
    lines.reserve(entries.size());
    for (const Entry* e : entries) lines.push_back({e->folder, e->oldName, e->temporaryName, e->newName});
    journalPhase_ = phase;
    journalWritten_ = journal_.Write(phase, lines);
    return journalWritten_;
}

// Fills `entries` with what the run will rename, while `owned` keeps the objects alive at fixed
// addresses as it grows, since entries point at one another. A primary goes in even when its name
// does not change, so that its name still counts when conflicts are looked for. An early return
// leaves the disk untouched.
int32_t CBatchRename::MakeEntries(std::vector<std::unique_ptr<Entry>>& owned, EntryArray& entries) {
    bool extensionAsked = noWarnAboutExtensionChange != 0;
    const auto make = [&](const DirEntryRefCountPtr& item) {
        owned.push_back(std::make_unique<Entry>());
        Entry* e = owned.back().get();
        e->primary = e;
        e->item = item;
        const std::wstring path = item->GetPath();
        e->folder = FolderOf(path);
        e->oldName = e->currentName = NameOf(path);
        return e;
    };
    for (auto& [base, group] : groups_) {
        for (FileOperationEntry* record : group.records) {
            Entry* primary = make(record->item);
            primary->record = record;
            primary->sidecarByBaseName = manager_ && manager_->UsesRawSidecarRule(record->item->GetPath());
            primary->newName = NewNameOf(primary->oldName, record->item, startNumber + group.number);
            // Only an invalid name stops the run here. A path that is too long is left to
            // CheckNames, which sees the names after the conflict suffixes.
            if (const int32_t bad = CheckNewName(primary->folder, primary->newName); bad == kRenameInvalidName) {
                if (questions_) questions_->ShowMessage(kTextRenameInvalidName, primary->newName);
                if (questions_) questions_->FocusTemplate();
                return kRenameInvalidName;
            }
            // One OK sets the flag and covers the remaining files of the run.
            if (!extensionAsked && ExtensionChanged(primary->oldName, primary->newName) &&
                !ConfirmOnce(extensionAsked, noWarnAboutExtensionChange, kTextRenameExtensionChange)) {
                if (questions_) questions_->FocusTemplate();
                return kRenameExtensionCancelled;
            }
            entries.push_back(primary);
            Entry* tail = primary;
            for (int i = 0; i < record->companions.GetCount(); ++i) {
                Entry* companion = make(record->companions.GetAt(i));
                companion->primary = primary;
                tail->next = companion;
                tail = companion;
            }
            NameCompanions(*primary, primary->newName);
            // A companion that keeps its name, or would take its primary's own, stays out.
            for (Entry** link = &primary->next; *link;) {
                // Works on the pointer that leads to the companion, so the first one needs no
                // special case. After a drop that pointer already leads to the next companion and
                // must not be advanced. A dropped entry stays in `owned` but no longer belongs to
                // the chain.
                Entry* c = *link;
                const bool drop = c->newName == c->oldName ||
                                  (c->folder == primary->folder && win::EqualsNoCase(c->newName, primary->newName));
                if (drop) {
                    *link = c->next;
                } else {
                    entries.push_back(c);
                    link = &c->next;
                }
            }
        }
    }
    return 0;
}

// Needs the array sorted by target, since it finds a clash by comparing neighbours. Every file of
// a clash gets a suffix, the first one too: three files that would all be "Trip.jpg" become
// "Trip_1.jpg", "Trip_2.jpg" and "Trip_3.jpg". The array is not sorted again afterwards.
int32_t CBatchRename::ResolveConflicts(EntryArray& entries) {
    bool conflictAsked = resolveConflictsWithoutAsking != 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        Entry& current = *entries[i];
        const Entry& previous = *entries[i - 1];
        // A file that was selected twice is no conflict with itself.
        if (current.resolved || !SameTarget(current, previous) || SameFileEntry(current, previous)) continue;
        if (!ConfirmOnce(conflictAsked, resolveConflictsWithoutAsking, kTextRenameConflicts)) return kRenameConflictCancelled;
        // Every entry bearing the name: the two, those after, then those before.
        std::vector<Entry*> collected = {entries[i - 1], entries[i]};
        const auto add = [&](Entry* e) {
            if (std::none_of(collected.begin(), collected.end(), [&](const Entry* c) { return SameFileEntry(*c, *e); }))
                collected.push_back(e);
        };
        for (size_t j = i + 1; j < entries.size() && SameTarget(*entries[j], current); ++j) add(entries[j]);
        // The test lowers j before the body runs, so the walk begins at i - 2 and ends at 0
        // without an index below it.
        for (size_t j = i - 1; j-- > 0 && SameTarget(*entries[j], current);) add(entries[j]);
        // The suffix is as wide as the number of clashing entries: 12 of them give width 2, so
        // "_01" to "_12" sort in order.
        const int width = int(std::to_string(collected.size()).size());
        int32_t n = 1;
        for (Entry* e : collected) {
            // A clash between companions is solved by renaming the whole chain from its primary.
            // The resolved mark keeps a chain that was collected through two of its members from
            // getting a second suffix.
            Entry& primary = *e->primary;
            if (primary.resolved) continue;
            const std::wstring base = primary.newName;
            // The number runs on across the collected files, so one that met another chain's name
            // is not tried again. The suffix goes onto the name held in `base`, which keeps
            // suffixes from piling up.
            do {
                if (n == INT32_MAX) return kRenameFailed;
                NameCompanions(primary, InsertSuffix(n++, width, base));
            } while (HasNameCollision(entries, primary));
            for (Entry* c = &primary; c; c = c->next) c->resolved = 1;
        }
    }
    return 0;
}

// Runs after the conflicts are solved because a suffix or an added ".xmp" can push a name past the
// limit that the bare name kept. It also checks the companions, which MakeEntries does not.
int32_t CBatchRename::CheckNames(const EntryArray& entries) {
    for (const Entry* e : entries) {
        const int32_t bad = CheckNewName(e->folder, e->newName);
        if (bad == kRenameInvalidName) {
            if (questions_) questions_->ShowMessage(kTextRenameInvalidName, e->newName);
            if (questions_) questions_->FocusTemplate();
            return bad;
        }
        if (bad == kRenamePathTooLong) {
            if (questions_) questions_->ShowMessage(kTextRenamePathTooLong, Combine(e->folder, e->newName));
            return bad;
        }
    }
    return 0;
}

// May return with some files moved and others not; RollBack sorts that out from currentName.
// Progress is reported at primaries only, so a picture with its companions counts once.
int32_t CBatchRename::ToTemporaryNames(EntryArray& entries, ProgressCallback progress, void* context) {
    for (Entry* e : entries) {
        if (e->primary == e && progress && progress(context) == 0) return kRenameCancelled;
        // The first try uses the name already in the journal; after it come at most 100 tries with
        // fresh names. Any failure other than a taken name ends the pass at once.
        for (int attempt = 0;; ++attempt) {
            const int32_t r = RenameOnDisk(*e, e->temporaryName);
            if (r == 0) break;
            // Someone took the name meanwhile: another one, recorded before the file takes it.
            if (r != kFileOpTargetExists || attempt == kMaxAttempts) return Failed(*e);
            e->temporaryName = TemporaryName();
            if (!WriteJournal(CRenameJournal::kToTemporary, entries)) return Failed(*e);
        }
        e->renamed = 1;
    }
    return 0;
}

// Moves a primary first and its companions right after it. A primary that fails ends the pass,
// while a companion that fails is logged and noted in `companionFailed`, so the rest still get
// their turn; RenameFiles then rolls back either way.
int32_t CBatchRename::ToNewNames(EntryArray& entries, ProgressCallback progress, void* context, bool& companionFailed) {
    bool conflictAsked = resolveConflictsWithoutAsking != 0;
    for (Entry* e : entries) {
        if (e->primary != e) continue;
        if (progress && progress(context) == 0) return kRenameCancelled;
        // Kept without a suffix, so that a second try gives "a_2.jpg" and not "a_1_2.jpg".
        const std::wstring wanted = e->newName;
        // A name is free when neither the file nor any of its companions would meet a file there.
        // A file alone is not looked for: its rename never replaces, and a taken name says so.
        bool refused = false;
        const auto taken = [&] {
            if (refused) return true;
            for (const Entry* c = e->next ? e : nullptr; c; c = c->next)
                if (Exists(c->folder, c->newName)) return true;
            return false;
        };
        int32_t n = 0;
        for (int attempt = 0;; ++attempt) {
            if (taken()) {
                // Cleared before the search below; otherwise taken() would answer yes for each
                // suffix without looking at the disk.
                refused = false;
                // An OK given in ResolveConflicts without the tick does not carry over to this
                // pass, so the question can come once more.
                if (n == 0 && !ConfirmOnce(conflictAsked, resolveConflictsWithoutAsking, kTextRenameConflicts))
                    return kRenameConflictCancelled;
                // The primary is looked for explicitly because taken() skips a file without
                // companions. If "Trip.jpg" was refused and "Trip_1.jpg" exists, the loop stops at
                // "Trip_2.jpg".
                do {
                    NameCompanions(*e, InsertNumberSuffix(wanted, ++n));
                } while ((Exists(e->folder, e->newName) || taken()) && n < kMaxSuffix);
                if (n >= kMaxSuffix) return Failed(*e);
                // The suffix made the names longer than those CheckNames saw, so the path length
                // is checked again.
                for (const Entry* c = e; c; c = c->next)
                    if (CheckNewName(c->folder, c->newName) == kRenamePathTooLong) {
                        if (questions_) questions_->ShowMessage(kTextRenamePathTooLong, Combine(c->folder, c->newName));
                        return kRenamePathTooLong;
                    }
                // The journal names the file where it is going.
                if (!WriteJournal(CRenameJournal::kToNew, entries)) return Failed(*e);
            }
            if (beforeFinalRename_) beforeFinalRename_(Combine(e->folder, e->newName));
            const int32_t r = RenameOnDisk(*e, e->newName);
            if (r == 0) break;
            // Taken, maybe between the look and the rename: the next suffix, never the other file's place.
            if (r != kFileOpTargetExists || attempt == kMaxAttempts) return Failed(*e);
            // Sends the next round to a new suffix even for a file alone, for which taken() does
            // not look at the disk.
            refused = true;
        }
        for (Entry* c = e->next; c; c = c->next) {
            if (RenameOnDisk(*c, c->newName) == 0) continue;
            Failed(*c);
            companionFailed = true;
        }
    }
    return 0;
}

// Logs under the old name, the one the user knows, and hands back the error code so that callers
// can return it directly.
int32_t CBatchRename::Failed(const Entry& entry) {
    log_.push_back(entry.oldName + L" : " + Text(kTextRenameFileFailed, L"The file could not be renamed."));
    return kRenameFailed;
}

// Undoes a run from wherever it stopped, judging each file by currentName. Suppose two files
// swapped "a" and "b": neither can go straight back while the other holds its old name, so both
// step aside to temporary names before either takes its old one.
void CBatchRename::RollBack(EntryArray& entries) {
    // Files at their new names go back to temporary ones first, so that a name one file gives up
    // may be another's old one.
    for (Entry* e : entries) {
        if (e->currentName == e->oldName || e->currentName == e->temporaryName) continue;
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            const int32_t r = RenameOnDisk(*e, e->temporaryName);
            if (r != kFileOpTargetExists) break;
            e->temporaryName = TemporaryName();
            // Still the second phase, because in this loop files go from their new names to
            // temporary ones. If the fresh name cannot be recorded, the file is not moved to it.
            if (!WriteJournal(CRenameJournal::kToNew, entries)) break;
        }
    }
    // The next loop moves files from temporary to old names, which is the pair of names the first
    // phase stands for.
    WriteJournal(CRenameJournal::kToTemporary, entries);
    for (Entry* e : entries)
        if (e->currentName == e->temporaryName && !e->temporaryName.empty()) RenameOnDisk(*e, e->oldName);
    // Failures above are not acted on where they happen; a file that is still not at its old name
    // is caught here, whatever the cause. A single one makes RenameFiles keep the journal.
    for (Entry* e : entries) {
        if (e->currentName == e->oldName) continue;
        leftOvers_.push_back({e->folder, e->oldName, e->currentName});
        log_.push_back(e->oldName + L" : " + Text(kTextRenameNotRestored, L"The file could not get its old name back.") +
                       L" " + e->currentName);
    }
}

int32_t CBatchRename::RenameFiles(void* /*owner*/, ProgressCallback progress, void* context) {
    runError_ = 0;
    leftOvers_.clear();
    renamedPaths_.clear();
    log_.clear();
    if (renamedItems_) *renamedItems_ = CDirRefTable();
    // The questions and the progress callback belong to the thread of the wizard that made the
    // operation; a run from any other thread touches nothing.
    if (std::this_thread::get_id() != thread_) {
        runError_ = kRenameFailed;
        return 0;
    }
    std::vector<std::unique_ptr<Entry>> owned;
    EntryArray entries;
    int32_t error = MakeEntries(owned, entries);
    if (!error) {
        std::vector<std::pair<std::wstring, Entry*>> keyed;
        keyed.reserve(entries.size());
        // The null character cannot occur in a path, so it parts folder and name without doubt:
        // "/a" with "bc" never looks like "/ab" with "c". Building the key once saves folding the
        // name again in each comparison.
        for (Entry* e : entries) keyed.emplace_back(e->folder + L'\0' + win::FoldCase(e->newName), e);
        // Stable, so files that would share a name get their suffixes in group order and then in
        // selection order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].second;
        error = ResolveConflicts(entries);
    }
    if (!error) error = CheckNames(entries);
    // Ends before a journal is made; it also guarantees that entries.front() below has an element.
    if (!error && entries.empty()) return 0;
    if (!error) {
        // The names are drawn for all files up front because the journal must list them before the
        // first file moves.
        for (Entry* e : entries) e->temporaryName = TemporaryName();
        const std::filesystem::path folder = journalFolder_.empty() ? CRenameJournal::DefaultFolder() : journalFolder_;
        // Without a journal a crash could leave files under temporary names nobody knows.
        if (!journal_.Begin(folder) || !WriteJournal(CRenameJournal::kToTemporary, entries)) {
            log_.push_back(Text(kTextRenameNoJournal, L"The rename journal could not be written; nothing was renamed."));
            error = kRenameFailed;
        }
    }
    // Parts refusals, where no file has moved and there is nothing to roll back, from failures of
    // the run itself.
    const bool started = !error;
    bool companionFailed = false;
    if (!error) error = ToTemporaryNames(entries, progress, context);
    // Has to stand between the passes: until the last file has left its old name the first phase
    // is the true one, and no file may take its new name before the second is recorded.
    if (!error && !WriteJournal(CRenameJournal::kToNew, entries)) error = Failed(*entries.front());
    if (!error) error = ToNewNames(entries, progress, context, companionFailed);
    // An error that ended a pass wins over a failed companion, but a failed companion alone is
    // enough to roll the whole run back.
    runError_ = error ? error : companionFailed ? int32_t(kRenameFailed) : 0;
    if (!started) return 0;
    if (runError_) {
        RollBack(entries);
    } else {
        for (const Entry* e : entries) {
            // newName already holds any suffix added during the second pass, so this is where the
            // file really is.
            const std::wstring path = Combine(e->folder, e->newName);
            renamedPaths_.emplace_back(Combine(e->folder, e->oldName), path);
            if (!renamedItems_) continue;
            DirEntryRefCountPtr item = manager_ ? manager_->GetDirEntry(path) : e->item;
            if (!item.IsNull()) renamedItems_->Add(item);
        }
    }
    // Holds after a success and after a complete rollback alike; in both cases no file is left
    // under a temporary name.
    if (leftOvers_.empty()) {
        journal_.Remove();
    } else {
        journal_.Keep();
        if (questions_) {
            std::wstring names;
            for (const RenameLeftOver& left : leftOvers_)
                names += L"\n" + Combine(left.folder, left.wantedName) + L" \u2192 " + left.currentName;
            questions_->ShowMessage(kTextRenameNotRestored, names);
        }
    }
    return 0;
}
