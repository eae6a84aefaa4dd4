// The manage mode's folder tree: the selection is browsed in the frame's file list. A click
// browses at once; a keyboard move browses only once the keys have rested, so running the caret
// down a long list with the arrows lists the folder it stops on, not every folder on the way.
#pragma once

#include "BrowserTreesUI/BaseFolderTreeCtrl.h"

class CFolderTreeCtrl : public CBaseFolderTreeCtrl {
public:
    // The rest after the last keyboard move before the caret's folder is browsed.
    static constexpr int kBrowseTimerID = 102;
    static constexpr int kKeyboardRestMs = 300;

    // `companion` is the easy-select strip beside the tree, or null.
    CFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion,
                    wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~CFolderTreeCtrl() override;

    // Walks to the folder the frame lists and makes it the caret without browsing it again.
    void ShowFolder(const DirEntryRefCountPtr& folder);
    // A keyboard move waits for its rest.
    bool IsBrowsePending() const { return m_browseTimer.IsRunning(); }

protected:
    bool OnItemClicked(const TreeItem& item) override;
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    void OnCaretChanged(const TreeItem& item) override;

private:
    void OnBrowseTimer(wxTimerEvent& event);
    void Browse();
    bool IsListed(const TreeItem& item) const;

    wxTimer m_browseTimer;
    bool m_clicked = false;
    // The folder the file list shows as far as this tree knows: a caret arriving on it browses nothing.
    std::wstring m_listedPath;
};
