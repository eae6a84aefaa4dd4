// The browser frame as its view filter sees it, and the filter of the mouse's history buttons:
// small sides of the frame of their own, so that the frame keeps only its windows and commands.
#pragma once

#include <vector>

#include <wx/eventfilter.h>

#include "BrowserUI/Browser.h"

// The file list as the view filter sees it: the listing changed, or shows nothing.
struct CBrowser::ViewFilterList : IViewFilterList {
    explicit ViewFilterList(CBrowser& frame) : frame(frame) {}
    void PostListChanged(int32_t wparam) override;
    CBrowser& frame;
};

// What the view filter takes into its combined mode: the selection it listed before.
struct CBrowser::ViewFilterFrame : IViewFilterFrame {
    explicit ViewFilterFrame(CBrowser& frame) : frame(frame) {}
    void CollectPaneFolders(CDirRefTable& out) override { out = folders; }
    void CollectPaneCategories(std::vector<CCategory>& c, std::vector<int32_t>& r, CViewFilter::ValueTable& v,
                               int32_t& type) override {
        c = categories, r = ratings, v = values, type = browsingType;
    }
    void CollectPaneDateRanges(std::vector<CCalendarDateRange>& out) override { out = ranges; }
    void ShowRemovableDriveWarning() override;
    int32_t ShowCDDriveWarning() override;
    CBrowser& frame;
    CDirRefTable folders;
    std::vector<CCategory> categories;
    std::vector<int32_t> ratings;
    CViewFilter::ValueTable values;
    int32_t browsingType = 0;
    std::vector<CCalendarDateRange> ranges;
};

// Mouse buttons 4 and 5 over any window of the frame.
struct CBrowser::HistoryButtons : wxEventFilter {
    explicit HistoryButtons(CBrowser& frame) : frame(frame) { wxEvtHandler::AddFilter(this); }
    ~HistoryButtons() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override;
    CBrowser& frame;
};
