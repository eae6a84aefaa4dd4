// The window that hosts and lays out the file-list area of the manage-mode frame: the view-filter
// bar, the file-list tool bar, the filter caption, the film-strip preview, the list, the bottom
// bar with the thumbnail-size control, and the two side panes. The rules are WrapperLayout's;
// this window reads its children and the options into it and applies the answer in one batch.
//
// The side panes are children of the wrapper here (they slide over the list, within it), so
// their rectangles need no conversion into the frame's coordinates.
#pragma once

#include <memory>

#include <wx/menu.h>
#include <wx/panel.h>

#include "FileList/WrapperLayout.h"

class COptions;
class CLumvueToolBar;
class CFilterCaptionBar;
class CBaseThumbSizeCtrl;
class CSelectiveBrowsingPane;
class CAFLTOCPane;

class CWrapperWnd : public wxPanel {
public:
    // The bars' context menu in the bundle.
    static constexpr int kBarsMenu = 551;

    // `options`: the frame's options (the file-list group is read and written under its lock).
    CWrapperWnd(wxWindow* parent, COptions* options);

    struct Children {
        wxWindow* viewFilterBar = nullptr;
        CLumvueToolBar* toolBar = nullptr;
        wxWindow* viewPane = nullptr;
        CSelectiveBrowsingPane* selectiveBrowsing = nullptr;
        CBaseThumbSizeCtrl* thumbSize = nullptr;
        wxWindow* list = nullptr;
        CAFLTOCPane* toc = nullptr;
        CFilterCaptionBar* captionBar = nullptr;
        CLumvueToolBar* bottomBar = nullptr;
    };
    void SetChildren(const Children& children);
    const Children& GetChildren() const { return m_children; }
    // The list's caption of the rating filter (none set: the caption bar keeps its text).
    void SetCaptionBuilder(CaptionBuilder builder) { m_caption = std::move(builder); }
    // The list's row in film-strip mode, and its relayout from the first item.
    void SetListHooks(std::function<int()> filmstripRowHeight, std::function<void()> relayout) {
        m_filmstripRow = std::move(filmstripRowHeight);
        m_relayoutList = std::move(relayout);
    }

    void RecalcChildLayout(bool refreshList);
    void ShowToolbar(bool show);
    void ShowBottomToolbar(bool show);
    void ToggleSelectiveBrowsingPane();
    void ToggleTocPane();
    void RefreshThumbSize();
    void EnableChildren(bool enable);
    bool IsToolbarShown() const;
    bool IsBottomToolbarShown() const;
    // What the layout would be now (the tests read it).
    WrapperLayoutInput LayoutInput() const;

    // Menu 551 as a right click on either bar shows it; the frame marks and carries out its
    // commands (they reach it from the wrapper).
    std::unique_ptr<wxMenu> BuildBarsMenu() const;

    // The one-pixel ring in entry 69 (the paint handler and the picture tests).
    void PaintTo(wxDC& dc);

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnToolBarShown(wxCommandEvent& event);

    COptions* m_options;
    Children m_children;
    CaptionBuilder m_caption;
    std::function<int()> m_filmstripRow;
    std::function<void()> m_relayoutList;
};
