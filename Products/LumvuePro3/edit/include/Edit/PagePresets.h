// What a filter page asks of its preset controls (the strip of stored settings above the page):
// the seam through which the page's preset hooks reach them, and the list through which a page
// adds its built-in presets. The preset controls implement both.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One stored preset: its name and its settings text. Filled from a page the text has one zero
// character after it; read from the registry it has none. The text ends at the first zero.
struct CPresetItem {
    std::wstring name;
    std::vector<wchar_t> data;
};

// A built-in preset of a page: `size` is the byte count of `data`, the settings text as wide
// characters (a page usually passes sizeof of its literal, terminator included).
struct DefaultConfig {
    std::wstring name;
    size_t size = 0;
    const wchar_t* data = nullptr;
};

class IDefaultConfigListSet {
public:
    virtual ~IDefaultConfigListSet() = default;
    // Adds an entry named `config.name` holding `config.size` bytes of its text, and enables the
    // combo box and the delete button.
    virtual void AddDefaultConfig(const DefaultConfig& config) = 0;
};

// Adds one built-in preset per text, named by the string of the same index, with the text's
// terminator in the byte count. The texts must live as long as the list may read them.
void AddDefaultPresetTexts(IDefaultConfigListSet* list, const unsigned* nameIds, const std::wstring* texts,
                           size_t count);
// A page's answer to the preset strip: its built-in texts `made` kept in `kept` (the page's own, so
// that they live as long as the list may read them) and added under the names of `nameIds`; 0
// without a list, which keeps `kept` as it was.
template <size_t N>
int AddDefaultPresetArray(IDefaultConfigListSet* list, const unsigned (&nameIds)[N], std::array<std::wstring, N>& kept,
                          std::array<std::wstring, N> made) {
    if (!list) return 0;
    kept = std::move(made);
    AddDefaultPresetTexts(list, nameIds, kept.data(), N);
    return 1;
}

class IPagePresets {
public:
    virtual ~IPagePresets() = default;
    // Each answers nonzero when it did something.
    virtual int LoadPresets(const std::wstring& setName) = 0;
    virtual int SavePresets() = 0;
    virtual int AddDefaultPresets() = 0;
    virtual int StoreLastUsed() = 0;
    virtual int SelectLastUsed() = 0;
    // The combo box's selection: whether an entry is current, and setting none (which also
    // disables the delete button).
    virtual bool HasCurrentEntry() const = 0;
    virtual void ClearSelection() = 0;
};
