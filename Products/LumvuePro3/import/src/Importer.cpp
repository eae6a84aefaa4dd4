/*
 * Carries out one import: each checked item of the session's list is copied to the destination,
 * then optionally backed up, deleted at the source, catalogued, rotated and dated. Run prepares
 * the folders and the byte total, records the checked items in m_files and hands them to
 * ImportFile one by one. The session supplies the settings and takes progress, errors and
 * cancellation, which is polled between steps. m_current, m_wanted and m_newNames carry the
 * current position, the name before numbering and the names already given, so the naming methods
 * depend on ImportFile having set them up in order.
 */
#include "Import/Importer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "Browser/ExclusionController.h"
#include "Browser/IBrowser.h"
#include "Browser/OrganiseRules.h"
#include "Browser/Rotate.h"
#include "Browser/WorkerRules.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/ItemNames.h"
#include "Data/ItemQueries.h"
#include "Data/MetadataValue.h"
#include "Data/WiaController.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Import/AcquireNaming.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "Import/ImportSubfolders.h"
#include "Import/ReadBack.h"
#include "ImportPathNames.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

namespace {

using importpath::ExtensionAt;
using importpath::FolderOf;
using importpath::NameOf;

constexpr int kCameraSource = CImportFileListModel::kCameraSource;
// A name another program takes between our look and our copy moves the copy on to the next
// number; a folder where that keeps happening is given up after so many.
constexpr int kCopyAttempts = 100;
// How often a paused run looks at the cancel flag, in milliseconds.
constexpr uint32_t kGatePoll = 200;

std::string U8(const std::wstring& path) { return win::WideToUtf8(path); }

// The path without the extension of its file name: the key a RAW and its JPEG share.
std::wstring StemOf(const std::wstring& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    // Searching only the name keeps a dot in a folder out of it: "/a.b/IMG.CR2" gives "/a.b/IMG".
    const size_t nameAt = path.rfind(L'/') + 1;
    const size_t dot = ExtensionAt(std::wstring_view(path).substr(nameAt));
    return dot == std::wstring::npos ? path : path.substr(0, nameAt + dot);
}

bool Exists(const std::wstring& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    return ::lstat(U8(path).c_str(), &st) == 0;
}

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(U8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The second IsFolder check makes the result depend on what is on disk, whatever the creation call
// reported.
bool MakeFolder(const std::wstring& path) { return IsFolder(path) || (CreateDirectoryChain(path.c_str()) && IsFolder(path)); }

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

const wchar_t* Fallback(unsigned id) {
    switch (id) {
    case kImportNothingText: return L"There is nothing to import: no marked file holds any data.";
    case kImportDeleteFailedText: return L"The original %s was kept.";
    case kImportDestinationText: return L"The destination folder cannot be created, or its path is too long.";
    case kImportFileFailedText: return L"%s could not be imported.";
    case kImportBackupText: return L"The backup folder cannot be created, or its path is too long.";
    default: return L"";
    }
}

uint64_t FileSizeOf(const std::wstring& path) {
    struct stat st {};
    // A file that cannot be read gets a size no real file has, so it cannot match the size
    // DeleteOriginal compares it with.
    return ::stat(U8(path).c_str(), &st) == 0 ? uint64_t(st.st_size) : UINT64_MAX;
}

// The backup copy's progress against the bytes done before it.
struct BackupProgress {
    CImporter* importer;
    CImportSession* session;
    // The session's byte count when the backup starts; the bytes of the running copy are added to
    // it.
    uint64_t base;
    int index;
    // The backup path before any number was added, from which a later search for a free name
    // starts again.
    std::wstring wanted;
};

}  // namespace

bool CImporter::ReadsBackEqual(const std::wstring& a, const std::wstring& b, CImportSession& session) {
    // The callback lets a cancel reach the comparison of two large files while it is running.
    return FilesReadBackEqual(a, b, [&session] { return session.IsCancelled() != 0; });
}

CImporter::CImporter(CImportSession* session) : m_session(session) {
    // The gate starts free: Pause takes it.
    m_gate.Release();
}

CImporter::~CImporter() { m_gate.Close(); }

void CImporter::Pause() {
    bool expected = false;
    // Only the call that flips m_paused takes the gate. A second Pause would otherwise wait for a
    // gate that is already held.
    if (m_paused.compare_exchange_strong(expected, true)) m_gate.Wait();
}

void CImporter::Resume() {
    bool expected = true;
    // The gate is given back only if a Pause took it, so a stray Resume cannot release it twice.
    if (m_paused.compare_exchange_strong(expected, false)) m_gate.Release();
}

bool CImporter::Cancelled() { return m_session->IsCancelled() != 0; }

std::wstring ImportErrorText(unsigned id, const std::wstring& path) {
    std::wstring message = Text(id, Fallback(id));
    // Only the first "%s" is replaced, and the path goes in as plain text, so a percent sign in a
    // file name does no harm.
    if (const size_t at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, path);
    return message;
}

void CImporter::AddError(unsigned text, const std::wstring& path) {
    m_session->AddError(ImportErrorText(text, path).c_str());
}

// ---- the run ----

void CImporter::Run() {
    // A list of another type leaves m_list null. The total then stays 0 and the run ends below,
    // before m_list is used without a check.
    m_list = dynamic_cast<CImportFileListModel*>(m_session->GetFileListController());
    m_camera = m_session->GetSourceKind() == kCameraSource;
    if (m_list) m_list->StopThumbnails(kThumbnailStopWait);
    if (!MakeFolder(m_session->GetDestinationFolder())) {
        AddError(kImportDestinationText);
        m_session->SetFinished();
        return;
    }
    std::wstring backupFolder;
    const bool backup = m_session->GetBackupFolder(backupFolder) != 0;
    if (backup) {
        if (!MakeFolder(backupFolder)) {
            AddError(kImportBackupText);
            m_session->SetFinished();
            return;
        }
        ExcludeBackupFolder(backupFolder.c_str());
    }
    uint64_t total = 0;
    SumCheckedSizes(&total);
    // With a backup every byte is written twice, so files of 10 MB in all count as 20 MB of
    // progress.
    if (backup) total *= 2;
    // Zero means that nothing is checked, that the checked files are all empty, or that there is
    // no list.
    if (total == 0) {
        m_session->Cancel();
        AddError(kImportNothingText);
        m_session->SetFinished();
        return;
    }
    m_session->SetProgress(0, total);

    // The source paths are noted before the first copy because a camera import later replaces list
    // items by their copies, and naming, messages and comparison still need the original path.
    m_files.clear();
    for (int i = 0; i < m_list->GetItemCount(1); ++i) {
        if (!m_list->IsItemChecked(i)) continue;
        CImportFile file;
        file.sourcePath = m_list->GetItemPath(i);
        file.isRaw = m_list->IsItemRaw(i) ? 1 : 0;
        file.index = i;
        if (InCompanionFolder(i)) file.companionSubfolder = m_session->GetCompanionSubfolder();
        m_files.push_back(std::move(file));
    }

    uint64_t done = 0;
    for (size_t k = 0; k < m_files.size(); ++k) {
        if (Cancelled()) break;
        // A paused run waits here, holding no lock; a cancel while paused ends it without a resume.
        bool passed = false;
        while (!passed && !Cancelled()) passed = m_gate.WaitFor(kGatePoll) != 0;
        // The gate is handed back at once, so the run never holds it while copying. A Pause during
        // a file therefore succeeds straight away and takes effect before the next file.
        if (passed) m_gate.Release();
        if (Cancelled()) break;
        ImportFile(k, done, total, backup);
    }
    m_session->SetFinished();
}

// Mode 1 picks the item that is the JPEG of a pair, mode 2 the one that is the RAW. Items without
// a partner stay in the main folder.
bool CImporter::InCompanionFolder(int index) {
    switch (m_session->GetCompanionMode()) {
    case 1: return m_session->FindPairByJpeg(index, nullptr) != 0;
    case 2: return m_session->FindPairByRaw(index, nullptr) != 0;
    default: return false;
    }
}

// The order of the steps matters. The original is compared with its copy before metadata,
// cataloguing or rotation can change the copy, and it is deleted only after the backup succeeded.
// Each early return leaves the remaining steps undone for this file, while Run goes on with the
// next unless the import was cancelled.
void CImporter::ImportFile(size_t position, uint64_t& done, uint64_t total, bool backup) {
    m_current = int(position);
    const int index = m_files[position].index;
    m_session->SetCurrentItem(index);
    m_session->NotifyCurrentItem(index);
    // Read now, because for a camera the item at this index is the copy later on.
    const uint64_t size = m_list->GetItemFileSize(index);
    // The camera's item, which the copy's item replaces in the list.
    const DirEntryRefCountPtr source = m_list->GetItem(index);
    // A file that is given up still counts in full, twice with a backup, so that the progress can
    // reach the total.
    const auto count = [&] {
        done += backup ? 2 * size : size;
        m_session->SetProgress(done, total);
    };
    std::wstring dest;
    int duplicate = 0;
    // For a camera the last argument asks for the item's own name first; the template is applied
    // once the copy exists.
    if (!BuildDestinationPath(index, dest, &duplicate, false, m_camera)) {
        count();
        return;
    }
    if (Cancelled()) return;
    if (m_hook) m_hook(Step::kNameChosen, index, dest);
    if (!CopyToDestination(index, dest)) {
        // A cancelled copy also reports failure, but it is no error worth telling the user.
        if (!Cancelled()) AddError(kImportFileFailedText, m_files[position].sourcePath);
        count();
        return;
    }
    if (Cancelled()) return;
    done += size;
    CDataManager* manager = m_session->GetDataManager();
    DirEntryRefCountPtr item = manager->GetDirEntry(dest);
    if (item.IsNull()) {
        AddError(kImportFileFailedText, m_files[position].sourcePath);
        return;
    }
    if (m_camera) {
        // From here on the list answers for the local copy, so the rename template is applied to
        // that instead of the device's item.
        m_list->SetItem(index, item);
        // A rename that fails is not fatal: the copy keeps its first name and the import goes on
        // with it.
        std::wstring renameTemplate;
        if (m_session->GetRenameTemplate(renameTemplate) && RenameCameraCopy(index, dest))
            item = manager->GetDirEntry(dest);
    }
    if (m_hook) m_hook(Step::kCopied, index, dest);
    if (backup) {
        // A failed backup ends the work on this file before DeleteOriginal, so the original stays
        // where it is.
        if (!CopyToBackup(index, item)) return;
        done += size;
        m_session->SetProgress(done, total);
    }
    if (Cancelled()) return;
    if (m_session->GetDeleteAfterImport()) DeleteOriginal(index, source, dest, size);
    if (Cancelled()) return;
    CImportFileMetadata* metadata = m_list->GetItemMetadata(index);
    if (metadata) metadata->ApplyValues(item);
    Catalogue(item);
    if (m_hook) m_hook(Step::kCatalogued, index, dest);
    if (Cancelled()) return;
    if (!itemquery::IsRaw(*item.GetPointer()) && m_session->GetAutoRotate()) {
        AutoRotate(item);
        if (Cancelled()) return;
    }
    if (metadata) {
        metadata->ApplyCategories(item);
        if (Cancelled()) return;
    }
    SetCatalogDate(item);
    m_session->AddImportedItem(item);
    if (!InCompanionFolder(index)) m_session->AddDestinationFolderOf(item);
    m_session->SetProgress(done, total);
    // The name is recorded under the source's stem only after every step passed. If
    // /card/IMG_1.CR2 ended up as Trip.CR2, a later /card/IMG_1.JPG finds "Trip" here and becomes
    // Trip.JPG.
    m_newNames[StemOf(m_files[position].sourcePath)] = importpath::BaseNameOf(dest);
}

// ---- destinations ----

std::wstring CImporter::SubfolderName(int index) {
    std::wstring subfolderTemplate;
    int isDate = 0;
    // An empty result is not a failure: BuildDestinationFolder then uses the chosen folder itself.
    if (!m_session->GetUseSubfolder() || !m_session->GetSubfolder(subfolderTemplate, &isDate)) return {};
    const int mode = m_session->GetSubfolderMode();
    if (isDate) {
        SYSTEMTIME when{};
        // Modes 1 and 2 use the day of the import, mode 3 the day of the individual file, so one
        // run in mode 3 can fill several folders.
        if (mode == 1 || mode == 2) {
            GetLocalTime(&when);
        } else if (mode == 3) {
            // The file's own day: a camera item's date taken, a file's creation time, both local.
            FILETIME time{};
            if (m_list->GetItemCreationTime(index, &time)) FileTimeToSystemTime(&time, &when);
        }
        // The dialog keeps "\" between the folders; here they are nested folders.
        std::wstring name = importsub::SubfolderPath(importsub::FormatSubfolderDate(subfolderTemplate, when));
        if (name.size() > kMaxFilePath) name.resize(kMaxFilePath);
        return name;
    }
    if (mode == CImportSession::kSubfolderFixed) return importsub::SubfolderPath(subfolderTemplate);
    if (mode != CImportSession::kSubfolderSourcePath) return {};
    // The source file's folder below the source's root (a drive's mount point, a chosen folder
    // itself): a card's DCIM/100PHOTO.
    const std::wstring folder = FolderOf(m_list->GetItemPath(index));
    std::wstring relative;
    if (m_camera) {
        relative = folder;
    } else {
        const std::wstring root = m_list->GetSourceRoot();
        // A file directly in the root has no folder below it and gets no subfolder. With the root
        // /media/card, the file /media/card/DCIM/100PHOTO/a.jpg gives DCIM/100PHOTO.
        if (root.empty() || folder.size() <= root.size() || folder.compare(0, root.size(), root) != 0) return {};
        // The character after the root must be a slash, or /media/card2 would pass as lying below
        // /media/card. This expects the root without a trailing slash, except for "/" itself.
        if (root != L"/" && folder[root.size()] != L'/') return {};
        relative = folder.substr(root == L"/" ? 0 : root.size());
    }
    while (!relative.empty() && relative.front() == L'/') relative.erase(0, 1);
    for (size_t at = 0; at <= relative.size();) {
        const size_t end = std::min(relative.find(L'/', at), relative.size());
        const std::wstring part = relative.substr(at, end - at);
        // A "." or ".." part could lead out of the destination, so such a path is dropped and the
        // file goes into the destination folder itself.
        if (part == L"." || part == L"..") return {};
        at = end + 1;
    }
    return relative;
}

std::wstring CImporter::BuildDestinationFolder(int index, bool backup) {
    std::wstring folder;
    if (backup) {
        if (!m_session->GetBackupFolder(folder)) return {};
    } else {
        folder = m_session->GetDestinationFolder();
    }
    const std::wstring name = SubfolderName(index);
    // The folder is created here, before a file name is chosen. A failure cancels the whole run,
    // not just this file, and the empty result tells BuildDestinationPath to stop without a second
    // message.
    if (!AppendPathPart(folder, name, false) || !MakeFolder(folder)) {
        m_session->Cancel();
        AddError(backup ? kImportBackupText : kImportDestinationText);
        return {};
    }
    return folder;
}

// Adds a file name or nested folders to buffer and returns false if the result would be too long
// or leave the folder. The new path is built aside, so a refused part is never half added; only
// trailing slashes may already be gone from buffer.
bool CImporter::AppendPathPart(std::wstring& buffer, const std::wstring& part, bool isFile) {
    if (buffer.size() >= kMaxFilePath) return false;
    while (buffer.size() > 1 && buffer.back() == L'/') buffer.pop_back();
    const size_t limit = isFile ? kMaxFilePath : kMaxFolderPath;
    // Nothing to add is fine as long as the folder itself is within the limit.
    if (part.empty()) return buffer.size() < limit;
    // The 1 is the slash between the two: 10 characters plus a part of 5 count as 16, which must
    // stay below the limit.
    if (part.size() + buffer.size() + 1 >= limit) return false;
    // Date patterns nest through "/"; every part stays a name inside the folder before it.
    std::wstring appended = buffer;
    for (size_t at = 0; at <= part.size();) {
        const size_t end = std::min(part.find(L'/', at), part.size());
        const std::wstring piece = part.substr(at, end - at);
        at = end + 1;
        // Empty pieces are skipped, so "2024//05" makes two folders, not a nameless one between
        // them.
        if (piece.empty()) continue;
        // The path limit counts wide characters, but the file system limits each name in bytes:
        // 100 characters of three UTF-8 bytes each make 300, over a NAME_MAX of 255.
        if (piece == L"." || piece == L".." || U8(piece).size() > NAME_MAX) return false;
        if (appended.empty() || appended.back() != L'/') appended += L'/';
        appended += piece;
    }
    buffer = std::move(appended);
    return true;
}

// Works on the item at m_current, so that must be set first. An empty companion name leaves the
// folder as it is; otherwise the companion folder goes below the subfolder, and a failure cancels
// the run.
bool CImporter::PlaceInCompanionFolder(std::wstring& folder, bool backup) {
    const std::wstring& companion = m_files.empty() ? std::wstring() : m_files[size_t(m_current)].companionSubfolder;
    if (companion.empty()) return true;
    if (AppendPathPart(folder, companion, false) && MakeFolder(folder)) return true;
    m_session->Cancel();
    AddError(backup ? kImportBackupText : kImportDestinationText);
    return false;
}

// Picks folder, then base name, then a free number, and creates the folders on the way. The file
// itself is not created, so the name can still be taken before the copy; the callers handle that
// by asking NextFreeName again.
bool CImporter::BuildDestinationPath(int index, std::wstring& path, int* duplicate, bool backup,
                                     bool originalNameFirst) {
    std::wstring folder = BuildDestinationFolder(index, backup);
    // The reason has already been reported where the folder failed.
    if (folder.empty()) return false;
    // A camera's item is the copy by now (its rename comes here): the key and the messages keep
    // the source's path.
    const bool atCurrent = size_t(m_current) < m_files.size() && m_files[size_t(m_current)].index == index;
    const std::wstring sourcePath = atCurrent ? m_files[size_t(m_current)].sourcePath : m_list->GetItemPath(index);
    const std::wstring name = m_list->GetItemFileName(index);
    const size_t dot = ExtensionAt(name);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    // Without an extension dot is npos, and substr then takes the whole name.
    std::wstring renameTemplate, base = name.substr(0, dot);
    if (m_session->GetRenameTemplate(renameTemplate)) {
        // A RAW and its JPEG share the name (and number) the first of them took; the camera's
        // first copy takes its own name, which the template replaces afterwards.
        const std::wstring key = StemOf(sourcePath);
        // Setting the iterator to the end skips the look-up, so a camera's first copy does not
        // borrow its partner's name yet.
        const auto known = originalNameFirst ? m_newNames.end() : m_newNames.find(key);
        if (known != m_newNames.end()) {
            base = known->second;
            ++m_reusedNames;
        } else {
            const int number = m_session->GetImportedCount() - m_reusedNames + 1;
            const bool named =
                m_list->ApplyRenameTemplate(index, originalNameFirst ? L"*" : renameTemplate, number, base) != 0;
            // A template that yields nothing falls back to the position in the run: the third
            // file, with m_current at 2, becomes "(3)".
            if (named && base.empty()) base = L"(" + std::to_wstring(m_current + 1) + L")";
            // If the template fails or leaves a single blank, the current date and time become the
            // name, with "-" for each character a file name may not hold.
            if (!named || base == L" ") {
                SYSTEMTIME now{};
                GetLocalTime(&now);
                base = FormatDateTime(now, TRUE, TRUE);
                for (wchar_t& c : base)
                    if (!IsValidNameChar(c)) c = L'-';
            }
        }
    }
    if (!PlaceInCompanionFolder(folder, backup)) return false;
    path = folder;
    const bool placed = !base.empty() && AppendPathPart(path, base + extension, true);
    // Remembered before a number is added, so that later attempts number this name and not one
    // that already carries a number.
    if (placed) m_wanted = path;
    if (!placed || !ResolveNameClash(index, path, duplicate)) {
        AddError(kImportFileFailedText, sourcePath);
        return false;
    }
    return true;
}

// Leaves a free path alone and otherwise tries numbers from 2 upwards: if the plain name and
// number 2 are taken, the file gets 3. The search ends at the first free name, or with false once
// a candidate is too long.
bool CImporter::ResolveNameClash(int, std::wstring& path, int* duplicate) {
    if (duplicate) *duplicate = 0;
    if (!Exists(path)) return true;
    const std::wstring base = StemOf(path), extension = path.substr(base.size());
    const std::wstring format = AlternateNameFormat();
    for (int counter = 2;; ++counter) {
        std::wstring candidate = FormatAlternateName(format, base, counter, extension);
        while (candidate.size() > 1 && candidate.back() == L'/') candidate.pop_back();
        if (candidate.size() >= kMaxFilePath || U8(NameOf(candidate)).size() > NAME_MAX) return false;
        if (!Exists(candidate)) {
            path = std::move(candidate);
            return true;
        }
    }
}

// ---- copies ----

bool CImporter::NextFreeName(int index, const std::wstring& wanted, std::wstring& path) {
    // The numbers go on from the name the template gave, not from the taken number's.
    int duplicate = 0;
    path = wanted;
    return ResolveNameClash(index, path, &duplicate);
}

bool CImporter::CopyToDestination(int index, std::wstring& dest) {
    // Kept in a local because each BuildDestinationPath call sets m_wanted anew.
    const std::wstring wanted = m_wanted;
    const CImportFileListModel::FreeNameFinder freeName = [&](std::wstring& path) {
        return NextFreeName(index, wanted, path);
    };
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (m_list->TransferItem(index, dest, freeName)) return true;
        // A copy refused because the name was taken after the look moves on; any other failure
        // is the copy's.
        if (Cancelled() || !Exists(dest) || !NextFreeName(index, wanted, dest)) return false;
    }
    return false;
}

