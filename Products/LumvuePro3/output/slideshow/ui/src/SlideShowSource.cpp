/*
 * Works out what a slide show plays and turns it into engine items. ClassifySlideShowSelection
 * reduces a selection to a situation number, whose table row gives the source choices to offer;
 * the chosen number then goes to BuildItemList. That gathers the entries, walks folders through
 * AddEntryAt and passes files by way of AddMediaFile to AddFileItem, which makes one slide per
 * page. The builder remembers visited folders, its last originals look-ups and the transition
 * indexes from one call to the next.
 */
#include "SlideShowRunUI/SlideShowSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <memory>

#include "Data/Asset.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "ImageDocument/Image.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/SlideShow.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

using Extra = SlideShowSourceChoice::Extra;

// FindSlideShowSituation uses the situation number as the index, so the order is fixed: the first
// four rows must match the numbers 0 to 3 of ClassifySlideShowSelection and of the switches that
// load and store a choice. The number after the name also stands in that row's own list.
const std::array<SlideShowSituation, 5> kSituations = {{
    {L"NoSel", 0, {0, 1}, 1448},
    {L"Media", 2, {0, 1, 2}, 1448},
    {L"Folder", 3, {0, 1, 3, 4}, kFoldersSituationText},
    {L"MediaFolder", 5, {0, 1, 2, 5, 6, 3, 4}, 1450},
    {nullptr, kViewerChoice, {kViewerChoice}, kNoFilesSituationText},
}};

// Looked up by position, so a row's first number must equal its index; the lists in kSituations
// refer to these numbers.
const std::array<SlideShowSourceChoice, 9> kChoices = {{
    {0, 1439, 1451, Extra::browsed, false, false, true},
    {1, 1440, 1452, Extra::browsed, true, true, true},
    {2, 1443, 1455, Extra::none, false, false, true},
    {3, 1441, 1453, Extra::none, true, false, false},
    {4, 1442, 1454, Extra::none, true, true, false},
    {5, 1444, 1456, Extra::none, true, false, true},
    {6, 1445, 1457, Extra::none, true, true, true},
    {7, 1446, 1458, Extra::none, true, true, true},
    {8, 1459, 1458, Extra::basket, true, true, true},
}};

// Packs three letters with the first in the lowest byte: "PNG" gives 0x474E50. The array of four
// accepts only a three-letter literal and its terminator.
constexpr int32_t TypeCode(const char (&letters)[4]) {
    return int32_t(letters[0]) | int32_t(letters[1]) << 8 | int32_t(letters[2]) << 16;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// "/a/b.jpg" gives "/a", "/b.jpg" gives "/", and a name without a slash gives an empty text, which
// InOriginalsFolder answers with no.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

bool DefaultList(const DirEntryRefCountPtr& folder, CDirRefTable& out) {
    return CBrowseAndScanManager::BrowseEntry(folder, &out, {}, CBrowseParam(), true) != 0;
}

}  // namespace

// Keeps order and duplicates. The two tables must be different objects, as the count of the source
// is read again on each pass.
void AppendEntries(CDirRefTable& to, const CDirRefTable& from) {
    for (int i = 0; i < from.GetCount(); ++i) to.Add(from.GetAt(i));
}

// Null for a number outside the table; otherwise a pointer into constant data that the caller must
// not free.
const SlideShowSituation* FindSlideShowSituation(int situation) {
    return situation >= 0 && situation < int(kSituations.size()) ? &kSituations[situation] : nullptr;
}

const SlideShowSourceChoice* FindSlideShowSourceChoice(int choice) {
    return choice >= 0 && choice < int(kChoices.size()) ? &kChoices[choice] : nullptr;
}

// An unknown situation offers nothing of its own, so the result is then empty or holds just the
// basket choice.
std::vector<int> OfferedSourceChoices(int situation, bool basketChoice) {
    const SlideShowSituation* row = FindSlideShowSituation(situation);
    std::vector<int> choices = row ? row->choices : std::vector<int>();
    if (basketChoice) choices.push_back(kBasketChoice);
    return choices;
}

bool IsSinglePageTypeCode(int32_t code) {
    return code == TypeCode("PNG") || code == TypeCode("JPG") || code == TypeCode("BMP");
}

// Never less than 1, so an image whose count is unknown or zero still gets a slide. The sources
// are asked in order of cost, and the file is opened last.
int SlideShowPageCount(CDirEntry& item) {
    int32_t pages = 0;
    if (item.GetPageCount(pages, 0)) return std::max(1, pages);
    // The count the catalog or a scan knows; else the file's own, read without the asset, whose
    // record a decode outside a scan would change.
    const std::shared_ptr<CAsset> asset = item.GetAsset();
    if (asset && asset->GetPageCount(pages, 1)) return std::max(1, pages);
    std::wstring path;
    if (!item.GetFilePath(path, 2, 0, 0)) return 1;
    Image image(path.c_str());
    return image.GetFormatID() == 0 ? 1 : std::max(1, image.GetPageCount());
}

