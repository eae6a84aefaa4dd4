// What the quick search page and the property pane page of the options dialog decide without a
// window. Each value is read and written under its group's lock for that one access.
#pragma once

#include <array>
#include <string>

class COptions;

// Three bits of the browser group's "SimpleSearch", one per check box.
class CQuickSearchPageValues {
public:
    static constexpr std::array<int, 3> kBits = {1, 4, 8};
    static constexpr std::array<int, 3> kControls = {10556, 10558, 10559};

    // Remembers, for each box, whether its bit is set.
    void Load(COptions& options);
    const std::array<bool, 3>& Loaded() const { return m_loaded; }
    // When any of `checked` differs from its remembered bit, writes the sum of the checked bits
    // (every other bit of the value is cleared) and answers true; otherwise writes nothing.
    bool Save(COptions& options, const std::array<bool, 3>& checked) const;

private:
    std::array<bool, 3> m_loaded{};
};

// The custom page of the properties pane: on or off, and its title.
class CPropertyPanePageValues {
public:
    void Load(COptions& options);
    int LoadedShow() const { return m_show; }
    const std::wstring& LoadedTitle() const { return m_title; }
    // Writes the switch when it differs and the title when it differs with regard to case; how
    // many values were written.
    int Save(COptions& options, int show, const std::wstring& title) const;

private:
    int m_show = 0;
    std::wstring m_title;
};
