#include "Edit/EditModeMenu.h"

#include <algorithm>

#include "Foundation/RegistryKey.h"

namespace {

std::wstring Cut(const std::wstring& text) { return text.substr(0, kEditModeTextLimit); }

bool IsSeparator(const MenuTemplateItem& item) { return !(item.flags & MF_POPUP) && item.command == 0 && item.text.empty(); }

}  // namespace

std::vector<EditModeTabItem> EditModeTabsFromMenu(const std::vector<MenuTemplateItem>& stream) {
    std::vector<EditModeTabItem> tabs;
    for (const MenuTemplateItem& item : stream) {
        if (item.level == 0) {
            tabs.push_back({Cut(item.text), {}});
        } else if (item.level == 1 && (item.flags & MF_POPUP) && !tabs.empty()) {
            tabs.back().groups.push_back({Cut(item.text), {}});
        } else if (item.level == 2 && !(item.flags & MF_POPUP) && !tabs.empty() && !tabs.back().groups.empty()) {
            EditModeLink link;
            link.separator = IsSeparator(item);
            if (!link.separator) link.command = int(item.command), link.text = Cut(item.text);
            tabs.back().groups.back().links.push_back(std::move(link));
        }
    }
    return tabs;
}

const std::vector<EditModeFilter>& EditModeFilters() {
    static const std::vector<EditModeFilter> table = {
        {27314, L"REDEYE", -1},         {27315, L"HEALING_BRUSH", -1}, {27244, L"BUBBLETEXT", -1},
        {27243, L"WATERMARK", -1},      {27242, L"BORDERS", 0},        {27241, L"BORDERS", 1},
        {27249, L"SELECTIONS", -1},     {27290, L"COLOR", 3},          {27283, L"COLOR", 0},
        {27378, L"COLOR", 6},           {27284, L"COLOR", 1},          {27289, L"COLOR", 2},
        {27299, L"CROP", -1},           {27300, L"RESIZE", -1},        {27313, L"PIXELFORMAT", -1},
        {27288, L"COLOR", 5},           {27239, L"EXPOSURE", 1},       {27236, L"EXPOSURE", 2},
        {27237, L"EXPOSURE", 0},        {27245, L"EXPOSURE", 3},       {27246, L"LCE", -1},
        {27250, L"SHARPNESS", 2},       {27292, L"SHARPNESS", 1},      {27294, L"NOISE", -1},
        {27317, L"EFFECTS", -1},        {27295, L"ROTATE", 0},         {27296, L"ROTATE", 1},
        {27297, L"DISTORTCORRECT", 0},  {27298, L"DISTORTCORRECT", 1}, {27318, L"USER_DEFINED", -1},
        // The colour temperature page has a link of its own, greyed while its switch is missing.
        {27319, L"COLOR", 4},
    };
    return table;
}

const EditModeFilter* FindEditModeFilter(int command) {
    const std::vector<EditModeFilter>& table = EditModeFilters();
    const auto found = std::find_if(table.begin(), table.end(), [&](const EditModeFilter& f) { return f.command == command; });
    return found == table.end() ? nullptr : &*found;
}

std::wstring LiteralLabel(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out += c;
        if (c == L'&') out += L'&';
    }
    return out;
}

std::vector<bool> ReadGroupExpandStates(const wchar_t* path, const std::vector<std::wstring>& captions) {
    std::vector<bool> expanded(captions.size(), true);
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, path) != 0) return expanded;
    for (size_t i = 0; i < captions.size(); ++i) {
        DWORD value = 1;
        if (key.QueryDWORDValue(captions[i].c_str(), value) == 0) expanded[i] = value != 0;
    }
    return expanded;
}

bool WriteGroupExpandStates(const wchar_t* path, const std::vector<std::wstring>& captions,
                            const std::vector<bool>& expanded) {
    RegistryKey key;
    if (captions.size() != expanded.size() || key.OpenWriteKey(HKEY_CURRENT_USER, path) != 0)
        return false;
    bool written = true;
    for (size_t i = 0; i < captions.size(); ++i) written &= key.SetDWORD(captions[i].c_str(), expanded[i] ? 1 : 0) == 0;
    return written;
}
