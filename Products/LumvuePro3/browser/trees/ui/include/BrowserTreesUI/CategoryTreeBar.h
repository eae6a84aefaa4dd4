// The category pane of the browser frame: the category tree of the frame's catalog and the
// easy-select strip at its left while the category tree options show it, made when the pane is
// first shown. The strip comes and goes with the options without the tree being made again.
#pragma once

#include <functional>
#include <memory>

#include <wx/timer.h>

#include "Browser/FileCommands.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserTreesUI/CategoryTreeState.h"
#include "ChromeUI/DockingPanes.h"
#include "Foundation/Observer.h"

class CTreeCtrlSelector;

class CCategoryTreeBar : public CLumvueDockingControlBar, public Observer, public IFileCommandPane {
public:
    // Hands out the tree of the frame's catalog (the application's cache); null for none.
    using TreeSource = std::function<std::shared_ptr<CCategoryTree>()>;
    static constexpr int kStripWidth = 20;
    static constexpr int kStripID = 1, kTreeID = 3;
    static constexpr UINT kStripTooltipText = 1382;
    // The options' change bit that says the category tree options changed.
    static constexpr uint32_t kTreeOptionsChanged = 4;

    CCategoryTreeBar(wxWindow* parent, IBrowser* frame, TreeSource source);
    ~CCategoryTreeBar() override;

    // The tree window; made on first use.
    CCategoryTreeCtrl* GetTree();
    // The tree window, or null before the content exists.
    CCategoryTreeCtrl* GetTreeCtrl() const { return m_tree; }
    CTreeCtrlSelector* GetStrip() const { return m_strip; }
    bool IsEasySelectShown() const { return m_easySelect; }
    // The tree and the strip go, and the pane stops observing the frame: the frame calls it while
    // it still stands (the panes themselves go after it).
    void DestroyContent();
    // Takes the tree of the catalog now open and builds the rows again.
    void Rebuild();
    // The tree's selection and expansion into `state`, and back.
    bool CaptureState(CategoryTreeState& state) const;
    void RestoreState(const CategoryTreeState& state);
    bool IsEditingLabel() const;
    // A keyboard move browses once the keys rest this long (timer 1991); a click at once.
    static constexpr int kBrowseTimer = 1991, kKeyboardRestMs = 300;

    // Observer: the strip follows the category tree options (kind 36 with bit 4).
    int32_t Update(Observable* source, UpdateType* update) override;

    // The frame's cut, copy, paste, delete and rename (Ctrl+X, C, V, Delete, F2) while the pane
    // is active: the tree's own commands on its category.
    FileSelectionFacts FileCommandSelection() override;
    PaneAnswers FileCommandAnswers() override;
    void RunFileCommand(int command) override;

protected:
    void CreateContent() override;

private:
    void ReadStripOptions();
    void Arrange();

    IBrowser* m_frame;
    TreeSource m_source;
    CCategoryTreeCtrl* m_tree = nullptr;
    CTreeCtrlSelector* m_strip = nullptr;
    bool m_easySelect = true, m_tooltip = true, m_observing = false;
    wxTimer m_browseTimer{this, kBrowseTimer};
};
