/*
 * Holds the logic of the filmstrip apart from its window: which items it shows, where keys and
 * scrolling lead, how the caption is laid out, and how settings are applied to a selection.
 * StripModel keeps all supported items in m_all and derives m_shown from them for the current
 * mode; focus positions refer to m_shown. Item tests run in batches, so that filling a long strip
 * asks about each file extension once. The caption, stepping and menu functions work from their
 * arguments alone.
 */
#include "Viewer/Filmstrip.h"

#include <algorithm>
#include <unordered_map>

#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "ImageDocument/Image.h"

namespace filmstrip {

namespace {

class ProgramItemTests : public IItemTests {
public:
    bool IsSupported(const DirEntryRefCountPtr& item) override {
        if (!item || item->IsFolder()) return false;
        // KeptKind gives null outside a batch or without a usable extension, and then the item is
        // asked directly on the line below.
        if (const Kind* kind = KeptKind(*item.GetPointer())) return kind->media || kind->image;
        return itemquery::HasMediaType(*item.GetPointer()) || Image::IsSupportedImageFile(item->GetPath().c_str());
    }
    bool IsAudioOrVideo(const DirEntryRefCountPtr& item) override {
        if (!item) return false;
        if (const Kind* kind = item->IsFolder() ? nullptr : KeptKind(*item.GetPointer())) return kind->media;
        return itemquery::HasMediaType(*item.GetPointer());
    }
    // The file items keep no stored kind of their asset yet: nothing is excluded by it.
    bool IsSecondExcluded(const DirEntryRefCountPtr&) override { return false; }
    bool IsSame(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) override {
        return a && b && a->IsSameItem(*b.GetPointer());
    }
    void BeginBatch() override { ++t_batch.depth; }
    void EndBatch() override {
        // Batches nest, and the kinds are dropped when the outermost one ends. Nothing learned in
        // one fill is carried into a later one.
        if (--t_batch.depth == 0) t_batch.kinds.clear();
    }

private:
    // Both tests go by the file name: the media type guessed from it and the decoders' extensions.
    struct Kind {
        bool media = false, image = false;
    };
    // Inside a batch, the kind of a file's extension (asked once per batch); null outside one and
    // for a name without an extension, whose type the whole name decides.
    const Kind* KeptKind(const CDirEntry& item) {
        if (t_batch.depth == 0) return nullptr;
        const std::wstring name = item.GetName();
        const size_t dot = name.rfind(L'.');
        if (dot == std::wstring::npos || dot == 0) return nullptr;
        // The key is the extension as spelled, so .JPG and .jpg get an entry each, at the cost of
        // one more query.
        auto [kept, added] = t_batch.kinds.try_emplace(name.substr(dot));
        // The first file with an extension answers for all later ones in the batch that share it.
        if (added) kept->second = {itemquery::HasMediaType(item), Image::IsSupportedImageFile(item.GetPath().c_str())};
        // The pointer survives later insertions, as unordered_map does not move its elements, but
        // it ends with the batch.
        return &kept->second;
    }
    struct Batch {
        int depth = 0;
        std::unordered_map<std::wstring, Kind> kinds;
    };
    // FileItemTests hands one object to all callers; a batch per thread keeps their counts and
    // maps apart without a lock. BeginBatch and its EndBatch must therefore run on the same
    // thread.
    static thread_local Batch t_batch;
};

thread_local ProgramItemTests::Batch ProgramItemTests::t_batch;

// One batch of item tests for the scope's fill.
class TestBatch {
public:
    explicit TestBatch(IItemTests& tests) : m_tests(tests) { m_tests.BeginBatch(); }
    ~TestBatch() { m_tests.EndBatch(); }
    TestBatch(const TestBatch&) = delete;
    TestBatch& operator=(const TestBatch&) = delete;

private:
    IItemTests& m_tests;
};

// Right and bottom edges are outside, so two rectangles that share an edge cannot both be hit.
bool Contains(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

}  // namespace

IItemTests& FileItemTests() {
    static ProgramItemTests tests;
    return tests;
}

// ---- StripModel -------------------------------------------------------------------------------

void StripModel::ClearItems() {
    m_shown.RemoveAll();
    m_all.RemoveAll();
}

// Adds the supported items of the table behind those already in m_all. A caller that wants to
// replace the contents calls ClearItems first.
void StripModel::SetItems(const CDirRefTable& table, int mode) {
    m_shown.RemoveAll();
    m_mode = mode;
    m_all.Reserve(m_all.GetCount() + table.GetCount());  // one allocation, not one per 64 items
    // Stays open across Rebuild, whose own batch nests inside it. The depth goes 1, 2, 1, 0, so
    // the kinds found here serve the second pass too.
    const TestBatch batch(m_tests);
    for (int i = 0; i < table.GetCount(); ++i) {
        const DirEntryRefCountPtr item = table.GetAt(i);
        if (m_tests.IsSupported(item)) m_all.Add(item);
    }
    Rebuild(mode);
}

// Derives m_shown anew from m_all: view mode keeps all items, other modes leave out audio, video
// and excluded ones. Positions in m_shown may shift, so the caller passes the item to find again
// and gets its new index, or -1.
int StripModel::Rebuild(int mode, const DirEntryRefCountPtr& remembered) {
    m_shown.RemoveAll();
    m_shown.Reserve(m_all.GetCount());
    const TestBatch batch(m_tests);
    for (int i = 0; i < m_all.GetCount(); ++i) {
        const DirEntryRefCountPtr item = m_all.GetAt(i);
        if (mode != kModeView && (m_tests.IsAudioOrVideo(item) || m_tests.IsSecondExcluded(item))) continue;
        m_shown.Add(item);
    }
    m_mode = mode;
    return remembered ? FindShown(remembered) : -1;
}

int StripModel::FindShown(const DirEntryRefCountPtr& item) const {
    for (int i = 0; i < m_shown.GetCount(); ++i)
        if (m_tests.IsSame(m_shown.GetAt(i), item)) return i;
    return -1;
}

// Puts the new item behind the existing one in both lists. The existing item must be present in
// both, which is settled before either list changes, so a false result leaves them as they were.
bool StripModel::InsertAfter(const DirEntryRefCountPtr& existing, const DirEntryRefCountPtr& added, int* focus) {
    if (!existing || !added || !m_tests.IsSupported(added)) return false;
    int inAll = -1;
    for (int i = 0; i < m_all.GetCount() && inAll < 0; ++i)
        if (m_tests.IsSame(m_all.GetAt(i), existing)) inAll = i;
    const int inShown = FindShown(existing);
    if (inAll < 0 || inShown < 0) return false;
    m_all.InsertAt(inAll + 1, added);
    m_shown.InsertAt(inShown + 1, added);
    // Keeps the focus on the same item. With the existing item at 2 the new one lands at 3: a
    // focus of 3 becomes 4, a focus of 2 stays.
    if (focus && *focus >= 0 && inShown + 1 <= *focus) ++*focus;
    return true;
}

int StripModel::OpenItem(int focus, IStripViewer& viewer) {
    // Nothing is opened for a focus outside the list or while following is off.
    if (focus < 0 || focus >= m_shown.GetCount() || !m_follow) return 0;
    if (m_mode == kModeView) {
        viewer.ShowStripItem(m_shown.GetAt(focus));
        return 0;
    }
    // False at either end of the strip, so a strip of one or two items has no interior position.
    const bool interior = focus != 0 && focus != m_shown.GetCount() - 1;
    return viewer.GoToStripIndex(focus, interior);
}

// Asks the viewer whether it may leave for the item at *index, which must be a position in the
// shown list. If the viewer agrees it may also shift the target, and the shift is added to *index;
// a refusal leaves *index unchanged.
bool StripModel::CanSwitchTo(int* index, IStripViewer& viewer) {
    if (m_mode == kModeView || !index) return true;
    const int viewerIndex = viewer.ViewerIndexOf(m_shown.GetAt(*index));
    int moved = 0;
    if (!viewer.CheckMoveTarget(viewerIndex, &moved)) return false;
    *index += moved;
    return true;
}

// ---- Keys and steps ---------------------------------------------------------------------------

int NavigateTarget(StripKey key, int from, int count) {
    if (count <= 0) return -1;
    const int last = count - 1;
    switch (key) {
        case StripKey::pageUp:
        case StripKey::home: return 0;
        case StripKey::pageDown:
        case StripKey::end: return last;
        case StripKey::left: return std::max(0, from - 1);
        case StripKey::right: return from >= last ? last : from + 1;
        case StripKey::up:
        // Up and down do not move in a single row; they just bring a stray position back into
        // range.
        case StripKey::down: return std::clamp(from, 0, last);
    }
    return from;
}

// Unlike NavigateTarget this does not stop at the last item but gives -1 beyond it. With five
// items, focus 3 leads to 4, and with skip to 5, hence -1.
int StepNextTarget(int focus, int count, bool skip) {
    const int target = focus + 1 + (skip ? 1 : 0);
    return target < count ? target : -1;
}

int StepPreviousTarget(int focus) { return focus > 0 ? focus - 1 : -1; }

// ---- Layout -----------------------------------------------------------------------------------

bool Overflows(int count, int clientWidth, bool expanded) {
    // The product is formed in 64 bits, since a large count times the cell width could overflow an
    // int.
    return expanded && int64_t(count) * kStripCell > clientWidth;
}

int FixedLayoutHeight(int count, int clientWidth) {
    return count >= 0 && Overflows(count, clientWidth) ? kFixedHeightOverflow : kFixedHeight;
}

// Scroll position that puts the cell's middle in the middle of the client area, as far as the
// content allows. A cell at 1000, 100 wide, in a client of 400 gives 1000 + 50 - 200 = 850.
int CentredScroll(int cellLeft, int cellWidth, int clientWidth, int contentWidth) {
    const int target = cellLeft + cellWidth / 2 - clientWidth / 2;
    // Content narrower than the client would make the upper bound negative, which std::clamp does
    // not allow; max turns it into 0.
    return std::clamp(target, 0, std::max(0, contentWidth - clientWidth));
}

// The two buttons sit 5 pixels either side of the middle and grow outwards. With w 800, p 40 and n
// 30, previous spans 336 to 395 and next spans 405 to 455. The arrows are the outer 16 pixels of
// their buttons.
CaptionLayout LayoutCaption(int w, int p, int n) {
    CaptionLayout c;
    c.previousButton = RECT{w / 2 - 5 - p - 19, kButtonTop, w / 2 - 5, kButtonBottom};
    c.previousArrow = RECT{c.previousButton.left, kButtonTop, c.previousButton.left + 16, kButtonBottom};
    c.nextButton = RECT{w / 2 + 5, kButtonTop, w / 2 + 25 + n, kButtonBottom};
    c.nextArrow = RECT{c.nextButton.right - 16, kButtonTop, c.nextButton.right, kButtonBottom};
    c.toggle = RECT{w - 32, kButtonTop, w - 16, kButtonBottom};
    return c;
}

bool HitTestButton(const CaptionLayout& layout, int command, POINT pt) {
    switch (command) {
        case kNextCommand: return Contains(layout.nextButton, pt);
        case kPreviousCommand: return Contains(layout.previousButton, pt);
        case kToggleButton: return Contains(layout.toggle, pt);
        default: return false;  // the spare rectangles stay empty
    }
}

ArrowLook ArrowsFor(int focus, int count) {
    ArrowLook look;
    look.previousDisabled = focus == 0;
    // The count test keeps an empty strip with focus -1 from matching count - 1.
    look.nextDisabled = count > 0 && focus == count - 1;
    return look;
}

// True when the pointer entered or left one of the three buttons, so a move within the same button
// reports no change.
bool CaptionHover::Move(const CaptionLayout& layout, POINT pt) {
    const bool toggle = Contains(layout.toggle, pt), previous = Contains(layout.previousButton, pt),
               next = Contains(layout.nextButton, pt);
    const bool changed = toggle != m_toggle || previous != m_previous || next != m_next;
    m_toggle = toggle;
    m_previous = previous;
    m_next = next;
    return changed;
}

bool CaptionHover::Leave() {
    m_toggle = m_previous = m_next = m_tracking = false;
    return true;
}

// ---- Develop settings -------------------------------------------------------------------------

std::wstring FormatInserts(const std::wstring& format, const std::vector<std::wstring>& inserts) {
    std::wstring out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        // A marker is a percent sign and one digit from 1 to 9. One without a matching insert
        // vanishes, and any other percent sign is copied. Inserted text is not scanned again, so a
        // %1 inside it stays as it is.
        if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] >= L'1' && format[i + 1] <= L'9') {
            const size_t n = size_t(format[i + 1] - L'1');
            if (n < inserts.size()) out += inserts[n];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Works through the selection in order and carries on after failures. Null entries are skipped and
// appear in neither count, so the counts can add up to less than the selection.
DevelopApplyResult ApplyDevelopSettings(const CDirRefTable& selected, IDevelopApplyHost& host,
                                        const DevelopApplyTexts& texts) {
    DevelopApplyResult result;
    const int total = selected.GetCount();
    for (int i = 0; i < total; ++i) {
        host.SetProgressText(FormatInserts(texts.format, {texts.item, std::to_wstring(i + 1), texts.of, std::to_wstring(total)}));
        const DirEntryRefCountPtr item = selected.GetAt(i);
        if (!item) continue;
        if (host.IsCurrentItem(item)) {
            if (host.ApplyToCurrent())
                ++result.changed;
            else if (result.notChanged++ == 0)
                result.firstFailedPath = item->GetPath();
        } else {
            std::wstring text;
            // An item whose settings cannot be written or stored is counted, and the rest go on.
            if (host.MergeSettings(item, text) && host.StoreSettings(item, text)) {
                ++result.changed;
                if (host.TakesDevelopSettings(item))
                    host.RebuildThumbnail(item);
                else
                    host.RecordChanged(item);
            } else {
                // The old count is compared before it goes up, so the path of the first failure is
                // the one kept for the message.
                if (result.notChanged++ == 0) result.firstFailedPath = item->GetPath();
            }
        }
        host.SetProgress(i, total);
    }
    return result;
}

std::wstring DevelopApplyFailureMessage(const DevelopApplyResult& result) {
    if (result.notChanged == 0) return {};
    std::wstring text = result.notChanged == 1 ? L"The develop settings of 1 item could not be changed:\n"
                                               : L"The develop settings of " + std::to_wstring(result.notChanged) +
                                                     L" items could not be changed. The first one:\n";
    return text + result.firstFailedPath;
}

bool StripContextMenu::IsEnabled(int command) const {
    if (command == kStripCopySettingsCommand) return copyEnabled;
    if (command == kStripPasteSettingsCommand) return pasteEnabled;
    // Presets use the command numbers 1 to presetCount that BuildStripContextMenu gives out.
    return command >= 1 && command <= presetCount && presetsEnabled;
}

StripContextMenu BuildStripContextMenu(const MenuModel& loaded, const std::vector<std::wstring>& presetNames,
                                       bool presetsEnabled, bool copyEnabled, bool pasteEnabled) {
    // The presets popup is the third entry of the loaded menu. If the entry there is no popup, the
    // result has no items.
    constexpr size_t kPresetsEntry = 2;
    StripContextMenu menu;
    if (loaded.menus.empty() || !loaded.menus[0].popup) return menu;
    std::vector<MenuItem> items = loaded.menus[0].items;
    if (items.size() <= kPresetsEntry || !items[kPresetsEntry].popup) return menu;
    if (presetNames.empty()) {
        items.erase(items.begin() + kPresetsEntry);
    } else {
        std::vector<MenuItem>& presets = items[kPresetsEntry].items;
        presets.clear();
        for (const std::wstring& name : presetNames) {
            std::wstring text;
            // A menu takes a single ampersand as the mark of an access key, so B&W is written B&&W
            // to show as typed.
            for (wchar_t c : name) text += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
            presets.push_back(MenuItem::Command(int(presets.size()) + 1, text));
        }
    }
    menu.items = std::move(items);
    menu.copyEnabled = copyEnabled;
    menu.pasteEnabled = pasteEnabled;
    menu.presetsEnabled = presetsEnabled;
    menu.presetCount = int(presetNames.size());
    return menu;
}

}  // namespace filmstrip
