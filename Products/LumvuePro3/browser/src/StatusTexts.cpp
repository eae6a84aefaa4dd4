/*
 * Builds the texts of the status bar, lays out its panes and picks the task pane's state.
 * BuildStatusTexts fills a fixed array of texts from the selection and the focused item, using
 * FormatStatusText for the counts and StatusItemName for the name. LayoutStatusPanes then gives a
 * pane to each text that is not empty, so leaving a text empty is how its pane is hidden.
 * ChooseTaskPaneState works separately and maps the active pane and its selection to a state
 * number.
 */
#include "Browser/StatusTexts.h"

#include <algorithm>

namespace {
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The first `n` characters; a pair of surrogate halves (text that came from UTF-16 unpaired) is
// never split.
std::wstring Cut(const std::wstring& text, size_t n) {
    if (text.size() <= n) return text;
    // If the last kept character is the first half of a pair, the cut moves one back, so the
    // result can be one shorter than asked.
    if (n > 0 && IsHighSurrogate(text[n - 1])) --n;
    return text.substr(0, n);
}
}  // namespace

// Arguments are ready-made strings, so %d, %u, %i, %s and %ls all just take the next one in order.
// A placeholder with no argument left vanishes: "%d of %d" with only "3" gives "3 of ". An unknown
// sequence or a lone % at the end is copied as it stands.
std::wstring FormatStatusText(const std::wstring& format, const std::vector<std::wstring>& args) {
    std::wstring out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const wchar_t c = format[i + 1];
        if (c == L'%') {
            out += L'%';
            ++i;
        } else if (c == L'd' || c == L'u' || c == L'i' || c == L's') {
            if (next < args.size()) out += args[next++];
            ++i;
        } else if (c == L'l' && i + 2 < format.size() && format[i + 2] == L's') {
            if (next < args.size()) out += args[next++];
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Shortens a name so that its marks survive: the "*" of a modified item and the extra status are
// put back after the cut instead of being cut off with the tail.
std::wstring StatusItemName(const StatusItem& item, const std::wstring& extraStatus) {
    std::wstring name = item.name;
    if (!item.shortcutTarget.empty()) name += L" -> " + item.shortcutTarget;
    // Kept without the star, so that the shortened forms can add their own star after the dots and
    // not show two.
    const std::wstring base = name;
    if (item.modified) {
        name += L"*";
        // 55 characters and the four of "...*" make 59, so a modified name never reaches the 61
        // test at the end.
        if (name.size() >= 60) name = Cut(base, 55) + L"...*";
    }
    if (item.extraStatus) {
        if (name.size() + extraStatus.size() >= 61) {
            // The extra status is kept whole and the name gives way. A status of 10 leaves 46
            // characters of the name, which with the dots makes 59, or 60 with a star. From a
            // status length of 56 on, nothing of the name is left.
            const size_t keep = extraStatus.size() < 56 ? 56 - extraStatus.size() : 0;
            return Cut(base, keep) + L"..." + (item.modified ? L"*" : L"") + extraStatus;
        }
        return Cut(name + extraStatus, 59);
    }
    if (name.size() >= 61) return Cut(name, 56) + L"...";
    // Matters for a name of exactly 60, which loses its last character without dots.
    return Cut(name, 59);
}

StatusTextArray BuildStatusTexts(const StatusInput& input, const StatusStrings& strings,
                                 const std::function<std::wstring(int64_t)>& byteSize,
                                 const std::function<std::wstring(int64_t)>& date) {
    StatusTextArray texts;
    // Without a formatter the plain byte count is shown.
    auto size = [&byteSize](int64_t bytes) { return byteSize ? byteSize(bytes) : std::to_wstring(bytes); };
    texts[0] = input.selectedCount == 1 ? strings.oneItem
                                        : FormatStatusText(strings.itemCount, {std::to_wstring(input.listCount)});
    // The size beside "1 item selected" is the selected file's; the list's status (its total) is
    // beside the count of the list.
    const std::wstring sizeText = input.selectedCount != 1 ? input.listStatus
                                  : input.selectedFiles > 0 ? size(input.selectedSize)
                                                            : std::wstring();
    // The closing bracket is added before the cut, so a very long status can lose it.
    if (!sizeText.empty()) texts[0] = Cut(texts[0] + L" (" + sizeText + L")", 100);

    // With two or more selected, texts 2 to 4 stay empty, as they describe one item only.
    if (input.selectedCount >= 2) {
        texts[1] = FormatStatusText(strings.selection, {std::to_wstring(input.selectedFiles), size(input.selectedSize)});
    } else if (input.focused) {
        const StatusItem& item = *input.focused;
        texts[1] = StatusItemName(item, strings.extraStatus);
        std::wstring detail;
        if (!item.folder && item.sized) detail = size(item.size) + L", ";
        // An unknown date type falls back to the first, which keeps the index inside both dates
        // and dateLabels.
        const size_t type = input.dateType >= 0 && input.dateType < 5 ? size_t(input.dateType) : 0;
        const int64_t when = item.dates[type];
        detail += strings.dateLabels[type] + L": " + (when == 0 || !date ? strings.noDate : date(when));
        texts[2] = detail;
        texts[3] = item.path;
        texts[4] = item.description;
    }
    for (std::wstring& text : texts) text = Cut(text, kStatusTextLimit);
    return texts;
}

PaneKind StatusListOf(int paneKind, bool imageBasketHasList, bool burnBasketHasList) {
    if (paneKind == kPaneImageBasket && imageBasketHasList) return kPaneImageBasket;
    if (paneKind == kPaneBurnBasket && burnBasketHasList) return kPaneBurnBasket;
    return kPaneFileList;
}

// ids, widths and textOfPane run in parallel and must grow together. The text panes share one id,
// so only textOfPane tells which text a pane shows; -1 marks a pane without one. If only texts 0
// and 3 are filled, it reads 0, 3, -1, -1, -1.
StatusPaneLayout LayoutStatusPanes(const StatusTextArray& texts, const std::function<int(const std::wstring&)>& width,
                                   int enginePaneId, int importPaneId) {
    StatusPaneLayout layout;
    for (int i = 0; i < kStatusTextCount; ++i) {
        if (texts[size_t(i)].empty()) continue;
        layout.ids.push_back(kStatusTextPaneId);
        layout.widths.push_back((width ? width(texts[size_t(i)]) : 0) + 10);
        layout.textOfPane.push_back(i);
    }
    for (int id : {importPaneId, enginePaneId}) {
        layout.ids.push_back(id);
        layout.widths.push_back(kEnginePaneWidth);
        layout.textOfPane.push_back(-1);
    }
    layout.ids.push_back(0);
    layout.widths.push_back(-1);
    layout.textOfPane.push_back(-1);
    return layout;
}

// The tests run from strongest to weakest, so their order decides mixed selections. In the image
// basket with several items, offline comes before folders; in the file list folders come first,
// and two offline folders give 51, not 60. The task pane itself and kinds above 10 keep the
// current state.
int ChooseTaskPaneState(int paneKind, const TaskSelection& s, int current) {
    if (paneKind == kPaneTaskPane || paneKind > 10) return current;
    switch (paneKind) {
        case kPaneFolderTree:
            if (s.count == 0 || !s.focusedFolder) return 3;
            if (s.shortcut) return 2;
            return s.virtualFolder ? 1 : 0;
        case kPaneCategoryTree:
            if (s.specialNode) return 7;
            return s.categoryKind == 1 ? 4 : s.categoryKind == 2 ? 5 : 6;
        case kPaneCalendar: {
            static const int states[] = {12, 11, 10, 9, 8};
            return states[s.calendarMode >= 0 && s.calendarMode < 5 ? s.calendarMode : 0];
        }
        case kPaneImageBasket:
            if (s.count == 0) return 22;
            if (s.count == 1) {
                if (s.folders) return s.offline ? 28 : 25;
                if (s.movies) return s.offline ? 29 : 24;
                if (s.images) return s.offline ? 26 : 23;
                return 27;
            }
            if (s.offline) return 34;
            if (s.folders) return 33;
            // Has to come before the movie and image tests, which would each claim a mixed
            // selection.
            if (s.images && s.movies) return 35;
            if (s.movies) return 32;
            return s.images ? 31 : 35;
        case kPaneFileList:
            if (s.count == 0) return 39;
            if (s.folders) {
                // A mix of folders and files gets one state, whatever the count or offline flag.
                if (!s.allFolders) return 49;
                if (s.offline) return s.count == 1 ? 50 : 51;
                return s.count == 1 ? 47 : 48;
            }
            if (s.count == 1) {
                if (s.images) return s.offline ? 43 : 40;
                if (s.movies) return s.offline ? 44 : 41;
                return s.offline ? 45 : 42;
            }
            if (s.offline) return 60;
            if (s.images && s.movies) return 58;
            if (s.images) return 56;
            return s.movies ? 57 : 59;
        case kPaneSearch: return 38;
        case kPaneProperties:
            if (s.count == 0) return 13;
            if (s.offline) return 21;
            if (s.count == 1) return s.folders ? 17 : s.images ? 14 : s.movies ? 15 : 16;
            if (s.folders) return 20;
            return s.images && !s.movies ? 18 : 19;
        default: return 39;
    }
}