// Gives a camera's copy the name from the template. On success dest becomes the new path; on false
// dest still names the existing file, so the caller can go on with it.
bool CImporter::RenameCameraCopy(int index, std::wstring& dest) {
    std::wstring renamed;
    int duplicate = 0;
    if (!BuildDestinationPath(index, renamed, &duplicate, false, false)) return false;
    const std::wstring wanted = m_wanted;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        // The rename refuses to replace an existing file, so a name taken since the check shows up
        // as EEXIST and the next number is tried. Any other error ends the attempts.
        const int error = win::RenameNoReplace(win::PathOfWide(dest), win::PathOfWide(renamed));
        if (error == 0) {
            dest = renamed;
            return true;
        }
        if (error != EEXIST || !NextFreeName(index, wanted, renamed)) return false;
    }
    return false;
}

// Called back by the file operation during a backup copy, with a BackupProgress as its context.
// Kind 0 reports bytes, kind 1 a target name that is already taken; the answer 2 carries on, while
// a cancel answers 0.
int32_t CImporter::OnCopyProgress(FileOperationProgress* record) {
    auto* progress = static_cast<BackupProgress*>(record->context);
    switch (record->kind) {
    case 0: {
        uint64_t total = 0;
        progress->session->GetProgress(&total);
        // The operation counts from zero for each copy: with a base of 300 bytes and 50
        // transferred, 350 are shown.
        progress->session->SetProgress(progress->base + record->transferred, total);
        return progress->session->IsCancelled() ? 0 : 2;
    }
    case 1: {
        // Taken since the name was chosen: the next free one, never over the file.
        if (!record->targetName) return 2;
        std::wstring path;
        // No free name within the length limits is left, so the copy cannot go on.
        if (!progress->importer->NextFreeName(progress->index, progress->wanted, path)) return -1;
        *record->targetName = NameOf(path);
        return 2;
    }
    default: return 0;
    }
}

