// The viewer's navigation: the lists it opens, the show step and the steps through the list, the
// automatic advance's commands, the list steps the other groups share and the decode workers'
// reports.
#include "ViewerUI/ViewerNavigationGroup.h"

#include <filesystem>

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "DataUI/DropTarget.h"
#include "BrowserUI/StorageModelWarningDlg.h"
#include "Data/DataManager.h"
#include "Data/ItemQueries.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Viewer/EditManager.h"
#include "Viewer/Filmstrip.h"
#include "Viewer/ItemCommands.h"
#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerHelpers/FlipDelay.h"
#include "ViewerHelpersUI/ImageFlipperDlg.h"
#include "ViewerHelpersUI/ViewerHelperEvents.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/VImageView.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerChromeGroup.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// The test event log's line for a list the viewer opened on: the item shown, its place and the
// list's length.
void NoteViewerOpened(const DirEntryRefCountPtr& item, int position, int count) {
    // With the log off the function ends here, so the item's name is not converted to UTF-8. A
    // null item is logged with an empty name.
    if (!test_events::Enabled()) return;
    test_events::Event("viewer opened")
        .Add("item", item ? win::WideToUtf8(item->GetName()) : std::string())
        .Add("position", position)
        .Add("count", count);
}
// The clipboard holds a file list.
bool ClipboardOffersFiles() { return CanPasteFromClipboard(true); }

}  // namespace

// Each command named here has a case in both OnCommand and OnUpdate. A command added to this list
// needs both, since their default branches answer false.
std::vector<ViewerCommandRange> ViewerNavigationGroup::CommandRanges() const {
    return SingleCommands({kViewerAutoAdvanceCommand, kViewerAutoAdvanceSettingsCommand, kViewerNextCommand,
                           kViewerPreviousCommand, kNavigateFirstCommand, kNavigateLastCommand, kFirstPageCommandId,
                           kNextPageCommandId, kPreviousPageCommandId, kLastPageCommandId, kOrderNextCommand,
                           kOrderPreviousCommand, kPasteCommand, kOpenCommand});
}

// True means that the command belongs to this group, not that something happened: a handler may
// return early, as OnNext does at the end of the list, and the answer is still true. False leaves
// the command to others.
bool ViewerNavigationGroup::OnCommand(int command) {
    switch (command) {
        case kViewerAutoAdvanceCommand: m_host.Advance().Toggle(); break;
        case kViewerAutoAdvanceSettingsCommand: OnAutoAdvanceSettings(); break;
        case kViewerNextCommand:
        case kViewerPreviousCommand:
            // The interrupt hears of the command before the step runs. ShowItemAt clears it once
            // the new document is in hand, so the two calls must keep this order.
            m_host.Documents().Interrupt().OnCommand(command);
            if (command == kViewerNextCommand)
                OnNext();
            else
                OnPrevious();
            break;
        case kNavigateFirstCommand: OnFirst(); break;
        case kNavigateLastCommand: OnLast(); break;
        case kFirstPageCommandId:
        case kNextPageCommandId:
        case kPreviousPageCommandId:
        case kLastPageCommandId: OnPageStep(command); break;
        case kOrderNextCommand:
        case kOrderPreviousCommand: OnOrderStep(command == kOrderPreviousCommand); break;
        case kPasteCommand: PasteFiles(); break;
        case kOpenCommand: OpenWithDialog(); break;
        default: return false;
    }
    return true;
}

// Answers true when the command is this group's and its state was set, as OnCommand does. The
// enabling rules for steps, pages, order and paste are in IsNavigationCommandEnabled; this method
// gathers the state they are judged by.
bool ViewerNavigationGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    const bool editMode = m_host.Modes().editMode;
    switch (command) {
        case kViewerAutoAdvanceCommand:
            event.Enable(m_host.Advance().CanToggle());
            event.Check(m_host.Advance().IsRunning());
            break;
        case kViewerAutoAdvanceSettingsCommand: event.Enable(m_host.Advance().CanToggle()); break;
        case kViewerNextCommand:
        case kViewerPreviousCommand:
        case kNavigateFirstCommand:
        case kNavigateLastCommand:
        case kFirstPageCommandId:
        case kNextPageCommandId:
        case kPreviousPageCommandId:
        case kLastPageCommandId: event.Enable(IsNavigationCommandEnabled(command, CurrentNavigationState())); break;
        case kOpenCommand: event.Enable(!editMode); break;
        case kPasteCommand: {
            // A pasted picture (not a file) waits for its save dialog: only files are taken.
            NavigationState state;
            // The test for edit mode comes first, so the clipboard is not queried there. The rest
            // of the state keeps its defaults, as no list or document data is gathered for a
            // paste.
            state.clipboardFiles = !editMode && ClipboardOffersFiles();
            event.Enable(IsNavigationCommandEnabled(command, state));
            break;
        }
        case kOrderNextCommand:
        case kOrderPreviousCommand: {
            ImageList& list = m_host.Images();
            NavigationState state = CurrentNavigationState();
            const AutoAdvanceSettings settings = m_host.AdvanceSettings();
            state.sequenceMode = settings.sequenceMode;
            state.wrap = settings.wrap;
            state.orderBuilt = list.HasRandomOrder();
            state.orderStep = list.StepOf(list.Current());
            // An order that is not built yet has size 0 and gives -1 here. Steps count from 0, so
            // an order of five items ends at step 4.
            state.orderLastStep = int(list.Order().size()) - 1;
            // A random step is not computed here: it would build or rebuild the order. With two
            // items or more it goes elsewhere, in the cases the rule leaves enabled.
            const bool previous = command == kOrderPreviousCommand;
            const int direction = OrderStepDirection(settings.sequenceMode, previous);
            const bool random = direction == kStepRandomNext || direction == kStepRandomPrevious;
            // For a random step the target is a marker, not a position to show. With five items
            // and item 2 shown it is 3, and with item 4 shown it is 5, which is outside the list;
            // both just differ from the current item. With fewer than two items it equals the
            // current item, which means that there is nowhere to go.
            const int target = !random ? ComputeTarget(direction, settings.wrap)
                               : state.count >= 2 ? state.current + 1 : state.current;
            (previous ? state.orderPreviousTarget : state.orderNextTarget) = target;
            event.Enable(IsNavigationCommandEnabled(command, state));
            break;
        }
        default: return false;
    }
    return true;
}