// For images, files counts pages rather than files: a single three-page image gives 3 and so
// situation 1, as three pictures would. From the viewer nothing is counted.
SlideShowSelectionKind ClassifySlideShowSelection(const CDirRefTable& items, bool fromViewer) {
    SlideShowSelectionKind kind;
    if (fromViewer) {
        kind.situation = kViewerSituation;
        return kind;
    }
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (item.IsNull()) continue;
        if (item->IsFolder(true, true)) {
            ++kind.folders;
        } else if (item->IsMovie()) {
            std::wstring path;
            // The same path and name test as in AddMediaFile, so a film that would get no slide is
            // not counted here.
            if (item->GetFilePath(path, 2, 0, 0) && IsVideoFileName(path)) ++kind.files;
        } else if (item->IsImage()) {
            int32_t code = 0;
            kind.files += item->GetFileTypeCode(code) && IsSinglePageTypeCode(code) ? 1 : SlideShowPageCount(*item.GetPointer());
        }
    }
    // One folder and one picture give 3, a folder alone 2, two pictures 1, and one picture or
    // nothing 0.
    kind.situation = kind.folders > 0 ? (kind.files > 0 ? 3 : 2) : kind.files >= 2 ? 1 : 0;
    return kind;
}

// Any other situation sets the viewer's choice but leaves dontAsk as it came, so the caller must
// give it a value first. The store function below ignores such situations, and the viewer's choice
// is never remembered.
void LoadSlideShowSourceChoice(const CSlideShowOptions& options, int situation, int& choice, int& dontAsk) {
    switch (situation) {
    case 0: choice = options.GetNoSel(), dontAsk = options.GetNoSelDontAsk(); break;
    case 1: choice = options.GetMedia(), dontAsk = options.GetMediaDontAsk(); break;
    case 2: choice = options.GetFolder(), dontAsk = options.GetFolderDontAsk(); break;
    case 3: choice = options.GetMediaFolder(), dontAsk = options.GetMediaFolderDontAsk(); break;
    default: choice = kViewerChoice; break;
    }
}

void StoreSlideShowSourceChoice(CSlideShowOptions& options, int situation, int choice, int dontAsk) {
    switch (situation) {
    case 0: options.SetNoSel(choice), options.SetNoSelDontAsk(dontAsk); break;
    case 1: options.SetMedia(choice), options.SetMediaDontAsk(dontAsk); break;
    case 2: options.SetFolder(choice), options.SetFolderDontAsk(dontAsk); break;
    case 3: options.SetMediaFolder(choice), options.SetMediaFolderDontAsk(dontAsk); break;
    default: break;
    }
}

// Returns a position in the list, not a choice number, so labels and choices must run in the same
// order. With choices {0, 1, 2, 5, 6, 3, 4}, no matching label and default 5 the answer is 3. A
// default that is not offered gives 0, and an empty list of choices gives -1.
int SelectSourceEntry(const std::vector<std::wstring>& labels, const std::wstring& rememberedLabel,
                      const std::vector<int>& choices, int situationDefault) {
    const std::wstring prefix = Lower(rememberedLabel);
    // An empty text is a prefix of every label and would always pick the first entry, so it skips
    // the search and leaves the situation's default to decide.
    for (size_t i = 0; i < labels.size() && !prefix.empty(); ++i)
        if (Lower(labels[i]).starts_with(prefix)) return int(i);
    const auto fallback = std::ranges::find(choices, situationDefault);
    return fallback == choices.end() ? (choices.empty() ? -1 : 0) : int(fallback - choices.begin());
}

SlideItemStyle SlideItemStyleFrom(const CSlideShowOptions& options) {
    SlideItemStyle style;
    style.background = options.GetBGColor();
    options.GetTransitions(style.transitions);
    // A header or footer that is switched off is not copied, though its colours and font are.
    if (options.GetUseHeader()) style.header = options.GetHeaderText();
    if (options.GetUseFooter()) style.footer = options.GetFooterText();
    style.useHeaderBG = options.GetUseHeaderBG();
    style.headerAlign = options.GetHeaderAlign();
    style.headerBGColor = options.GetHeaderBGColor();
    style.headerFontColor = options.GetHeaderFontColor();
    options.GetHeaderFont(&style.headerFont);
    style.useFooterBG = options.GetUseFooterBG();
    style.footerAlign = options.GetFooterAlign();
    style.footerBGColor = options.GetFooterBGColor();
    style.footerFontColor = options.GetFooterFontColor();
    options.GetFooterFont(&style.footerFont);
    return style;
}