bool CImporter::CopyToBackup(int index, DirEntryRefCountPtr item) {
    std::wstring backupPath;
    int duplicate = 0;
    if (!BuildDestinationPath(index, backupPath, &duplicate, true, false)) return false;
    CDataManager* manager = m_session->GetDataManager();
    BackupProgress progress{this, m_session, m_session->GetProgress(nullptr), index, m_wanted};
    // Starting at -1 makes a break before the first operation, such as for a missing folder entry,
    // count as a failure below.
    int32_t result = -1;
    std::wstring written = backupPath;
    for (int attempt = 0; attempt < kCopyAttempts && result != 0; ++attempt) {
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        request.manager = manager;
        request.owner = m_session->GetFrame() ? m_session->GetFrame()->GetFrameWnd() : nullptr;
        request.target = manager->GetDirEntry(FolderOf(backupPath));
        if (request.target.IsNull() || item.IsNull()) break;
        request.AddEntry(item);
        request.newName = NameOf(backupPath);
        request.progress = OnCopyProgress;
        request.progressContext = &progress;
        manager->DoFileOperation(&request, nullptr, &result);
        if (result == 0) {
            // OnCopyProgress may have changed the name during the copy, so the path the operation
            // reports is the one to make read-only.
            if (!request.createdPaths.empty()) written = request.createdPaths.front();
            break;
        }
        // Another attempt makes sense only if the name turned out to be taken; any other failure
        // would just repeat.
        if (Cancelled() || !Exists(backupPath) || !NextFreeName(index, progress.wanted, backupPath)) break;
        written = backupPath;
    }
    if (result != 0) {
        AddError(kImportFileFailedText, backupPath);
        return false;
    }
    // The backup is read-only: its write bits go, nothing else changes.
    struct stat st {};
    // A file with mode 0644 becomes 0444. If this step fails, the backup still counts as made.
    if (::stat(U8(written).c_str(), &st) == 0) ::chmod(U8(written).c_str(), st.st_mode & 07777 & ~mode_t(0222));
    return true;
}

