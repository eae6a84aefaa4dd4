/*
 * Offers a set of selected items to other programs as clipboard or drag data. SetEntries stores
 * the items and the allowed drop effects, Formats lists what can be asked for, and DataFor
 * produces the bytes for one format. DataFor leaves the choice of paths to PathsFor, whose rules
 * differ by format, and then hands them to the matching writer. SetEntries has to come first,
 * since the path formats yield nothing while the table is empty.
 */
#include "Browser/DirEntriesData.h"

#include <filesystem>

#include "Browser/DropFormats.h"
#include "Data/VirtualFolder.h"
#include "Win/UriList.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// The path an item hands out to other programs: its file on disk, a shortcut followed to its
// target. Empty for an item that is no file (online items, URLs).
std::wstring HandOutPath(CDirEntry& item) {
    // A path that is relative or not on disk at this moment counts as no file. The existence test
    // follows symbolic links, so a dangling link gives an empty result too.
    std::wstring path = item.GetPath(true);
    if (path.empty() || !win::PathOfWide(path).is_absolute()) return {};
    std::error_code ec;
    if (!fs::exists(win::PathOfWide(path), ec)) return {};
    return path;
}

}  // namespace

// Starts with copy, move and link allowed and takes move or copy away as soon as one item refuses
// it, so the result suits the whole selection. Link is never taken away. Null items and items
// without a parent folder have no say.
bool DirEntriesData::SetEntries(const CDirRefTable& items) {
    uint32_t effects = kDropEffectCopy | kDropEffectMove | kDropEffectLink;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (item.IsNull() || !item->GetParentFolder()) continue;
        if (!item->CanMove()) effects &= ~uint32_t(kDropEffectMove);
        if (!item->CanCopy()) effects &= ~uint32_t(kDropEffectCopy);
    }
    return SetEntries(items, effects);
}

// Takes the effects as given, and returns false for an empty table although it is stored all the
// same.
bool DirEntriesData::SetEntries(const CDirRefTable& items, uint32_t effects) {
    m_items = items;
    m_effects = effects;
    return items.GetCount() > 0;
}

bool DirEntriesData::InOneFolder() const {
    if (m_items.GetCount() == 0) return false;
    std::wstring common;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = m_items.GetAt(i);
        if (item.IsNull()) continue;
        const std::wstring path = item->GetPath();
        const size_t slash = path.rfind(L'/');
        // The view points into path, which lives for this pass only, so common takes a copy.
        // "/a/x" and "/a/y" both give "/a", while "/a/b/z" gives "/a/b" and ends the test.
        const std::wstring_view folder = slash == std::wstring::npos ? std::wstring_view() : std::wstring_view(path).substr(0, slash);
        if (i == 0) common = folder;
        else if (folder != common) return false;
    }
    return true;
}

std::vector<std::string> DirEntriesData::Formats(bool clipboard) const {
    std::vector<std::string> formats = {dropformat::kUriList, dropformat::kDragDrop, dropformat::kFilesToCategory,
                                        dropformat::kCustomSort};
    // Both of these carry the choice between cut and copy, which DataFor fills in from its cut
    // argument.
    if (clipboard) {
        formats.push_back(dropformat::kPreferredDropEffect);
        formats.push_back(dropformat::kGnomeCopiedFiles);
    }
    return formats;
}

// Returns nothing for a format that carries no paths, for an empty selection, or when an item that
// needs a file on disk has none. Null items are skipped, and so are empty paths in the branches
// that do not demand a file, so the list can be shorter than the selection.
std::optional<std::vector<std::wstring>> DirEntriesData::PathsFor(const std::string& format) const {
    const bool fileList = format == dropformat::kUriList || format == dropformat::kGnomeCopiedFiles;
    if (!fileList && format != dropformat::kDragDrop && format != dropformat::kFilesToCategory) return std::nullopt;
    if (m_items.GetCount() == 0) return std::nullopt;
    std::vector<std::wstring> paths;
    paths.reserve(size_t(m_items.GetCount()));
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = m_items.GetAt(i);
        if (item.IsNull()) continue;
        std::wstring path;
        if (format == dropformat::kFilesToCategory) {
            path = item->GetPath(true);
        } else if (format == dropformat::kDragDrop) {
            const auto parent = item->GetParentFolder();
            const int32_t kind = parent ? parent->GetKind() : FolderKindInvalid;
            // Items from these folders, or with no parent, must resolve to a real file. One that
            // does not fails the whole request, so the receiver never gets part of the selection.
            if (!parent || kind == FolderKindOffline || kind == FolderKindNorrith) {
                path = HandOutPath(*item.GetPointer());
                if (path.empty()) return std::nullopt;
            } else {
                // Items in archive folders go out as the shortcut itself; elsewhere the path asked
                // for is that of the target.
                const bool keepShortcut = kind == FolderKindArchive || kind == FolderKindPrivateArchive;
                path = item->GetPath(!keepShortcut);
            }
        } else {
            path = HandOutPath(*item.GetPointer());
            if (path.empty()) return std::nullopt;  // no hand-out path fails the request
        }
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

// The first two formats are answered before PathsFor is called, so they work with an empty
// selection as well.
std::optional<std::vector<uint8_t>> DirEntriesData::DataFor(const std::string& format, bool cut) const {
    if (format == dropformat::kCustomSort) return WriteDropValue32(m_customSortToken);
    if (format == dropformat::kPreferredDropEffect) return WriteDropValue32(cut ? kDropEffectMove : kDropEffectCopy);
    auto paths = PathsFor(format);
    if (!paths) return std::nullopt;
    if (format == dropformat::kUriList) {
        const std::string text = win::WriteUriList(*paths);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    if (format == dropformat::kGnomeCopiedFiles) {
        const std::string text = WriteGnomeCopiedFiles(cut, *paths);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // Only the drag-drop and files-to-category formats get this far, and both use the same block
    // layout.
    return WriteDropFiles(*paths);
}
