// The strip above the manage mode's file list that says what the list shows: the path box and the
// quick search box in folder mode, the filter's caption in bold (whole as a tool tip) when the
// filter combines several kinds of selection, and a button at the right end that sends the frame
// command 2075 (the frame shows or hides it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/window.h>

#include "BrowserNavigation/ViewFilter.h"

class CPathBox;
class CQuickSearch;
class IBrowser;

class CViewFilterCtrl : public wxWindow, public IViewFilterControl {
public:
    static constexpr wxWindowID kPathBoxId = 105;
    static constexpr wxWindowID kQuickSearchId = 106;
    static constexpr wxWindowID kButtonId = 100;
    static constexpr int kButtonCommand = 2075;

    CViewFilterCtrl(CViewFilter* filter, IBrowser* browser);
    ~CViewFilterCtrl() override;
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    CPathBox* GetPathBox() const { return m_pathBox; }
    CQuickSearch* GetQuickSearch() const { return m_quickSearch; }
    bool HasFocus() override;
    // The path box's height plus 6 (6 without it).
    int GetDesiredHeight() const;
    // The filter's selection or mode changed.
    void UpdateFromFilter();
    void UpdateControl() override { UpdateFromFilter(); }
    void ShowFilterButton(bool show);
    // The frame goes: the history is written now, and the strip no longer reaches the frame.
    void Shutdown();
    const std::wstring& GetCaption() const { return m_caption; }

    // The strip's own drawing into `dc` (the paint handler and picture tests).
    void PaintTo(wxDC& dc);

protected:
    // The file list's layout gives the strip this height plus 6.
    wxSize DoGetBestClientSize() const override;

private:
    void LayoutChildren();
    void OnPaint(wxPaintEvent& event);

    CViewFilter* m_filter;
    IBrowser* m_browser;
    CPathBox* m_pathBox = nullptr;
    CQuickSearch* m_quickSearch = nullptr;
    wxButton* m_button = nullptr;
    int m_buttonWidth = 0;
    bool m_buttonShown = false;
    int m_laidOutPromptWidth = 0;  // the quick search's prompt as the last layout measured it
    // The place the path box was last given (a refresh naming it again waits while the user types).
    struct ShownPath {
        std::wstring text;
        int32_t mode = 0, icon = -1;
        std::vector<uint8_t> itemIdList;
        bool operator==(const ShownPath&) const = default;
    };
    std::optional<ShownPath> m_shownPath;
    std::wstring m_caption;  // drawn in combined mode
};
