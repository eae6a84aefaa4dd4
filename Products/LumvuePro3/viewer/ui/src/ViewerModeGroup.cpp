/*
 * Carries out the viewer's commands for moving between view, edit, develop, manage and online
 * modes and for closing the viewer. OnUpdate and OnCommand take the command ids; a mode bar click
 * is turned into an action by OnModeBarButton from the mode state and a few facts about the item,
 * then carried out through m_host. Mode state is shared through m_host.Modes(), which calls such
 * as LeaveEditMode change, so it has to be read again after them. IsModeCommandEnabled is the
 * common rule behind the menu state and several handlers.
 */
#include "ViewerUI/ViewerModeGroup.h"

#include <wx/aui/framemanager.h>
#include <wx/event.h>
#include <wx/frame.h>

#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageLibUI/ImageView.h"
#include "Viewer/EditManager.h"
#include "ChromeUI/ModeBar.h"
#include "Viewer/ViewerModes.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerPanesUI/EditPanes.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ViewerImageGroup.h"

std::vector<ViewerCommandRange> ViewerModeGroup::CommandRanges() const {
    return SingleCommands({kCommandManageMode, kModeBrowseCommand, kModeViewCommand, kModeEditCommand,
                           kModeOnlineCommand, kCommandEdit, kCommandLeaveEdit, kCommandUndo, kCommandRedo,
                           kCommandUndoAll, kCommandCloseViewer, kCommandCloseViewerToo, kCommandCopyDeveloped,
                           kCommandPreviewBar});
}

// A listed command counts as handled even when its guard refuses the work, for instance a copy of
// the developed image while the editor is busy. False is kept for ids outside the list.
bool ViewerModeGroup::OnCommand(int command) {
    switch (command) {
        case kCommandManageMode: ReturnFromViewer(); return true;
        case kModeBrowseCommand:
        case kModeViewCommand:
        case kModeEditCommand:
        // OnModeBar takes a button number, so the id is made relative to the browse command. This
        // needs the four mode ids to follow each other in the order of the kMode values.
        case kModeOnlineCommand: OnModeBar(command - kModeBrowseCommand); return true;
        case kCommandEdit:
        case kCommandLeaveEdit:
        case kCommandUndo:
        case kCommandRedo:
        case kCommandUndoAll: OnModeCommand(command); return true;
        case kCommandCloseViewer:
        case kCommandCloseViewerToo: m_host.CloseViewer(); return true;
        case kCommandCopyDeveloped:
            // The menu rule is asked again because a command can arrive without an update before
            // it. The rule also tests the editor for null, which the call here relies on.
            if (IsModeCommandEnabled(command)) m_host.EditManager()->CopyDevelopedImageToClipboard();
            return true;
        // Each use turns the bar over from what shows now.
        case kCommandPreviewBar:
            if (IsModeCommandEnabled(command)) m_host.EditManager()->TogglePreviewBar(!PreviewBarShown());
            return true;
        default: return false;
    }
    return true;
}

// For an id outside the list the event is left untouched and false is returned, so another handler
// can set its state.
bool ViewerModeGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    switch (command) {
        // Not offered in edit mode, where ReturnFromViewer would return at once.
        case kCommandManageMode: event.Enable(m_host.Owner() != nullptr && !m_host.Modes().editMode); break;
        // Stays usable in edit mode, where it leads out of the mode, but not while LeaveEditMode
        // has its save question open.
        case kModeBrowseCommand: event.Enable(m_host.Owner() != nullptr && !m_host.Modes().queryInProgress); break;
        case kModeViewCommand: event.Enable(true); break;
        case kModeEditCommand:
        case kModeOnlineCommand:
        case kCommandEdit:
        case kCommandLeaveEdit:
        case kCommandUndo:
        case kCommandRedo:
        case kCommandUndoAll:
        case kCommandCopyDeveloped: event.Enable(IsModeCommandEnabled(command)); break;
        case kCommandCloseViewer:
        case kCommandCloseViewerToo: event.Enable(!m_host.IsClosing()); break;
        case kCommandPreviewBar: {
            const bool enabled = IsModeCommandEnabled(command);
            event.Enable(enabled);
            // A disabled item shows no check mark, even if the pane happens to be visible.
            event.Check(enabled && PreviewBarShown());
            break;
        }
        default: return false;
    }
    return true;
}

// The docking manager's pane is asked, not the window; a preview window that does not exist counts
// as hidden.
bool ViewerModeGroup::PreviewBarShown() {
    CPreviewWnd* preview = m_host.EditMode().PreviewWindow();
    return preview && m_host.Manager().GetPane(preview).IsShown();
}