// ---- after the copy ----

void CImporter::DeleteOriginal(int index, const DirEntryRefCountPtr& source, const std::wstring& copy, uint64_t size) {
    // The original goes only when its copy reads back equal: a device's copy by its reported
    // size, a file's by its bytes.
    const bool verified = m_camera ? size != 0 && FileSizeOf(copy) == size
                                   : ReadsBackEqual(m_files[size_t(m_current)].sourcePath, copy, *m_session);
    // An unequal copy, a cancel and a failed deletion all leave this false and end in the same
    // message that the original was kept.
    bool deleted = false;
    if (verified && !Cancelled()) {
        // For a camera the list already holds the copy at this index, so the entry saved before
        // the copy is deleted on the device; going through the list would address the wrong file.
        if (m_camera) deleted = CWIAController::GetInstance(m_session->GetDataManager())->DeleteItem(source);
        else deleted = m_list->DeleteItems({index}) != 0;
    }
    if (!deleted) AddError(kImportDeleteFailedText, m_files[size_t(m_current)].sourcePath);
}

// Scans a table holding just this one item into the catalogue. Without a scanner nothing happens,
// and without options the scan keeps its default thumbnail settings.
void CImporter::Catalogue(const DirEntryRefCountPtr& item) {
    CBrowseAndScanManager* scanner = m_session->GetBrowseAndScanManager();
    if (!scanner || item.IsNull()) return;
    CScanParam param;
    if (COptions* options = m_session->GetOptions()) {
        if (auto fileList = options->GetFileListOptions(); !!fileList)
            param.useEmbeddedThumbnails = fileList.Lock()->m_useEmbeddedThumbnails;
        SetScanThumbnailSizes(*options, param);
    }
    param.thumbnailsForFolders = 1;
    param.importExifMetadata = 1;
    param.imageCache = m_session->GetImageCache();
    CDirRefTable table;
    table.Add(item);
    scanner->ScanNow(&param, nullptr, &table, false, {});
}

