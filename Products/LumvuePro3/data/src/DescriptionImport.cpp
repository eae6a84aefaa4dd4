/*
 * Reads captions from description files and gives them to the items of a folder whose names match.
 * Each import lists a folder without using the description file, then ApplyDescriptions loads that
 * file, matches its entries to the listed items and hands each text to the caption writer. The
 * entry points differ in how they pick folders: the file's own folder, the whole tree below it, or
 * a list of names under a source and a destination base. Cancelling is checked between items and
 * between folders, so captions already written stay.
 */
#include "Data/DescriptionImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "Data/Asset.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/DescriptionFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only: "IMG_É.JPG" becomes "img_É.jpg". The bytes of a multi-byte UTF-8
// character all lie above 'Z', so they pass through whole.
std::string FoldCase(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return name;
}

bool WriteCaptionField(const DirEntryRefCountPtr& item, const std::wstring& caption) {
    CDataManager* manager = item->GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(CDescriptionImport::kCaptionField) : nullptr;
    // The item's own value lasts only as long as its listing: a catalogued file keeps the caption
    // in its catalog record, as a caption set by hand.
    if (const std::shared_ptr<CAsset> asset = item->GetAsset(); asset && !asset->SetCaption(caption, 0)) return false;
    return item->SetMetadataValue(CDescriptionImport::kCaptionField, MetadataValue(field, caption), 0, false);
}

// The entries of one description file, matched to item names: the exact name first;
// otherwise a name that differs only in case, when exactly one entry and exactly one item
// of the folder fold to it. So a file written on a system that ignores case still works,
// and two files that differ only in case are never confused.
class DescriptionMatcher {
public:
    // Names are copied into the maps but the texts stay pointers into the file's pairs, so the
    // DescriptionFile must outlive the matcher.
    DescriptionMatcher(const DescriptionFile& file, const CDirRefTable& items) {
        for (int i = 0; i < file.GetCount(); ++i) {
            const DescriptionFilePair* pair = file.GetAt(i);
            // A line with a NUL byte can leave a name or text empty: it describes nothing.
            if (!pair->name || !*pair->name || !pair->description || !*pair->description) continue;
            // For a name listed twice, emplace keeps the first text. Both entries still count in
            // m_folded, so such a name can then be matched only exactly.
            m_exact.emplace(pair->name, pair->description);
            m_folded[FoldCase(pair->name)].push_back(pair);
        }
        for (int i = 0; i < items.GetCount(); ++i) {
            const DirEntryRefCountPtr& item = items.GetAt(i);
            if (!item.IsNull()) ++m_itemsFolded[FoldCase(win::WideToUtf8(item->GetName()))];
        }
    }

    const char* Find(const std::string& name) const {
        if (auto exact = m_exact.find(name); exact != m_exact.end()) return exact->second;
        const std::string folded = FoldCase(name);
        auto entries = m_folded.find(folded);
        auto items = m_itemsFolded.find(folded);
        // An entry "IMG.jpg" and an item "img.JPG" both fold to "img.jpg", one of each, and match.
        // With a second item "Img.jpg" the item count is 2 and neither gets the text.
        if (entries == m_folded.end() || entries->second.size() != 1) return nullptr;
        if (items == m_itemsFolded.end() || items->second != 1) return nullptr;
        return entries->second.front()->description;
    }

private:
    std::map<std::string, const char*> m_exact;
    std::map<std::string, std::vector<const DescriptionFilePair*>> m_folded;
    std::map<std::string, int> m_itemsFolded;
};

// Paths travel as wide text and reach the file system as UTF-8, whatever the locale.
fs::path P(const std::wstring& path) { return fs::path(win::WideToUtf8(path)); }
std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// symlink_status does not follow links, so a link to a folder is not a directory here. An error,
// such as a missing path, also answers false.
bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

}  // namespace

// An empty writer selects WriteCaptionField; a caller's own writer decides by its result what
// ApplyDescriptions counts as set.
CDescriptionImport::CDescriptionImport(CDataManager* manager, CaptionWriter writer)
    : m_manager(manager), m_writer(writer ? std::move(writer) : CaptionWriter(WriteCaptionField)) {}