// Computes where a step leads without taking it; the callers pass the result to ShowItemAt. The
// last argument asks for qualifying items and is true in edit mode, in develop mode and in both.
int ViewerNavigationGroup::ComputeTarget(int direction, bool wrap) {
    // The qualifying test of edit and develop mode comes with the edit manager; until then
    // every item with a handle counts.
    return m_host.Images().ComputeTarget(direction, wrap, m_host.Modes().editMode || m_host.Modes().developMode);
}

// Opens a ready list of items and shows the current one. The answer is 1 for an empty list too,
// unlike OpenFiles, which answers 0 there; for a filled list it is the answer of ShowItemAt.
int ViewerNavigationGroup::OpenItems(const CDirRefTable& items, int start, bool clearFirst) {
    m_host.Advance().StopAutoAdvance();
    // The read-ahead and kept documents are found by their list positions. They are released
    // before the list is replaced, or a position of the old list could hand back a document for a
    // different item of the new one.
    if (clearFirst) {
        m_host.Documents().ReleaseReadAheadDocument();
        m_host.Documents().ReleaseKeptDocument();
    }
    m_host.Images().OpenItems(items, start, clearFirst);
    // The release of the click that opened the list elsewhere is not a click in the picture.
    if (m_host.GetVImageView()) m_host.GetVImageView()->SwallowFirstLeftUp();
    // The strip lists the new items (shown by its stored setting, never in full screen); the
    // picture then fits the image area that is left.
    m_host.Chrome().UpdateFilmstrip(m_host.Modes().developMode ? 1 : m_host.Modes().editMode ? 2 : 0);
    if (m_host.Images().IsEmpty()) {
        m_host.UpdateTitle();
        return 1;
    }
    const int shown = ShowItemAt(m_host.Images().Current(), 0);
    if (shown) NoteViewerOpened(m_host.CurrentItem(), m_host.Images().Current(), m_host.Images().GetCount());
    return shown;
}

// Opens files by path, replacing the list or inserting into it as the request says, then shows the
// item at the position the list hands back. It answers 0 without a data manager, for a list left
// empty and when the item cannot be shown.
int ViewerNavigationGroup::OpenFiles(const OpenFilesRequest& request) {
    std::unique_ptr<wxBusyCursor> busy;
    // The pointer belongs to the whole function, so the wait cursor, if there is one, stays until
    // the item is shown or the function returns early.
    if (NeedsWaitCursor(request.paths.size())) busy = std::make_unique<wxBusyCursor>();
    m_host.Advance().StopAutoAdvance();
    if (request.insertMode == kInsertReplace) {
        // The positions of the documents held no longer name the same items.
        m_host.Documents().ReleaseReadAheadDocument();
        m_host.Documents().ReleaseKeptDocument();
        m_host.Advance().SetDirection(0);
    }
    if (!m_host.DataManager()) return 0;
    DataManagerImageSource source(*m_host.DataManager());
    const bool replacing = request.insertMode == kInsertReplace;
    const int start = m_host.Images().OpenFiles(request, source);
    if (m_host.GetVImageView()) m_host.GetVImageView()->SwallowFirstLeftUp();
    // An insertion releases the held documents after the list has changed, a replacement before
    // it. Both are done by the time ShowItemAt looks in the slots: with three files put in before
    // position 2, the item once at 4 is at 7, and a document still filed under 4 would be the
    // wrong one.
    if (!replacing) {
        // Insertion moved the positions the read-ahead and kept documents were taken for.
        m_host.Documents().ReleaseReadAheadDocument();
        m_host.Documents().ReleaseKeptDocument();
    }
    m_host.Chrome().UpdateFilmstrip(m_host.Modes().developMode ? 1 : m_host.Modes().editMode ? 2 : 0);
    if (m_host.Images().IsEmpty()) {
        m_host.UpdateTitle();
        return 0;
    }
    const int shown = ShowItemAt(start, 1);
    if (shown) {
        m_host.Frame().SetFocus();
        NoteViewerOpened(m_host.CurrentItem(), m_host.Images().Current(), m_host.Images().GetCount());
    }
    // "ViewerSSAuto" 2: a list of several pictures starts the automatic advance.
    if (shown && m_host.Images().GetCount() > 1 && m_host.Options() && m_host.Options()->GetViewerOptions().Lock()->GetViewerSSAuto() == 2)
        m_host.Advance().StartAutoAdvance();
    return shown;
}

