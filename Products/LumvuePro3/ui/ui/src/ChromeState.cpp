/*
 * Reads and rebuilds a tool bar's buttons as a list of commands, and keeps a frame's layout,
 * button lists and shortcuts as string values under one registry key of the current user. The
 * value names start with the caller's kind, so several kinds of frame can share a key. Saving and
 * loading must agree on these names and on the comma-separated list of bars.
 */
#include "ChromeUI/ChromeState.h"

#include "ChromeUI/LumvueToolBar.h"
#include "Foundation/RegistryKey.h"

// A separator becomes 0, the value that RebuildToolBar turns back into a separator; an index
// without an item gives 0 too.
std::vector<int> ButtonsOf(const CLumvueToolBar& bar) {
    std::vector<int> commands;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        const wxAuiToolBarItem* item = bar.FindToolByIndex(i);
        commands.push_back(item && item->GetKind() == wxITEM_SEPARATOR ? 0 : item ? bar.CommandOfTool(item->GetId()) : 0);
    }
    return commands;
}

void RebuildToolBar(CLumvueToolBar& bar, const std::vector<int>& commands,
                    const std::function<void(CLumvueToolBar&, int command)>& addButton) {
    bar.Clear();
    for (int command : commands) {
        if (command == 0) {
            bar.AddSeparator();
        } else if (addButton) {
            addButton(bar, command);
        }
    }
    bar.Realize();
}

namespace {

// A value that cannot be read comes back as an empty string, so the loader does not tell it from
// one stored empty.
std::wstring Read(const RegistryKey& key, const std::wstring& name) {
    std::wstring text;
    return key.QueryStringValue(name.c_str(), text) == ERROR_SUCCESS ? text : std::wstring();
}

}  // namespace

bool SaveChromeState(const std::wstring& keyPath, const std::wstring& kind, const ChromeState& state) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return false;
    bool ok = key.SetString((kind + L"Layout").c_str(), state.layout.ToStdWstring().c_str()) == ERROR_SUCCESS;
    std::wstring names;
    // For kind "View" with bars Main and Edit this writes "ViewBar-Main" and "ViewBar-Edit", then
    // "ViewBars" as "Main,Edit". A bar's name must hold no comma, since the loader splits there. A
    // failed write makes the result false, but the remaining values are still written.
    for (const auto& [name, commands] : state.buttons) {
        names += (names.empty() ? L"" : L",") + name.ToStdWstring();
        ok &= key.SetString((kind + L"Bar-" + name.ToStdWstring()).c_str(), FormatButtonList(commands).c_str()) ==
              ERROR_SUCCESS;
    }
    ok &= key.SetString((kind + L"Bars").c_str(), names.c_str()) == ERROR_SUCCESS;
    ok &= key.SetString((kind + L"Keys").c_str(), FormatShortcuts(state.shortcuts).c_str()) == ERROR_SUCCESS;
    return ok;
}

ChromeState LoadChromeState(const std::wstring& keyPath, const std::wstring& kind) {
    ChromeState state;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return state;
    state.layout = Read(key, kind + L"Layout");
    const std::wstring names = Read(key, kind + L"Bars");
    size_t start = 0;
    while (start < names.size()) {
        // With "Main,Edit" the first pass takes 0 to 4 and goes on at 5. No further comma is
        // found, so the end becomes the size, 9, and the next start of 10 ends the loop.
        const size_t end = std::min(names.find(L',', start), names.size());
        const std::wstring name = names.substr(start, end - start);
        // A bar whose list does not parse is left out of the result, and the others still load.
        if (auto commands = ParseButtonList(Read(key, kind + L"Bar-" + name)))
            state.buttons.emplace_back(name, std::move(*commands));
        start = end + 1;
    }
    if (auto shortcuts = ParseShortcuts(Read(key, kind + L"Keys"))) state.shortcuts = std::move(*shortcuts);
    return state;
}
