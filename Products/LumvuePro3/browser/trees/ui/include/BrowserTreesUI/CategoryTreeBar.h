// The category pane of the browser frame: the category tree of the frame's catalog, made when the
// pane is first shown.
#pragma once

#include <functional>
#include <memory>

#include <wx/timer.h>

#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "ChromeUI/DockingPanes.h"

class CCategoryTreeBar : public CLumvueDockingControlBar {
public:
    // Hands out the tree of the frame's catalog (the application's cache); null for none.
    using TreeSource = std::function<std::shared_ptr<CCategoryTree>()>;

    CCategoryTreeBar(wxWindow* parent, IBrowser* frame, TreeSource source);

    // The tree window; made on first use.
    CCategoryTreeCtrl* GetTree();
    // Takes the tree of the catalog now open and builds the rows again.
    void Rebuild();
    // A keyboard move browses once the keys rest this long (timer 1991); a click at once.
    static constexpr int kBrowseTimer = 1991, kKeyboardRestMs = 300;

protected:
    void CreateContent() override;

private:
    IBrowser* m_frame;
    TreeSource m_source;
    CCategoryTreeCtrl* m_tree = nullptr;
    wxTimer m_browseTimer{this, kBrowseTimer};
};