// Reports the first paint after a show step. ShowItemAt fills m_paintReport when the test log is
// on, and pending is cleared here first, so later repaints of the same picture add no event. The
// size is taken from the view at the time of the paint.
void ViewerNavigationGroup::OnPicturePainted() {
    if (!m_paintReport.pending) return;
    m_paintReport.pending = false;
    const DirEntryRefCountPtr item = m_host.Images().GetAt(m_paintReport.position);
    const SIZE decoded = m_host.GetImageView() ? m_host.GetImageView()->GetPictureSize() : SIZE{0, 0};
    test_events::Event("image painted")
        .Add("item", item ? win::WideToUtf8(item->GetName()) : std::string())
        .Add("position", m_paintReport.position)
        .Add("width", int(decoded.cx))
        .Add("height", int(decoded.cy))
        .Add("readAhead", m_paintReport.readAhead)
        .Add("fullScreen", m_host.Frame().IsFullScreen());
}

// Every step to another item ends here, and the other methods choose the index and the direction
// beforehand. It answers 1 when the item is shown. It answers 0 for an index outside the list,
// when the shown edits may not be left or when the file cannot be opened; the current position and
// the shown document then stay as they were.
int ViewerNavigationGroup::ShowItemAt(int index, int flag) {
    if (index < 0 || index >= m_host.Images().GetCount()) return 0;
    // Showing the current position again asks nothing about edits. ReloadCurrent, which relies on
    // that, puts its own question before it releases the document.
    if (index != m_host.Images().Current() && !m_host.ImageCommands().LeaveShownEdits()) return 0;
    // An item a pane plug-in shows takes the plug-in view in place of the image window.
    if (!m_host.Modes().editMode && m_host.HandOffs().ShowInPlugInView(m_host.Images().GetAt(index))) {
        // Compared before SetCurrent, because afterwards the two positions are equal. The deferred
        // call gets the result by value for the same reason. This path returns before any document
        // slot is touched.
        const bool another = index != m_host.Images().Current();
        m_host.Images().SetCurrent(index);
        m_host.Chrome().SelectInFilmstrip();
        m_host.Frame().CallAfter([this, another] {
            m_host.UpdateTitle();
            m_host.UpdateStatusBar();
            if (!another) return;
            auto changed = std::make_unique<FolderChangedUT>();
            changed->kind = kUpdateCurrentItemChanged;
            changed->entry = m_host.CurrentItem();
            m_host.Notify(std::move(changed));
        });
        return 1;
    }
    ViewerDocuments& documents = m_host.Documents();
    const int previousIndex = m_host.Images().Current();
    // A plain pointer to a document that the slots own. It stays valid until a slot operation
    // finds that no slot holds it, which SetShownDocument below can bring about.
    IViewerDocument* previous = documents.m_pImage;
    IViewerDocument* document = nullptr;
    // A step ends the decode of the item it leaves: a held key never queues decodes. In develop
    // mode the develop decode of the item left ends too; its late events are dropped.
    if (m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    if (m_host.Modes().developMode && m_host.BackgroundDecoder()) m_host.BackgroundDecoder()->Cancel();
    // The worker may be busy with the very document that was read ahead, and that one may be about
    // to be shown. Its decode goes on; work on another document is stopped.
    if (documents.m_pWorkerImage && documents.m_pWorkerImage != documents.m_pReadAheadImage) documents.StopBackgroundDecode();
    const ShowSource source = ChooseShowSource(index, documents.m_nReadAheadIndex, documents.m_pReadAheadImage != nullptr,
                                               documents.m_nCachedIndex, documents.m_pCachedImage != nullptr);
    // The new file is opened into a local pointer, outside the slots. A failed open can then
    // return with the slots unchanged and the old picture still on screen.
    std::unique_ptr<IViewerDocument> made;
    if (source == ShowSource::open) {
        const DirEntryRefCountPtr item = m_host.Images().GetAt(index);
        made = OpenItemDocument(item);
        // An item that cannot be read is known by a width or height of 0 or less, not by a null
        // pointer.
        if (made->GetFileWidth() <= 0 || made->GetFileHeight() <= 0) {
            // The medium is gone or the file unreadable: the picture shown stays.
            if (!previous) ShowUnavailable();
            return 0;
        }
    }
    // The item left is kept for going back; each slot operation frees what no slot holds, so the
    // document to show is in a slot before the next one runs.
    const bool keepPrevious = previous && previousIndex != index && m_host.CacheBehindEnabled();
    // An example with keeping enabled: the step from 3 to 4 puts document 3 in the kept slot.
    // Going back to 3 takes it from there and puts document 4 in the read-ahead slot, so the kept
    // slot is not overwritten while its document is about to be shown.
    if (source == ShowSource::kept) {
        document = documents.m_pCachedImage;
        // The kept slot is taken: the item left waits in the read-ahead slot, where going on
        // in the same direction finds it.
        if (keepPrevious && previous != document) documents.SetReadAheadDocument(previousIndex, previous);
    } else {
        // Replacing the kept document cannot free the one to be shown: a document read ahead is
        // held by its own slot, and a newly opened one still belongs to the local pointer.
        if (keepPrevious) documents.SetKeptDocument(previousIndex, previous);
        if (source == ShowSource::readAhead) {
            document = documents.m_pReadAheadImage;
        } else {
            // Adopted after SetKeptDocument on purpose. From here on the document is in the
            // owner's hands without being in a slot, so a slot operation between this line and
            // SetShownDocument would free it.
            document = documents.Adopt(std::move(made));
            // Counts the documents opened for a step; those taken from the read-ahead or kept slot
            // are not counted.
            ++m_newDocuments;
        }
    }
    documents.Interrupt().Clear();
    // After this call the previous document may be freed, for instance when keeping is off. Below,
    // its pointer is tested for null and no longer followed.
    documents.SetShownDocument(document);
    m_host.Images().SetCurrent(index);
    // Set before SetImage, so that the paint it leads to finds the report waiting. The last value
    // is true for a document from the read-ahead slot and false for one that was kept or just
    // opened.
    if (m_host.GetImageView() && test_events::Enabled()) m_paintReport = {true, index, source == ShowSource::readAhead};
    if (m_host.GetImageView()) {
        m_host.ApplyColorManagement(document->GetImage());
        m_host.GetImageView()->SetImage(document->GetImage(), 0, -1);
        m_host.ImageCommands().RefreshTextOverlays();
        m_host.Zoom().ApplyFit();
        m_host.Zoom().RestorePan();
        // A document not decoded yet decodes in the view's own loader, started on the next turn.
        if (!document->IsPageDecoded()) m_host.StartTimer(kTimerStartDecode, 0);
    }
    // The strip, the read-ahead and the automatic advance work from the list's current position,
    // so they follow SetCurrent. The callers set the advance's direction before ShowItemAt for the
    // same reason: the read-ahead starts in here.
    m_host.Chrome().SelectInFilmstrip();
    // The next step is warm too: its read-ahead starts now.
    m_host.Advance().ReadAhead();
    m_host.Advance().OnItemShown();
    // The title, the status bar and the panes (the properties among them) follow once the
    // picture is painted.
    const bool another = index != previousIndex || !previous;
    if (another) m_host.ImageCommands().ExpectPictureShown();
    // Read now rather than in the deferred call. If a decode ends in between, the value stays
    // false and the picture is not reported a second time beside that decode's own report.
    const bool decoded = document->IsPageDecoded();
    // The deferred call reads the current item when it runs, not when it was queued. After quick
    // steps from 3 to 4 and on to 5 before the event loop turns, both notifications name item 5.
    m_host.Frame().CallAfter([this, another, decoded] {
        m_host.UpdateTitle();
        m_host.UpdateStatusBar();
        m_host.SyncPageView();
        m_host.FeedPanes();
        if (!another) return;
        auto changed = std::make_unique<FolderChangedUT>();
        changed->kind = kUpdateCurrentItemChanged;
        changed->entry = m_host.CurrentItem();
        m_host.Notify(std::move(changed));
        // A picture read ahead is whole already: no decode reports it.
        if (decoded) m_host.ImageCommands().ReportPictureShown();
    });
    // Edit mode is told last, when the shown document, the list position and the view agree on the
    // new item.
    if (m_host.Modes().editMode) m_host.EditMode().OnEditItemShown();
    (void)flag;
    return 1;
}

// Asks about the storage model of an item before it is taken into develop editing; it has a say
// when edit mode and develop mode are both on and the index is not the current one. False means
// that the step is given up. The index is passed by reference because the answer can move it to a
// copy.
bool ViewerNavigationGroup::CheckTarget(int& index) {
    if (index == m_host.Images().Current() || !m_host.Modes().editMode || !m_host.Modes().developMode) return true;
    const DirEntryRefCountPtr target = m_host.Images().GetAt(index);
    // A missing item, and one whose storage model passes the query, goes through without a dialog.
    if (!target || !itemquery::StorageModelQuery(*target.GetPointer())) return true;
    CStorageModelWarningDlg dialog(&m_host.Frame());
    std::wstring newName;
    // The flag covers the dialog's whole run and is taken back before the answer is looked at, so
    // no way out of the method leaves it set.
    m_host.SetModalDialogOpen(true);
    const int answer = ConfirmStorageModel(dialog, target, &m_host.Frame(), newName, 1);
    m_host.SetModalDialogOpen(false);
    if (answer == 0) return false;
    // Answer 2 with a name puts the copy right behind the original and moves the index to it: for
    // an index of 4 the copy goes in at 5 and the caller's index becomes 5. If no entry is found
    // for the name, the index stays on the original. Positions behind the copy move up by one.
    if (answer == 2 && !newName.empty() && m_host.DataManager())
        if (const DirEntryRefCountPtr copy = m_host.DataManager()->GetDirEntry(newName)) {
            m_host.Images().InsertAt(++index, copy);
            if (m_host.Filmstrip() && m_host.Filmstrip()->IsShownOnScreen()) m_host.Filmstrip()->InsertStripItem(target, copy);
        }
    return true;
}

// Tells the user in the status bar, without a dialog, that the item cannot be shown. Fields count
// from 0, so the description pane exists when the field count is greater than its index; a bar
// with fewer fields shows the text in field 0.
void ViewerNavigationGroup::ShowUnavailable() {
    std::wstring text = LoadResourceString(nullptr, kViewerUnavailableMessage);
    if (text.empty()) text = L"The picture cannot be shown: its file or medium is not available.";
    // In the description pane, where an image's error text goes.
    if (m_host.StatusBar()) m_host.StatusBar()->SetStatusText(text, m_host.StatusBar()->GetFieldsCount() > kPaneDescription ? kPaneDescription : 0);
}

void ViewerNavigationGroup::OnNext() {
    if (m_host.Images().IsEmpty() || m_host.Modes().editMode) return;  // edit mode: the edit manager takes the step
    const int target = ComputeTarget(kStepNext, false);
    // At the last item the method returns before the advance is stopped, so a step that leads
    // nowhere does not end a running automatic advance.
    if (m_host.Images().Current() >= m_host.Images().GetLast()) return;
    m_host.Advance().StopAutoAdvance();
    // The direction is 1 when the step reaches the last item, from where steps lead back, and 0
    // otherwise. In a list of five, the step to 3 sets 0 and the step to 4 sets 1.
    m_host.Advance().SetDirection(target == m_host.Images().GetLast() ? 1 : 0);
    ShowItemAt(target, 0);
}

void ViewerNavigationGroup::OnPrevious() {
    if (m_host.Images().IsEmpty() || m_host.Modes().editMode) return;
    const int target = ComputeTarget(kStepPrevious, false);
    if (m_host.Images().Current() <= 0) return;
    m_host.Advance().StopAutoAdvance();
    // The mirror of OnNext: going back keeps the direction at 1 until the first item is reached.
    // The step from 2 to 1 sets 1, the step from 1 to 0 sets 0.
    m_host.Advance().SetDirection(target != 0 ? 1 : 0);
    ShowItemAt(target, 0);
}

// Goes to an item chosen by its place among the supported pictures, not among all items. In a list
// of picture, video, picture, the second picture is at list position 2. Answers 1 when the item is
// shown or is already the current one, and 0 when the move is not made.
int ViewerNavigationGroup::GoToIndex(int index, int innerPosition) {
    // The index counts the items the modes take, as the filmstrip lists them there, in every mode.
    const bool modes = m_host.Modes().editMode || m_host.Modes().developMode;
    const ImageList::Qualifies qualifies = [](const DirEntryRefCountPtr& item) {
        filmstrip::IItemTests& tests = filmstrip::FileItemTests();
        return tests.IsSupported(item) && !tests.IsAudioOrVideo(item) && !tests.IsSecondExcluded(item);
    };
    int target = m_host.Images().NthQualifying(index, qualifies);
    if (!modes) {
        // Outside edit and develop mode an index without a matching item ends the move. In those
        // modes it is tried as a plain list position instead, which the range check further down
        // then has to pass.
        if (target < 0) return 0;
        return target == m_host.Images().Current() || ShowItemAt(target, 0) ? 1 : 0;
    }
    // A busy editor takes no new item: the move is not made.
    IEditManager* editor = m_host.EditMode().GetEditManager();
    if (editor && editor->IsBusy()) return 0;
    if (target < 0) target = index;
    // Stored before the test for the current item, so a call that changes the inner position alone
    // still takes effect.
    m_innerPosition = innerPosition;
    if (target == m_host.Images().Current()) return 1;
    if (target < 0 || target > m_host.Images().GetLast()) return 0;
    wxBusyCursor wait;
    // The direction turns one item earlier than in OnNext. In a list of five, positions 3 and 4
    // set 1, and positions 0 to 2 set 0.
    m_host.Advance().SetDirection(target >= m_host.Images().GetLast() - 1 ? 1 : 0);
    // The edit view's zoom as shown (develop mode's preview scale in it), for a kept zoom.
    const int percent = int(m_host.Zoom().ShownZoom() * 100 + 0.5);
    if (!ShowItemAt(target, 0)) {
        if (editor) editor->Refresh();  // the editor draws what it still holds
        return 0;
    }
    // The percentage was taken before ShowItemAt, which applies the fit to the new picture. It is
    // a whole number: a shown zoom of 0.666 gives 67 and the editor gets 0.67. Below 0.005 it
    // rounds to 0 and the editor's zoom is left alone.
    if (editor && m_host.Zoom().State().mode == kFitKeepZoom && percent > 0) editor->SetEditViewZoom(percent / 100.0);
    return 1;
}

// On the first item, in an empty list and in edit mode nothing happens, and a running advance goes
// on. OnLast has the same rule at the other end.
void ViewerNavigationGroup::OnFirst() {
    if (m_host.Images().IsEmpty() || m_host.Modes().editMode || m_host.Images().Current() <= 0) return;
    m_host.Advance().StopAutoAdvance();
    m_host.Advance().SetDirection(0);
    ShowItemAt(ComputeTarget(kStepFirst, false), 0);
}

void ViewerNavigationGroup::OnLast() {
    if (m_host.Images().IsEmpty() || m_host.Modes().editMode || m_host.Images().Current() >= m_host.Images().GetLast()) return;
    m_host.Advance().StopAutoAdvance();
    // From the last item the way on is back, hence 1; OnFirst sets 0.
    m_host.Advance().SetDirection(1);
    ShowItemAt(ComputeTarget(kStepLast, false), 0);
}

// Takes a snapshot for the enabling rules. Its editMode is true in develop mode as well. The order
// and clipboard fields keep their defaults here, and OnUpdate fills them for the commands that
// need them.
NavigationState ViewerNavigationGroup::CurrentNavigationState() {
    NavigationState state;
    state.count = m_host.Images().GetCount();
    state.current = m_host.Images().Current();
    state.editMode = m_host.Modes().editMode || m_host.Modes().developMode;
    state.developMode = m_host.Modes().developMode;
    if (IViewerDocument* shown = m_host.ShownDocument()) {
        state.hasDocument = true;
        // While the worker has the document, its page data comes from this record and the document
        // itself is not asked. A null record means that it can be asked directly.
        if (const DocumentPages* pages = m_host.Documents().PagesWhileWithWorker(shown)) {
            state.pageCount = pages->count;
            state.page = pages->current;
            state.animated = pages->animated;
        } else {
            state.pageCount = shown->GetPageCount();
            state.page = shown->GetCurrentPage();
            state.animated = shown->IsSequence();
        }
    }
    state.plugInViewShowsItem = m_host.PlugInViewShowsItem();
    return state;
}

// Takes the worker's report that a decode has ended. A run started for the picture on display
// refreshes the window, and another run, which is a read-ahead, goes on to the automatic advance
// with its result.
void ViewerNavigationGroup::OnNextImageReady(wxThreadEvent& event) {
    const uint64_t run = uint64_t(event.GetExtraLong());
    // Compared before OnWorkerFinished, which closes the run, so the test does not depend on what
    // is left of the run afterwards. A run number of 0 does not count as a display run.
    const bool display = run != 0 && run == m_host.Documents().DisplayRun();
    if (!m_host.Documents().OnWorkerFinished(run)) return;  // a report of an earlier run
    if (display) {
        if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh();
        // Edit mode decodes a picture shown reduced again at its full size: the editor takes it.
        if (m_host.Modes().editMode && !m_host.Modes().developMode) m_host.LoadEditImage();
        return;
    }
    m_host.Advance().OnNextImageReady(event.GetInt() != 0);
}

// Sorts the background decoder's events: develop mode's go to the editor, a read-ahead result
// becomes a document in the slots, and a finished picture replaces the one on screen.
void ViewerNavigationGroup::OnBackgroundDecoder(CViewerHelperEvent& event) {
    CBackgroundDecoder* decoder = m_host.BackgroundDecoder();
    // A result of a cancelled or later-replaced job is dropped (the event frees its image).
    if (!decoder || !decoder->IsCurrent(event.generation)) return;
    // Develop mode's decodes, finished or handed over, are the editor's develop images.
    if (m_host.Modes().developMode) return m_host.EditMode().OnDevelopDecoderEvent(event);
    if (event.GetId() == kReadAheadEvent) {
        // The event's image becomes a document of the frame's, here on its own thread.
        if (event.image) m_host.Documents().TakeReadAheadResult(std::make_unique<ImageViewerDocument>(std::move(event.image)));
        return;
    }
    m_host.Documents().OnBackgroundDecoderFinished(event.generation);
    // In edit mode the finished image is left in the decoder. Outside it, TakeImage hands over
    // ownership, and a null result leaves the picture on screen as it is.
    if (m_host.Modes().editMode || !decoder->IsDone()) return;
    std::unique_ptr<Image> finished = decoder->TakeImage();
    if (!finished) return;
    // Read before SetImage and put back after it, so that the part of the picture being looked at
    // stays in place when the finished image comes in.
    const POINT scroll = m_host.GetImageView() ? m_host.GetImageView()->GetScrollPosition() : POINT{0, 0};
    IViewerDocument* document = m_host.Documents().Adopt(std::make_unique<ImageViewerDocument>(std::move(finished)));
    // Follows Adopt directly, because a document in no slot is freed by the next slot operation.
    m_host.Documents().SetShownDocument(document);
    if (m_host.GetImageView()) {
        m_host.ApplyColorManagement(document->GetImage());
        m_host.GetImageView()->SetImage(document->GetImage(), 0, -1);
        m_host.GetImageView()->ScrollTo(scroll);
    }
    decoder->ClearState();
    if (CSurveyBar* survey = m_host.ShownSurveyBar()) survey->Refresh();
    m_host.UpdateTitle();
}

// Turns a wheel notch into a step, a page turn or a zoom step; MapViewerWheel chooses from the
// keys held, the direction and the modes. Horizontal movement and a rotation of 0 are left to the
// default handling. An event with a timestamp of 0 is not taken for a repeat, as unrelated events
// could share that value.
void ViewerNavigationGroup::OnImageWheel(wxMouseEvent& event) {
    event.Skip();  // the default handling runs in every case
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0) return;
    // One notch steps once, through however many of the windows it passes.
    if (event.GetTimestamp() != 0 && event.GetTimestamp() == m_wheelTime) return;
    m_wheelTime = event.GetTimestamp();
    WheelState wheel;
    wheel.ctrl = event.ControlDown();
    wheel.shift = event.ShiftDown();
    // wxWidgets gives a negative rotation when the wheel turns towards the user.
    wheel.towardsUser = event.GetWheelRotation() < 0;
    wheel.editMode = m_host.Modes().editMode;
    wheel.developMode = m_host.Modes().developMode;
    wheel.plugInViewShowsItem = m_host.PlugInViewShowsItem();
    switch (const int command = MapViewerWheel(wheel)) {
        case kNavigateNextCommand: OnNext(); break;
        case kNavigatePreviousCommand: OnPrevious(); break;
        case kNextPageCommandId:
        case kPreviousPageCommandId: OnPageStep(command); break;
        case kWheelZoomAwayCommand:
        case kWheelZoomTowardsCommand:
            if (m_host.Zoom().CanZoom(command == kWheelZoomAwayCommand)) m_host.Zoom().ZoomStep(command == kWheelZoomAwayCommand);
            break;
        default: break;
    }
}