// Returns the turn in degrees, 0 for "turn by the stored orientation", or -1 to leave the file
// alone. With the setting off, orientation 6 gives 90, 8 gives 270 and anything else -1; with it
// on, every value but 1 gives 0.
int CImporter::RotationAngle(const std::wstring& orientation, int exifRotateSetting) {
    const std::optional<int> value = ParseOrientation(orientation);
    if (!value) return -1;
    // With the decoder's own turning on, pictures show upright already: any turned one is
    // turned upright by its orientation (angle 0).
    if (exifRotateSetting) return *value == 1 ? -1 : 0;
    return *value == 6 ? 90 : *value == 8 ? 270 : -1;
}

void CImporter::AutoRotate(DirEntryRefCountPtr item) { AutoRotate(std::move(item), GetExifRotateSetting()); }

void CImporter::AutoRotate(DirEntryRefCountPtr item, int exifRotateSetting) {
    if (item.IsNull()) return;
    const std::optional<int> orientation = itemquery::Orientation(*item.GetPointer(), 0, true);
    // A picture that carries no orientation is left untouched.
    if (!orientation) return;
    const int angle = RotationAngle(std::to_wstring(*orientation), exifRotateSetting);
    // 0 is a valid request here; only -1 means that there is nothing to do.
    if (angle >= 0) CRotate::RotateFile(item, unsigned(angle), 0, 1, nullptr, nullptr, 1, 0);
}

