/*
 * Holds the tool-bar rules that need no window: reading button strings, finding which bars show a
 * command, choosing online-print commands, and storing button lists and shortcuts as text.
 * ToolBarList is one shared list of bars that register and unregister themselves by pointer. The
 * two stored formats share Numbers, and their parsers reject a whole text when one part is
 * malformed instead of returning what was readable.
 */
#include "Chrome/ToolBarModel.h"

#include <algorithm>
#include <cwctype>

#include "Win/CaseFold.h"

ToolButtonFlags ParseToolButtonString(const std::wstring& s) {
    ToolButtonFlags flags;
    const size_t first = s.find(L'\n');
    // The string has up to three parts divided by line feeds. "Zoom\nZoom in\nD12T" gives the text
    // "Zoom in", sub-menu 12 and showText; without a line feed the defaults are returned.
    if (first == std::wstring::npos) return flags;
    const size_t second = s.find(L'\n', first + 1);
    flags.text = s.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
    if (second == std::wstring::npos) return flags;
    flags.hasFlags = true;
    const std::wstring letters = s.substr(second + 1);
    for (size_t i = 0; i < letters.size(); ++i) {
        switch (letters[i]) {
        case L'D': {
            // The digits as _wtoi reads them: none gives sub-menu 0.
            int value = 0;
            // The limit is tested before the next digit is added, so the value stays at six digits
            // or fewer and cannot overflow. Digits left over are ignored by the switch.
            while (i + 1 < letters.size() && std::iswdigit(letters[i + 1]) && value < 100000)
                value = value * 10 + (letters[++i] - L'0');
            flags.dropDownMenu = value;
            break;
        }
        case L'N': flags.hideImage = true; break;
        case L'T': flags.showText = true; break;
        default: break;
        }
    }
    return flags;
}

int DropDownButtonCommand(int command) {
    // Commands in this list keep their own number on a drop-down button; others get -1.
    static constexpr int kKeepCommand[] = {2333, 2138, 2264, 2088, 2093, 2095};
    return std::find(std::begin(kKeepCommand), std::end(kKeepCommand), command) != std::end(kKeepCommand) ? command
                                                                                                         : -1;
}

ToolBarList& ToolBarList::Instance() {
    static ToolBarList list;
    return list;
}

// The pointer is borrowed, so a bar must be removed before it is destroyed. A bar added twice has
// its buttons found twice, while one Remove takes out both entries.
void ToolBarList::Add(const IToolBarButtons* bar) { m_bars.push_back(bar); }

void ToolBarList::Remove(const IToolBarButtons* bar) { std::erase(m_bars, bar); }

int ToolBarList::FindCommandButtons(int command, std::vector<ToolButtonRef>& found) const {
    found.clear();
    if (command == 0) return 0;
    for (const IToolBarButtons* bar : m_bars) {
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            const std::optional<int> id = bar->GetButtonCommand(i);
            // A button without a value ends the scan of this bar, so the buttons behind it are not
            // examined; the next bar is still searched.
            if (!id) break;
            if (*id == command) found.push_back({bar, i});
        }
    }
    return int(found.size());
}

namespace {

bool EndsWithNoCase(const std::wstring& text, const std::wstring& ending) {
    // An empty ending would otherwise match every file.
    if (ending.empty() || ending.size() > text.size()) return false;
    return win::EqualsNoCase(std::wstring_view(text).substr(text.size() - ending.size()), ending);
}

std::vector<std::wstring> SplitEndings(const std::wstring& value) {
    std::vector<std::wstring> endings;
    std::wstring part;
    // The added ";" closes the last part, so it needs no code after the loop. Blanks are not
    // trimmed: in "a.apl; b.apl" the second ending begins with a blank.
    for (wchar_t c : value + L";") {
        if (c == L';' || c == L',') {
            if (!part.empty()) endings.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return endings;
}

}  // namespace

std::vector<int> OnlinePrintCommands(const std::vector<ExtensionCommand>& commands,
                                     const std::optional<std::wstring>& endings,
                                     const std::function<bool(int)>& onThisBar,
                                     const std::function<bool(int)>& onSomeBar) {
    std::vector<int> added;
    if (!endings) return added;
    const std::vector<std::wstring> list = SplitEndings(*endings);
    for (const ExtensionCommand& c : commands) {
        if (c.placement != 4 || c.hidden) continue;
        for (const std::wstring& ending : list) {
            // Worked out anew for each ending, so a file that matches two endings adds its command
            // once.
            const bool already = onThisBar(c.command) || std::find(added.begin(), added.end(), c.command) != added.end();
            if (EndsWithNoCase(c.pluginFile, ending) && !already && onSomeBar(c.command)) added.push_back(c.command);
        }
    }
    return added;
}

int StretchedBarWidth(int requested, int parentClientWidth) {
    // A request above 32000 means the full width of the parent; 32000 itself is taken literally.
    return requested > 32000 ? parentClientWidth : requested;
}

namespace {

// The numbers of a stored list; nullopt when a part is not a number of at most 9 digits.
std::optional<std::vector<int>> Numbers(const std::wstring& text, wchar_t separator) {
    std::vector<int> numbers;
    // Empty text is a valid empty list, but an empty part is not: "1," and "1,,2" both give
    // nullopt.
    if (text.empty()) return numbers;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        const std::wstring part = text.substr(start, end - start);
        const bool negative = !part.empty() && part[0] == L'-';
        const std::wstring digits = part.substr(negative ? 1 : 0);
        // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot throw.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), iswdigit))
            return std::nullopt;
        numbers.push_back((negative ? -1 : 1) * std::stoi(digits));
        start = end + 1;
    }
    return numbers;
}

}  // namespace

std::wstring FormatButtonList(const std::vector<int>& commands) {
    std::wstring text;
    for (size_t i = 0; i < commands.size(); ++i) text += (i ? L"," : L"") + std::to_wstring(commands[i]);
    return text;
}

std::optional<std::vector<int>> ParseButtonList(const std::wstring& text) { return Numbers(text, L','); }

std::wstring FormatShortcuts(const std::vector<ShortcutEntry>& shortcuts) {
    std::wstring text;
    // Flags 1, key 65 and command 8001 are written as "1:65:8001", the order in which
    // ParseShortcuts reads them back.
    for (size_t i = 0; i < shortcuts.size(); ++i)
        text += (i ? L";" : L"") + std::to_wstring(shortcuts[i].flags) + L":" + std::to_wstring(shortcuts[i].key) +
                L":" + std::to_wstring(shortcuts[i].command);
    return text;
}

std::optional<std::vector<ShortcutEntry>> ParseShortcuts(const std::wstring& text) {
    std::vector<ShortcutEntry> shortcuts;
    if (text.empty()) return shortcuts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(L';', start), text.size());
        const std::optional<std::vector<int>> parts = Numbers(text.substr(start, end - start), L':');
        // An empty entry, such as the one after a trailing ";", comes back from Numbers as a valid
        // empty list; the size test is what refuses it.
        if (!parts || parts->size() != 3) return std::nullopt;
        shortcuts.push_back({(*parts)[0], (*parts)[1], (*parts)[2]});
        start = end + 1;
    }
    return shortcuts;
}

std::vector<ShortcutEntry> ShareableShortcuts(const std::vector<ShortcutEntry>& shortcuts) {
    std::vector<ShortcutEntry> shared;
    // Both ends of the range count, so 8000 and 9500 are shared. The order of the entries is kept.
    for (const ShortcutEntry& s : shortcuts)
        if (s.command >= 8000 && s.command <= 9500) shared.push_back(s);
    return shared;
}