// Turns pages within the shown document. An image sequence is left out, since its frames are not
// pages to turn, and without an image view nothing happens.
void ViewerNavigationGroup::OnPageStep(int command) {
    IViewerDocument* shown = m_host.ShownDocument();
    if (!shown || shown->IsSequence() || !m_host.GetImageView()) return;
    const int pages = shown->GetPageCount(), page = shown->GetCurrentPage();
    int target = page;
    switch (command) {
        case kFirstPageCommandId: target = 0; break;
        case kNextPageCommandId: target = page + 1; break;
        case kPreviousPageCommandId: target = page - 1; break;
        case kLastPageCommandId: target = pages - 1; break;
        default: return;
    }
    // Page steps do not wrap. On page 2 of three pages, counted from 0, the next page would be 3
    // and nothing happens; a document of one page has no other target.
    if (target < 0 || target >= pages || target == page) return;
    m_host.GetImageView()->SetPage(target);
    m_host.GetImageView()->ScrollTo(POINT{0, 0});
    if (m_host.PageView()) m_host.PageView()->Refresh();
    m_host.Frame().CallAfter([this] { m_host.UpdateTitle(); });
}

// Goes straight to a page by its number, counted from 0. Unlike OnPageStep it accepts sequences,
// and it does not refresh the page view or the title.
void ViewerNavigationGroup::ShowPage(int page) {
    IViewerDocument* shown = m_host.ShownDocument();
    if (!shown || !m_host.GetImageView() || page < 0 || page >= shown->GetPageCount() || page == shown->GetCurrentPage()) return;
    m_host.GetImageView()->SetPage(page);
    m_host.GetImageView()->ScrollTo(POINT{0, 0});
}