// Returns the number of captions the writer accepted, or -1 when the description file did not
// load; 0 means it loaded but nothing was set.
int32_t CDescriptionImport::ApplyDescriptions(const CDirRefTable& items, const std::wstring& file, bool withProgress) {
    DescriptionFile descriptions(file.c_str(), 0, 0, 1);
    if (!descriptions.IsLoaded()) return -1;
    const DescriptionMatcher matcher(descriptions, items);
    int32_t set = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        if (IsCancelled()) break;
        DirEntryRefCountPtr item = items.GetAt(i);
        if (!item.IsNull() && !item->GetPath().empty()) {
            if (const char* text = matcher.Find(win::WideToUtf8(item->GetName()))) {
                // The match uses the shortcut's own name, but the caption goes to its target; a
                // shortcut without a target is passed over.
                DirEntryRefCountPtr target = item->IsShortcut() ? item->ResolveShortcut() : item;
                if (!target.IsNull()) {
                    target->GetAssetID(true);  // enters the target's folder in the catalog
                    if (m_writer(target, win::Utf8ToWide(text))) ++set;
                }
            }
        }
        // Progress counts the items looked at, matched or not, so it reaches the item count unless
        // the import is cancelled.
        if (withProgress) Step(i + 1);
    }
    return set;
}

// False means the path is not a real folder and leaves the table as it was; an empty folder still
// gives true.
bool CDescriptionImport::ListFolder(const std::wstring& folder, CDirRefTable& items) const {
    if (!IsDirectory(P(folder))) return false;
    CBrowseParam options;
    options.acceptEverything = 1;
    CBrowseAndScanManager::BrowsePath(m_manager, folder, &items, {}, options, true);
    return true;
}

int32_t CDescriptionImport::ImportFolderOfFile(const std::wstring& file) {
    CDirRefTable items;
    if (!ListFolder(W(P(file).parent_path()), items)) return -1;
    return ApplyDescriptions(items, file, true);
}

// Lists folders depth first, each after those below it: with a, a/b and c under the path the
// result is a/b, a, c. The path itself is not included.
std::vector<std::wstring> CDescriptionImport::FoldersBelow(const std::wstring& path) {
    std::vector<std::wstring> folders;
    std::error_code error;
    std::vector<fs::path> children;
    // Linked folders are skipped, so a link pointing back up the tree cannot make the recursion
    // endless. A folder that cannot be opened yields no children.
    for (fs::directory_iterator it(P(path), error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error)) children.push_back(it->path());
    // The directory iterator gives no fixed order; sorting makes the sequence the same on every
    // run.
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        std::vector<std::wstring> below = FoldersBelow(W(child));
        folders.insert(folders.end(), below.begin(), below.end());
        folders.push_back(W(child));
    }
    return folders;
}

int32_t CDescriptionImport::ImportFolderTree(const std::wstring& file) {
    const fs::path picked = P(file);
    const std::wstring root = W(picked.parent_path());
    const fs::path name = picked.filename();
    std::vector<std::wstring> folders = FoldersBelow(root);
    // The root goes last, in keeping with the order of FoldersBelow, where a folder follows its
    // subfolders.
    folders.push_back(root);
    int32_t done = 0;
    for (const std::wstring& folder : folders) {
        if (IsCancelled()) break;
        CDirRefTable items;
        // Each folder is expected to hold a file of the picked name. Where there is none,
        // ApplyDescriptions returns -1, which is ignored, and the walk goes on.
        if (ListFolder(folder, items)) ApplyDescriptions(items, W(P(folder) / name), false);
        Step(++done);
    }
    return int32_t(folders.size());
}

std::wstring CDescriptionImport::FindDescriptionFile(const std::wstring& folder) {
    const fs::path standard = P(folder) / "descript.ion";
    std::error_code error;
    if (fs::is_regular_file(standard, error)) return W(standard);
    std::vector<fs::path> others;
    for (fs::directory_iterator it(P(folder), error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".ion" && it->is_regular_file(error)) others.push_back(it->path());
    if (others.empty()) return {};
    return W(*std::min_element(others.begin(), others.end()));
}

int32_t CDescriptionImport::ImportFolderList(const std::vector<std::wstring>& folders, const std::wstring& sourceBase,
                                             const std::wstring& destinationBase) {
    int32_t done = 0;
    for (const std::wstring& name : folders) {
        if (IsCancelled()) break;
        // A relative name is looked up below the source base to find the description file, while
        // the items that receive the captions are listed below the destination base.
        const fs::path source = P(name).is_absolute() ? P(name) : P(sourceBase) / P(name);
        const std::wstring file = FindDescriptionFile(W(source));
        CDirRefTable items;
        if (!file.empty() && ListFolder(destinationBase + L'/' + name, items))
            ApplyDescriptions(items, file, false);
        // Folders without a description file count as done too, so progress and result cover every
        // name handled before a cancel.
        Step(++done);
    }
    return done;
}