CSlideItemBuilder::CSlideItemBuilder(CSlideShow& engine, SlideItemStyle style, Expander expand, bool useDirect3D)
    : m_engine(engine), m_style(std::move(style)), m_expand(std::move(expand)), m_useDirect3D(useDirect3D),
      m_list(DefaultList) {}

// The selection comes first and the browsed or basket entries after it, which sets the order of
// the slides. An unknown choice has no row: it plays the files of the selection and opens no
// folder.
void CSlideItemBuilder::BuildItemList(int choice, const CDirRefTable& selection, const CDirRefTable& browsed,
                                      const CDirRefTable& basket) {
    const SlideShowSourceChoice* row = FindSlideShowSourceChoice(choice);
    CDirRefTable entries;
    AppendEntries(entries, selection);
    if (row && row->extra == Extra::browsed) AppendEntries(entries, browsed);
    if (row && row->extra == Extra::basket) AppendEntries(entries, basket);
    const bool expand = row && row->expandFolders, subfolders = row && row->withSubfolders, files = !row || row->files;
    for (int i = 0; i < entries.GetCount(); ++i) {
        DirEntryRefCountPtr entry = entries.GetAt(i);
        if (entry.IsNull()) continue;
        if (entry->IsFolder(true, true)) {
            if (!expand) continue;
            // A folder shortcut picked by the user is followed here, unlike one met during the
            // walk in AddEntryAt.
            if (entry->IsShortcut()) entry = entry->ResolveShortcut();
            CDirRefTable listed;
            // A folder that cannot be resolved or listed ends the whole build; slides already
            // added stay in the engine.
            if (entry.IsNull() || !m_list(entry, listed)) return;
            struct stat st;
            // stat follows links, so the real folder is recorded even when a link to it was
            // chosen. A later walk that reaches it by another path then passes over it.
            if (stat(win::WideToUtf8(entry->GetPath()).c_str(), &st) == 0) m_visited.insert({st.st_dev, st.st_ino});
            for (int j = 0; j < listed.GetCount(); ++j)
                if (!AddEntryAt(listed.GetAt(j), subfolders, 1)) return;
        } else if (files) {
            AddMediaFile(entry);
        }
    }
}

BOOL CSlideItemBuilder::AddEntry(const DirEntryRefCountPtr& item, BOOL withSubfolders) {
    return AddEntryAt(item, withSubfolders != 0, 1);
}