// Opens files dropped on the viewer. Drop mode 1 replaces the list; another value, or missing
// options, inserts the files after the current item. When OpenFiles shows nothing, a message box
// says so.
void ViewerNavigationGroup::DropFiles(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return;
    m_host.Frame().Raise();
    OpenFilesRequest request;
    request.paths = paths;
    const int mode = m_host.Options() ? m_host.Options()->GetViewerOptions().Lock()->GetViewerDropTargetMode() : 0;
    request.insertMode = mode == 1 ? kInsertReplace : kInsertAfter;
    if (OpenFiles(request)) return;
    std::wstring text = LoadResourceString(nullptr, kViewerDropFailedMessage);
    if (text.empty()) text = L"The dropped files could not be opened.";
    wxMessageBox(text, L"Lumvue Pro", wxOK, &m_host.Frame());
}

// Inserts the clipboard's files before the current item. True means that files were found and
// passed on, not that one could be shown.
bool ViewerNavigationGroup::PasteFiles() {
    if (m_host.Modes().editMode) return false;
    wxBusyCursor busy;
    // The program's one reader of pasted and dropped files: whole paths, local files only.
    std::vector<std::wstring> paths;
    {
        // The inner block ends the clipboard source and the reader before the files are opened.
        // The paths have been copied out by then.
        auto clipboard = ClipboardDropSource();
        CDropData reader;
        reader.Read(*clipboard);
        if (reader.ExtractFileList(false, false)) paths = reader.GetFileList();
    }
    if (paths.empty()) return false;
    OpenFilesRequest request;
    request.paths = std::move(paths);
    request.insertMode = kInsertBefore;
    OpenFiles(request);
    return true;
}