// First collects the facts, then lets OnModeBarButton choose and only acts on its answer. Without
// an item the storage model is passed as 0, so hasItem is what tells the two cases apart.
void ViewerModeGroup::OnModeBar(int button) {
    ModeBarFacts facts;
    facts.editorBusy = m_host.EditManager() && m_host.EditManager()->IsBusy();
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    facts.hasItem = item != nullptr;
    facts.storageModel = item ? itemquery::StorageModelQuery(*item.GetPointer()) : 0;
    switch (OnModeBarButton(m_host.Modes(), button, facts)) {
        case ModeBarAction::leaveEdit:
            // LeaveEditMode reads this flag at its end to choose between SwitchToManageMode and
            // ReturnFromViewer, so it must be set before the call. It is cleared afterwards in any
            // case, so that a leave the user cancelled does not affect a later one.
            m_host.Modes().leavingToManage = m_host.Modes().returnMode == kModeManage;
            m_host.LeaveEditMode();
            m_host.Modes().leavingToManage = false;
            break;
        case ModeBarAction::endDevelop:
            // The editor ends develop mode and reports its closing result back.
            m_host.Modes().leavingToManage = m_host.Modes().returnMode == kModeManage;
            // Closing the filter can already leave edit mode through the editor's report, so
            // editMode is tested again on the next line.
            m_host.EditManager()->CloseOpenFilter(1, 0);
            if (m_host.Modes().editMode) m_host.LeaveEditMode();
            m_host.Modes().leavingToManage = false;
            break;
        case ModeBarAction::switchToManage:
            m_host.SaveBarState();
            SwitchToManageMode();
            break;
        case ModeBarAction::switchToOnline:
            m_host.SaveBarState();
            SwitchToOnlineMode();
            break;
        case ModeBarAction::enterEdit:
        case ModeBarAction::enterDevelop:
            // With no editor, no item or no loaded image the click has no effect and the mode
            // stays as it was.
            if (!m_host.EditManager() || !item || m_host.GetImageView()->GetImage() == nullptr) break;
            // Only a windowed frame has a placement worth keeping; the full-screen rectangle would
            // overwrite the normal one.
            if (!m_host.Frame().IsFullScreen()) SaveWindowPlacement(m_host.KeyPath().c_str(), L"ModeWndPos", &m_host.Frame());
            // Both actions end up here, and the button and storage model decide between them, not
            // the action. The edit button with storage model 0 enters develop mode; with storage
            // model 1 it enters plain edit mode.
            if (button == kModeEdit && facts.storageModel == 0) {
                // Set ahead of the call; EnterDevelopMode clears it again when the user cancels
                // the save question.
                m_host.Modes().developMode = true;
                m_host.EnterDevelopMode(1);
            } else {
                m_host.EnterEditMode();
            }
            break;
        case ModeBarAction::nothing: break;
    }
}

void ViewerModeGroup::SwitchToManageMode() {
    bool cancelled = false;
    // A refusal ends the switch before any work is stopped. The return value is enough here, so
    // the cancelled flag is not read.
    if (!m_host.QuerySaveChanges(&cancelled, false)) return;
    m_host.StopWorkForTransition();
    // Leaving edit mode can be refused too, and then the viewer stays in front.
    if (m_host.Modes().editMode && !m_host.LeaveEditMode()) return;
    // The browser shows before the viewer hides: the screen is never empty.
    if (m_host.Owner()) m_host.Owner()->ShowManageMode(&m_host.Frame());
}

// True only once the online frame is showing. Work is stopped after that, the reverse of
// SwitchToManageMode, because ShowOnlineMode can fail.
bool ViewerModeGroup::SwitchToOnlineMode() {
    bool cancelled = false;
    if (!m_host.QuerySaveChanges(&cancelled, false)) return false;
    // Without an online frame nothing is stopped and the viewer stays as it is.
    if (!m_host.Owner() || !m_host.Owner()->ShowOnlineMode(&m_host.Frame())) return false;
    m_host.StopWorkForTransition();
    return true;
}

// In edit mode a close command only ends the mode, and LeaveEditMode's return mode decides what
// shows next. Outside it the whole viewer is put away.
void ViewerModeGroup::CloseViewer() {
    if (m_host.IsClosing()) return;
    if (m_host.Modes().editMode) {
        // Develop mode and a filter still at work end through the editor, which reports back.
        if (m_host.EditManager() && (m_host.Modes().developMode || (m_host.Modes().filterProgress && m_host.Modes().unappliedEdit)))
            m_host.EditManager()->CloseOpenFilter(0, 0);
        // The editor's report may have ended the mode during CloseOpenFilter, so the state is read
        // afresh.
        if (m_host.Modes().editMode) m_host.LeaveEditMode();
        return;
    }
    bool cancelled = false;
    if (!m_host.QuerySaveChanges(&cancelled, false)) return;
    m_host.SaveBarState();
    // A viewer with an owner is handed over to the browser and not closed here. Without an owner
    // there is nothing to return to, so the frame closes.
    if (m_host.Owner())
        SwitchToManageMode();
    else
        m_host.Frame().Close();
}

