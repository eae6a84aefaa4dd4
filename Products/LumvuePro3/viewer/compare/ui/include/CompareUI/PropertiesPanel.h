// The comparison window's properties panel, docked beside the picture in single-pane mode: a
// property list of the shown picture's fields above a tab window of the histogram, survey and
// magnifier panes, which follow the first slot. The two rows' split and the selected tab are
// kept in the registry with the window's workspace.
#pragma once

#include <string>

#include "ChromeUI/DockingPanes.h"
#include "Compare/PropertyTexts.h"
#include "ImageLib/DIB.h"
#include "Options/CompareOptions.h"
#include "Options/OptionsPtr.h"

class CCompareHistogramBar;
class CCompareMagnifyBar;
class CCompareSurveyBar;
class CSimpleSplitter;
class CVykTabWnd;
class ICompareHost;
class ImageView;
namespace lumvue {
class CPropertyList;
}

class CPropertiesPanel : public CLumvueDockingControlBar {
public:
    static constexpr int kSplitterId = 666;
    enum { kHistogramTab = 0, kSurveyTab = 1, kMagnifierTab = 2 };
    // The panel's number in the docking state's key (the toolkit refuses it as a window id).
    static constexpr int kPanelId = 59649;

    CPropertiesPanel(wxWindow* parent, ICompareHost* owner);

    void SetOptions(OptionsPtr<CCompareOptions> options) { m_options = std::move(options); }
    // The first slot's view, which the survey and the magnifier follow.
    void SetView(ImageView* view) { m_view = view; }
    // Adds a header titled `title` with the text's label/value rows below it; `emptyFirst`
    // deletes every row before.
    void AddGroup(const std::wstring& text, const std::wstring& title, bool emptyFirst);
    void SetHistogramImage(const CDIBPtr& image);
    void RefreshHistogram();
    // `zoom`: the survey takes the view's zoom; `layout`: it lays itself out anew.
    void RefreshSurvey(bool zoom, bool layout);

    // The rows' split ("SplitterPos", the list's height, 100 without one) and the selected tab
    // ("ActiveTab") under the profile's key for this panel.
    void LoadState(const std::wstring& profile, int id = -1, int index = -1);
    void SaveState(const std::wstring& profile, int id = -1, int index = -1);

    lumvue::CPropertyList* GetPropertyList() const { return m_list; }
    CVykTabWnd* GetTabWnd() const { return m_tabs; }
    CSimpleSplitter* GetSplitter() const { return m_splitter; }
    int GetListHeight() const;
    int GetActiveTab() const;

protected:
    void CreateContent() override;

private:
    void OnSize(wxSizeEvent& event);
    // Sizes the splitter to the panel with the list `listHeight` pixels high (less when the panel
    // is smaller).
    void PlaceRows(int listHeight);
    std::wstring StateKey(const std::wstring& profile, int id, int index) const;

    ICompareHost* m_owner;
    OptionsPtr<CCompareOptions> m_options;
    ImageView* m_view = nullptr;
    CSimpleSplitter* m_splitter = nullptr;
    lumvue::CPropertyList* m_list = nullptr;
    CVykTabWnd* m_tabs = nullptr;
    CCompareHistogramBar* m_histogram = nullptr;
    CCompareSurveyBar* m_survey = nullptr;
    CCompareMagnifyBar* m_magnifier = nullptr;
    int m_activeTab = 0;
    int m_listHeight = 100;  // the list's wanted height
    int m_placedHeight = -1;  // the height the panel last gave it
};