// The dialog starts in the folder of the current item, or gets an empty folder when there is none.
// The chosen file is inserted after the current item and the list is kept.
void ViewerNavigationGroup::OpenWithDialog() {
    if (m_host.Modes().editMode) return;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const std::wstring folder = item ? win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path()) : std::wstring();
    m_host.SetModalDialogOpen(true);
    CImageOpenDialog dialog(&m_host.Frame(), folder);
    const int answer = dialog.ShowModal();
    m_host.SetModalDialogOpen(false);
    if (answer != wxID_OK || dialog.GetPath().empty()) return;
    OpenFilesRequest request;
    request.paths = {dialog.GetPath()};
    request.insertMode = kInsertAfter;
    OpenFiles(request);
}

// Steps through the order of the automatic advance, by hand. Unlike OnNext it follows the sequence
// mode and the wrap setting, so a step may be random or lead from one end to the other.
void ViewerNavigationGroup::OnOrderStep(bool previous) {
    if (m_host.Images().IsEmpty() || m_host.Modes().editMode) return;
    const AutoAdvanceSettings settings = m_host.AdvanceSettings();
    const int mode = settings.sequenceMode;
    if (mode == kSequenceRandom) {
        const int step = m_host.Images().StepOf(m_host.Images().Current());
        // Without wrap, a random order of five ends at step 4 and a further step does nothing. The
        // test comes before ComputeTarget, which could build a new order. With no order built yet
        // the next step is allowed and gets its order there, while the previous step has nothing
        // to go back to.
        if (!previous && m_host.Images().HasRandomOrder() && step == int(m_host.Images().Order().size()) - 1 && !settings.wrap) return;
        if (previous && !settings.wrap && (!m_host.Images().HasRandomOrder() || step == 0)) return;
    }
    const int direction = OrderStepDirection(mode, previous);
    m_host.Advance().StopAutoAdvance();
    m_host.Advance().SetDirection(direction);
    const int target = ComputeTarget(direction, settings.wrap);
    // With wrap, a list of one item leads back to itself; the picture is then not shown again.
    if (target != m_host.Images().Current()) ShowItemAt(target, 0);
}