// Also called at the end of LeaveEditMode, when the viewer goes back to manage mode without
// leavingToManage being set.
void ViewerModeGroup::ReturnFromViewer() {
    if (m_host.Modes().editMode) return;
    if (!m_host.Modes().developMode) m_host.SaveBarState();
    SwitchToManageMode();
}

void ViewerModeGroup::OnModeCommand(int command) {
    switch (command) {
        case kCommandEdit:
            // In develop mode the edit command does not enter anew; it turns the running session
            // into a plain edit.
            if (m_host.Modes().developMode) {
                m_host.SwitchDevelopToEdit();
            } else if (!m_host.Modes().editMode && IsModeCommandEnabled(command)) {
                if (!m_host.Frame().IsFullScreen()) SaveWindowPlacement(m_host.KeyPath().c_str(), L"ModeWndPos", &m_host.Frame());
                // Has to be set before EnterEditMode, which hides the view panes only for this
                // return mode. LeaveEditMode later uses it to come back to view mode.
                m_host.Modes().returnMode = kModeView;
                m_host.EnterEditMode();
            }
            break;
        case kCommandLeaveEdit:
            // Develop mode is left as if the view button had been clicked, so the same decision
            // and the editor's own closing apply.
            if (m_host.Modes().developMode)
                OnModeBar(kModeView);
            else if (m_host.Modes().editMode)
                m_host.LeaveEditMode();
            break;
        case kCommandUndo:
        case kCommandUndoAll:
        case kCommandRedo: {
            // Develop mode has no part in the quick edit history, so undo and redo do nothing
            // there.
            if (!m_host.Modes().editMode || m_host.Modes().developMode || !m_host.EditManager()) break;
            // A stroke of the open drawing tool is the open group's own step, not one of the
            // viewer's edits yet.
            if (command == kCommandUndo && m_host.EditManager()->HasOwnUndoStep()) {
                m_host.EditManager()->UndoOwnStep();
                break;
            }
            if (command == kCommandRedo && m_host.EditManager()->HasOwnRedoStep()) {
                m_host.EditManager()->RedoOwnStep();
                break;
            }
            // Undo all comes here directly, without asking the open group for a step of its own.
            CImagePtr image = command == kCommandRedo  ? m_host.ImageCommands().QuickEdits().Redo()
                              : command == kCommandUndo ? m_host.ImageCommands().QuickEdits().Undo()
                                                        : m_host.ImageCommands().QuickEdits().UndoAll();
            // Back at the start: the item's own picture again (the window may show an edit).
            if (image.IsNull()) image = m_host.ItemPicture();
            m_host.EditManager()->SetWorkingImage(image);
            m_host.EditManager()->Refresh();
            break;
        }
        default: break;
    }
}

bool ViewerModeGroup::IsModeCommandEnabled(int command) {
    // The view is tested before its image because the test stops at the first failure. All entry
    // commands share this condition.
    const bool canEnter = m_host.EditManager() && m_host.CurrentItem() && m_host.GetImageView() && m_host.GetImageView()->GetImage() &&
                          !m_host.PlugInViewShowsItem();
    switch (command) {
        case kModeEditCommand: return !m_host.Modes().editMode && canEnter && !m_host.Modes().queryInProgress;
        // The online frame comes with the online browser.
        case kModeOnlineCommand: return false;
        // Unlike the mode bar's edit button, this stays enabled in develop mode, where it switches
        // to plain edit.
        case kCommandEdit: return m_host.Modes().developMode || (!m_host.Modes().editMode && canEnter);
        // An unapplied edit has to be applied or cancelled first.
        case kCommandLeaveEdit: return m_host.Modes().editMode && !m_host.Modes().unappliedEdit;
        case kCommandPreviewBar:
            return m_host.Modes().editMode && !m_host.Modes().developMode && m_host.Modes().unappliedEdit &&
                   m_host.EditManager() && m_host.EditManager()->OffersPreviewBar();
        case kCommandCopyDeveloped:
            return m_host.Modes().developMode && m_host.EditManager() && !m_host.EditManager()->IsBusy();
        case kCommandUndo:
        case kCommandUndoAll: {
            if (!m_host.Modes().editMode || m_host.Modes().developMode) return false;
            // Only single undo counts the open group's steps. With one such step and an empty
            // history, undo is enabled and undo all is not.
            const bool ownStep = command == kCommandUndo && m_host.EditManager() && m_host.EditManager()->HasOwnUndoStep();
            return ownStep || m_host.ImageCommands().QuickEdits().GetCount() > 0;
        }
        case kCommandRedo:
            return m_host.Modes().editMode && !m_host.Modes().developMode &&
                   ((m_host.EditManager() && m_host.EditManager()->HasOwnRedoStep()) || m_host.ImageCommands().QuickEdits().CanRedo());
        default: return false;
    }
}