// FALSE stops the whole build, while TRUE means go on, also for an item that was passed over.
// Callers must hand FALSE upwards.
BOOL CSlideItemBuilder::AddEntryAt(const DirEntryRefCountPtr& item, bool withSubfolders, int depth) {
    if (item.IsNull()) return FALSE;
    // An unavailable item is still tried if its parent is a file folder or a browsable one;
    // elsewhere it ends the walk.
    if (!item->IsAvailable(1, 0)) {
        const DirEntryRefCountPtr parent = item->GetParent(0);
        if (parent.IsNull() || (!parent->IsFileFolder(0) && !parent->IsBrowsableFolder())) return FALSE;
    }
    if (!item->IsFolder(true, true)) {
        AddMediaFile(item);
        return TRUE;
    }
    if (!withSubfolders) return TRUE;
    // Recursive walks never follow links: a link back to a parent would never end.
    const std::string path = win::WideToUtf8(item->GetPath());
    struct stat st;
    // lstat looks at the link itself where stat would look at its target. A folder that cannot be
    // examined is passed over in the same way, and its siblings still follow.
    if (item->IsShortcut() || lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return TRUE;
    // Device and inode identify a folder whatever its path, so one reached twice is walked once.
    if (!m_visited.insert({st.st_dev, st.st_ino}).second) return TRUE;
    // A folder at exactly kMaxFolderDepth is still listed; one level deeper ends the build, not
    // just this branch.
    if (depth > kMaxFolderDepth) return FALSE;
    CDirRefTable listed;
    if (!m_list(item, listed)) return FALSE;
    for (int i = 0; i < listed.GetCount(); ++i)
        if (!AddEntryAt(listed.GetAt(i), true, depth + 1)) return FALSE;
    return TRUE;
}

void CSlideItemBuilder::AddMediaFile(const DirEntryRefCountPtr& item) {
    std::wstring path;
    // A film is played only under a film's name: a file of another name needs no content-type
    // look (a shortcut's name says nothing of its target's).
    if ((item->IsShortcut() || IsVideoFileName(item->GetName())) && item->IsMovie()) {
        // The resolved path is tested again, because a shortcut may lead to a file without a
        // film's name. A film that fails here is not tried as an image.
        if (item->GetFilePath(path, 2, 0, 0) && IsVideoFileName(path)) AddFileItem(item, path, {}, FALSE);
        return;
    }
    if (!item->IsImage()) return;
    std::wstring original;
    // With a kept original the slide plays that file and carries the item's own path as second
    // path. If the original cannot be had, the item's current file is played instead.
    if (KeepsOriginal(item->GetPath()) && item->GetOriginalFile(original))
        AddFileItem(item, original, item->GetPath(false), TRUE);
    else if (item->GetFilePath(path, 2, 0, 0))
        AddFileItem(item, path, {}, TRUE);
}

bool CSlideItemBuilder::InOriginalsFolder(const std::wstring& path) {
    const std::wstring folder = FolderOf(path);
    // Files arrive folder by folder, so remembering one folder saves most look-ups. The test for
    // an empty name forces a fresh answer when nothing has been remembered yet.
    if (folder != m_lastFolder || m_lastFolder.empty()) {
        m_lastFolder = folder;
        m_lastFolderIsOriginals = !folder.empty() && COriginalsController::IsOriginalsFolder(folder);
    }
    return m_lastFolderIsOriginals;
}

bool CSlideItemBuilder::KeepsOriginal(const std::wstring& path) {
    // A folder without an originals folder keeps no original of any of its files: one look at
    // the folder spares one for each file.
    const std::wstring originals = COriginalsController::GetOriginalsFolderPath(path);
    if (originals != m_lastOriginals) {
        m_lastOriginals = originals;
        struct stat st;
        // A plain file of that name does not count as an originals folder.
        m_lastOriginalsExist = stat(win::WideToUtf8(originals).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return m_lastOriginalsExist && COriginalsController::HasOriginal(path);
}

void CSlideItemBuilder::AddFileItem(const DirEntryRefCountPtr& item, const std::wstring& path,
                                    const std::wstring& secondPath, BOOL isImage) {
    // Keeps a walk through subfolders from playing the stored originals as pictures of their own.
    if (item.IsNull() || InOriginalsFolder(item->GetPath())) return;
    // The engine's names do not change while a show is built: asked once.
    if (!m_haveIndexes) {
        std::vector<std::wstring> names;
        m_engine.GetTransitionNames(names);
        m_transitionIndexes = SlideTransitionIndexes(names, m_style.transitions);
        m_haveIndexes = true;
    }
    // Placeholders are expanded once per item, so all pages of a file show the same text. Without
    // an expander the text is used as it stands.
    const std::wstring footer = m_style.footer.empty() || !m_expand ? m_style.footer : m_expand(m_style.footer, item);
    const std::wstring header = m_style.header.empty() || !m_expand ? m_style.header : m_expand(m_style.header, item);
    int32_t code = 0;
    const int count = isImage && !(item->GetFileTypeCode(code) && IsSinglePageTypeCode(code))
                          ? SlideShowPageCount(*item.GetPointer())
                          : 1;
    // Develop settings are read only for an image of an unregistered type that keeps no original,
    // and once for all its pages.
    const bool develop = isImage && !item->IsRegisteredFileType() && !KeepsOriginal(item->GetPath());
    const std::wstring settings = develop ? ReadItemDevelopSettings(item) : std::wstring();
    for (int page = 0; page < count; ++page) {
        std::unique_ptr<CSlideShowItem> slide;
        if (m_useDirect3D) slide = std::make_unique<CD3DSlideShowItem>(path);
        else slide = std::make_unique<COldSlideShowItem>(path);
        slide->SetTransitions(m_transitionIndexes, -1);
        slide->SetBackgroundColor(m_style.background);
        slide->SetFooter(footer, m_style.useFooterBG, m_style.footerBGColor, m_style.footerAlign);
        slide->SetFooterFont(&m_style.footerFont, m_style.footerFontColor);
        slide->SetHeader(header, m_style.useHeaderBG, m_style.headerBGColor, m_style.headerAlign);
        slide->SetHeaderFont(&m_style.headerFont, m_style.headerFontColor);
        slide->SetIsImage(isImage);
        if (isImage) slide->SetPage(page);
        slide->SetOriginalPath(secondPath);
        if (develop) slide->SetDevelopSettings(settings);
        // The engine owns the slide once AddItem accepts it. A refused slide is deleted at the end
        // of this pass, and the next page is still tried.
        if (m_engine.AddItem(slide.get())) slide.release();
    }
}