void ViewerNavigationGroup::OnAutoAdvanceSettings() {
    if (!m_host.Options() || !m_host.Advance().CanToggle()) return;
    m_host.SetModalDialogOpen(true);
    CImageFlipperDlg dialog(m_host.Options()->GetViewerOptions(), &m_host.Frame());
    const int answer = dialog.ShowModal();
    m_host.SetModalDialogOpen(false);
    // The advance starts when the settings are confirmed and not when the dialog is cancelled.
    if (answer == wxID_OK) m_host.Advance().StartAutoAdvance();
}

// Takes the current item out of the list and shows the one that follows from the plan. The list
// entry goes, the file is not touched here. With the last item gone, the viewer is cleared if the
// caller asks for it, and full screen is left in either case.
void ViewerNavigationGroup::RemoveCurrent(bool clearWhenEmpty) {
    if (m_host.Images().IsEmpty()) return;
    ViewerDocuments& documents = m_host.Documents();
    const int current = m_host.Images().Current();
    // Worked out from the count and positions as they are before the removal, so it must come
    // before anything below changes them.
    const RemovalPlan plan =
        PlanRemoveCurrent(m_host.Images().GetCount(), current, documents.m_nReadAheadIndex, documents.m_nCachedIndex);
    if (m_host.GetImageView()) {
        // The view draws from an image that the shown document owns. It has to stop decoding and
        // let go of the image before the document is released further down.
        m_host.GetImageView()->StopDecodeThread();
        m_host.GetImageView()->SetImage(nullptr);
    }
    // The read-ahead and kept documents follow their items; those of the removed item go.
    if (plan.readAhead < 0) documents.ReleaseReadAheadDocument();
    else documents.m_nReadAheadIndex = plan.readAhead;
    // With item 2 removed, a document read ahead for position 3 now belongs to position 2, and one
    // kept for position 1 stays there. A negative position in the plan means that the document has
    // lost its item.
    if (plan.cached < 0) documents.ReleaseKeptDocument();
    else documents.m_nCachedIndex = plan.cached;
    documents.ReleaseShownDocument();
    m_host.Images().RemoveAt(current);
    // Set before ShowItemAt, which then sees the current position and not a step: it does not ask
    // about edits of the item that is gone.
    m_host.Images().SetCurrent(plan.current);
    if (!plan.empty) {
        ShowItemAt(plan.current, 0);
    } else {
        if (clearWhenEmpty) ClearViewer();
        if (m_host.Frame().IsFullScreen()) {
            m_host.Chrome().SetFullScreen(false, false);
            if (m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->SetViewerFullScreenMode(1);
        }
    }
    m_host.UpdateStatusBar();
    m_host.UpdateTitle();
    m_host.Chrome().UpdateFilmstrip(m_host.Modes().developMode ? 1 : m_host.Modes().editMode ? 2 : 0);
}

// Empties the viewer completely: picture, list and document slots. The view lets go of its image
// first, as in RemoveCurrent, and the title and the strip come last, when the list is already
// empty.
void ViewerNavigationGroup::ClearViewer() {
    if (m_host.GetImageView()) {
        m_host.GetImageView()->StopDecodeThread();
        m_host.GetImageView()->SetImage(nullptr);
        // The zoom goes back to 1.0 for the next picture, unless the user keeps the zoom or has
        // locked the pan.
        if (m_host.Zoom().State().mode != kFitKeepZoom && !m_host.Zoom().State().panLock) m_host.GetImageView()->SetZoom(1.0);
    }
    if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh();
    m_host.Advance().StopAutoAdvance();
    m_host.Advance().SetDirection(0);
    m_host.Images().Clear();
    m_host.Documents().ReleaseReadAheadDocument();
    m_host.Documents().ReleaseKeptDocument();
    m_host.Documents().ReleaseShownDocument();
    m_host.UpdateStatusBar();
    m_host.UpdateTitle();
    m_host.Chrome().UpdateFilmstrip(0);
}

// Reads the current file again. It does nothing for an empty list or when the question about
// unsaved changes is answered with a refusal.
void ViewerNavigationGroup::ReloadCurrent(bool keepPosition, bool keepZoom) {
    if (m_host.Images().IsEmpty() || !m_host.EditMode().QuerySaveChanges(nullptr, false)) return;
    const int current = m_host.Images().Current();
    // Zoom and scroll position are read while the old picture is still in the view, since
    // SetImage(nullptr) and the show step change them.
    const double zoom = m_host.GetImageView() ? m_host.GetImageView()->GetZoom() : 1.0;
    const POINT scroll = m_host.GetImageView() ? m_host.GetImageView()->GetScrollPosition() : POINT{0, 0};
    if (m_host.GetImageView()) {
        m_host.GetImageView()->StopDecodeThread();
        m_host.GetImageView()->SetImage(nullptr);
    }
    // The file is read afresh: no slot may hand back the old decode.
    ViewerDocuments& documents = m_host.Documents();
    // A slot is released just when it holds this position; documents of the neighbours stay
    // usable. With the shown document released as well, ShowItemAt has to open the file.
    if (documents.m_nReadAheadIndex == current) documents.ReleaseReadAheadDocument();
    if (documents.m_nCachedIndex == current) documents.ReleaseKeptDocument();
    documents.ReleaseShownDocument();
    if (!ShowItemAt(current, 1)) return;
    // Comes after ShowItemAt, whose own fit would otherwise replace the zoom set here.
    if (keepZoom) m_host.Zoom().SetZoom(zoom, false);
    if (keepPosition && keepZoom) m_host.Zoom().ApplyFit();
    if (m_host.GetImageView()) m_host.GetImageView()->ScrollTo(scroll);
    m_host.UpdateStatusBar();
}

// Looks whether the file read ahead and the current file still exist and takes missing ones out of
// the list. A hidden frame is not checked.
void ViewerNavigationGroup::CheckFileGone() {
    if (!m_host.Frame().IsShown() || m_host.Images().IsEmpty()) return;
    ViewerDocuments& documents = m_host.Documents();
    if (documents.m_pReadAheadImage && !fs::exists(win::PathOfWide(documents.m_pReadAheadImage->GetFilePath()))) {
        // The position is copied because it is still needed after the list has changed.
        const int gone = documents.m_nReadAheadIndex;
        // When the missing item leaves the list, later positions move down by one: with item 3
        // gone, a document kept for 5 belongs to 4, and one kept for 2 stays. If the list did not
        // drop the item, the position is left alone.
        if (DropGoneReadAhead(m_host.Images(), gone) && documents.m_nCachedIndex > gone) --documents.m_nCachedIndex;
        documents.ReleaseReadAheadDocument();
    }
    // Fetched after the missing neighbour is dropped, so it is the current item of the shortened
    // list. RemoveCurrent(true) then shows the next one or clears the viewer if none is left.
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item || !item->Exists(true)) RemoveCurrent(true);
    m_host.UpdateStatusBar();
}