void CImporter::SetCatalogDate(const DirEntryRefCountPtr& item) {
    FILETIME date{};
    switch (m_session->GetDateMode()) {
    case 0:
        // The date taken, else the modified time, in local time.
        date = U64ToFileTime(itemquery::DateTaken(*item.GetPointer()));
        break;
    case 1: {
        // The modified time is in UTC while the catalogue date is local, so it is converted; the
        // fixed date below is taken as it stands.
        const FILETIME utc = win::FileTimeFromUnixSeconds(item->GetModifiedTime());
        FileTimeToLocalFileTime(&utc, &date);
        break;
    }
    case 2: {
        const SYSTEMTIME fixed = m_session->GetFixedDate();
        SystemTimeToFileTime(&fixed, &date);
        break;
    }
    // Any other mode leaves the item's catalogue date as it is.
    default: return;
    }
    // The fixed date is the user's: it goes into the file as well when the file is written back.
    item->SetCatalogDate(date, 1, m_session->GetDateMode() != 2);
}

void CImporter::SumCheckedSizes(uint64_t* total) {
    *total = 0;
    // The total is already 0 here, which Run treats as nothing to import.
    if (!m_list) return;
    m_list->SetIndexFromFullList(0);
    for (int i = 0; i < m_list->GetItemCount(1); ++i)
        if (m_list->IsItemChecked(i)) *total += m_list->GetItemFileSize(i);
}

void CImporter::ExcludeBackupFolder(const wchar_t* folder) {
    CDataManager* manager = m_session->GetDataManager();
    if (!manager || !folder) return;
    const DirEntryRefCountPtr item = manager->GetDirEntry(folder);
    // Without a catalogue entry for the folder there is nothing to exclude, and the import goes
    // on.
    if (item.IsNull()) return;
    // The import's own thread: the exclusion's work without the frame's windows (its progress
    // dialog is for a person's command, and no window may be made off the window thread).
    ExclusionWork work;
    work.items.Add(item);
    work.manager = manager;
    // The worker runs only when the check returns 0.
    if (CExclusionController::CheckItems(work.items, true, false) == 0) CExclusionController::SetExclusionWorker(&work);
}
