// What a filter page asks of its preset controls (the strip of stored settings above the page):
// the seam through which the page's preset hooks reach them. The preset controls implement it.
#pragma once

#include <string>
#include <vector>

// One stored preset: its name and its settings text, held with one zero character after it.
struct CPresetItem {
    std::wstring name;
    std::vector<wchar_t> data;
};

class IDefaultConfigListSet;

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
