/*
 * Docks a category tree beside a narrow strip and turns the tree's selection into file listings.
 * The constructor asks for the content at once, and DestroyContent takes it down. Selection events
 * end in BrowseSelection, either by CallAfter or after a timer, while option notices come in
 * through Update and lead back to Arrange. A null m_tree means there is no content, so queued
 * calls test it again when they run.
 */
#include "BrowserTreesUI/CategoryTreeBar.h"

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"
#include "ControlsUI/ControlEvents.h"
#include "Foundation/ResourceModule.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

CCategoryTreeBar::CCategoryTreeBar(wxWindow* parent, IBrowser* frame, TreeSource source)
    : CLumvueDockingControlBar(parent, "CategoryTree"), m_frame(frame), m_source(std::move(source)) {
    // The pane may be shown before the frame's catalog is open: its tree comes once there is one.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Skip comes first, so the early returns below still let other handlers have the idle
        // event.
        event.Skip();
        // Until the tree has its categories, the source is asked again on each idle event and may
        // still give null.
        if (!m_tree || m_tree->GetCategoryTree() || !m_source) return;
        if (std::shared_ptr<CCategoryTree> tree = m_source()) m_tree->SetCategoryTree(std::move(tree));
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        if (m_tree) m_tree->SetFocus();
        event.Skip();
    });
    // The windows exist from the pane's creation on, shown or not.
    EnsureContent();
}

// Taken down here, while m_browseTimer and the other members still exist; the base class
// destructor runs after they are gone.
CCategoryTreeBar::~CCategoryTreeBar() { DestroyContent(); }

// A second call does nothing more: the flag and both pointers are reset, and deleting null has no
// effect.
void CCategoryTreeBar::DestroyContent() {
    if (m_observing && m_frame) m_frame->RemoveObserver(this);
    m_observing = false;
    m_browseTimer.Stop();
    // The tree redraws its strip while its rows go: the strip goes last, told first.
    if (m_strip) m_strip->SetTree(nullptr);
    delete m_tree;
    m_tree = nullptr;
    delete m_strip;
    m_strip = nullptr;
}

// Without a frame, options or the option group, both flags keep the values they had.
void CCategoryTreeBar::ReadStripOptions() {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options) return;
    if (auto group = options->GetCategoryTreeOptions(); !!group) {
        auto locked = group.Lock();
        m_easySelect = locked->m_showEasySelect != 0;
        m_tooltip = locked->m_easySelectTooltip != 0;
    }
}

void CCategoryTreeBar::CreateContent() {
    // The result is kept so that DestroyContent removes only a registration that was made.
    if (m_frame) m_observing = m_frame->AddObserver(this) != 0;
    ReadStripOptions();
    // The strip is made first because the tree's constructor takes it; the strip learns of the
    // tree through SetTree once the rows are built.
    m_strip = new CTreeCtrlSelector(this, kStripID, nullptr, wxPoint(0, 0), wxSize(kStripWidth, -1));
    m_tree = new CCategoryTreeCtrl(this, m_frame, m_source ? m_source() : nullptr,
                                   m_frame ? m_frame->GetOptions() : nullptr, m_strip, CCategoryTreeCtrl::kPaneStyle,
                                   kTreeID);
    m_tree->BuildTree();
    m_strip->SetTree(m_tree);
    m_strip->SetTooltip(LoadResourceString(nullptr, kStripTooltipText), m_tooltip);
    // The tree's selection is what the file list shows: a click lists it at once, a keyboard
    // move once the keys rest.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != kTreeSelChangedMessage || event.Sender() != m_tree) {
            event.Skip();
            return;
        }
        if (event.First() == kTreeSelByKeyboard) {
            // Each keyboard move starts the one-shot timer again, so of five quick moves only the
            // last row is listed.
            m_browseTimer.StartOnce(kKeyboardRestMs);
        } else {
            // A listing still waiting from the keyboard is dropped, or the selection would be
            // listed twice.
            m_browseTimer.Stop();
            CallAfter([this] {
                if (m_tree) m_tree->BrowseSelection();
            });
        }
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_tree) m_tree->BrowseSelection();
    }, kBrowseTimer);
    Arrange();
}

void CCategoryTreeBar::Arrange() {
    if (!m_tree) return;
    const wxSize size = GetClientSize();
    const int left = m_easySelect ? kStripWidth : 0;
    m_strip->Show(m_easySelect);
    m_strip->SetSize(0, 0, kStripWidth, size.y);
    // A pane narrower than the strip would give a negative width, and wxWidgets reads -1 as a
    // default size, so the width stops at 0.
    m_tree->SetSize(left, 0, std::max(0, size.x - left), size.y);
}

int32_t CCategoryTreeBar::Update(Observable*, UpdateType* update) {
    // The kind has to be checked before the cast below. 0 means the notice was not for this pane;
    // an options notice gives 1 even when no tree option changed.
    if (!update || update->kind != kUpdateOptions) return 0;
    if (!(static_cast<OptionsUpdatedUT*>(update)->changedFlags & kTreeOptionsChanged)) return 1;
    // The notice may come from another thread: the options are read on the pane's own.
    CallAfter([this] {
        if (!m_tree) return;
        ReadStripOptions();
        m_strip->SetTooltip(m_strip->GetTooltipText(), m_tooltip);
        Arrange();
    });
    return 1;
}

// Makes the content when there is none, unlike the methods below, which then do nothing or give an
// empty answer.
CCategoryTreeCtrl* CCategoryTreeBar::GetTree() {
    EnsureContent();
    return m_tree;
}

void CCategoryTreeBar::Rebuild() {
    if (m_tree) m_tree->SetCategoryTree(m_source ? m_source() : nullptr);
}

bool CCategoryTreeBar::CaptureState(CategoryTreeState& state) const {
    if (!m_tree) return false;
    state.Capture(*m_tree, CategoryTreeState::kAll);
    return true;
}

void CCategoryTreeBar::RestoreState(const CategoryTreeState& state) {
    if (m_tree) state.Restore(*m_tree);
}

bool CCategoryTreeBar::IsEditingLabel() const { return m_tree && m_tree->IsEditingLabel(); }

FileSelectionFacts CCategoryTreeBar::FileCommandSelection() {
    FileSelectionFacts facts;
    if (!m_tree) return facts;
    const auto state = [this](int command) { return m_tree->CommandState(command).value_or(false); };
    // One row at most is counted, the highlighted or else the caret row, and only if it stands for
    // a category.
    facts.count = m_tree->CategoryNodeOf(m_tree->GetSelectedOrCaretItem(nullptr)) ? 1 : 0;
    facts.allCanMove = state(kCmdCut);
    facts.allCanCopy = state(kCmdCopy);
    facts.allCanRename = state(kCmdRename);
    facts.allCanDelete = state(kCmdDelete);
    return facts;
}

PaneAnswers CCategoryTreeBar::FileCommandAnswers() {
    PaneAnswers answers;
    if (!m_tree) return answers;
    const auto state = [this](int command) { return m_tree->CommandState(command).value_or(false); };
    answers.canCut = state(kCmdCut);
    answers.canCopy = state(kCmdCopy);
    answers.canPaste = state(kCmdPaste);
    answers.canDelete = state(kCmdDelete);
    answers.canRename = state(kCmdRename);
    return answers;
}

void CCategoryTreeBar::RunFileCommand(int command) {
    switch (command) {
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdDelete:
    case kCmdRename:
        // RunCommand checks the command's state again, so a command that no longer applies only
        // clears the highlight.
        if (m_tree) m_tree->RunCommand(command);
        break;
    default: break;
    }
}
