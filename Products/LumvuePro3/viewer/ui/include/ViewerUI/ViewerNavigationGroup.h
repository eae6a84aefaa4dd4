// The viewer's navigation: opening a list (the browser's items, files by path, the open dialog,
// paste and drop), showing an item of it from the read-ahead, kept or a new document, the steps
// (next, previous, first, last, the pages, the order of the automatic advance, the wheel), the
// automatic advance's commands, the list steps the other groups share (remove the current item,
// clear, reload, drop items whose files went) and the decode workers' reports.
#pragma once

#include <string>
#include <vector>

#include "Viewer/ImageList.h"
#include "Viewer/NavigationRules.h"
#include "ViewerUI/ViewerCommandGroup.h"

class CDirRefTable;
class CViewerHelperEvent;
class IViewerCommandHost;
class wxMouseEvent;
class wxThreadEvent;

class ViewerNavigationGroup : public ViewerCommandGroup {
public:
    explicit ViewerNavigationGroup(IViewerCommandHost& host) : m_host(host) {}

    const char* GroupName() const override { return "navigation"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The browser's items (appended, or replacing the list with `clearFirst`), `start` shown;
    // 1 for an empty list, else the show result.
    int OpenItems(const CDirRefTable& items, int start, bool clearFirst = true);
    // Files and folders named by paths (the command line, a later start, the open, paste and
    // drop commands); non-zero when the start item was shown.
    int OpenFiles(const OpenFilesRequest& request);
    // Shows the item at `index` (the read-ahead or kept document when it is that item's); 0 when
    // nothing could be shown, and the previous document stays.
    int ShowItemAt(int index, int flag = 0);
    // Goes to the index-th qualifying item (the items edit and develop mode take, as the filmstrip
    // lists them there) and keeps `innerPosition` (neither the first nor the last) for the modes.
    // 1 when the target shows or was current, else 0; 0 while the editor is busy.
    int GoToIndex(int index, int innerPosition);
    int InnerPosition() const { return m_innerPosition; }
    void OnNext();
    void OnPrevious();
    void OnFirst();
    void OnLast();
    // The page commands; nothing for an animated document or a page out of range.
    void OnPageStep(int command);
    void ShowPage(int page);
    // Files dropped on the image: after the current item, or in place of the list with
    // "ViewerDropTargetMode" 1.
    void DropFiles(const std::vector<std::wstring>& paths);
    // The clipboard's files open before the current item; false when it offers none.
    bool PasteFiles();
    // The open dialog's file opens after the current item.
    void OpenWithDialog();
    // The wheel over the picture steps, pages or zooms.
    void OnImageWheel(wxMouseEvent& event);
    // The list steps the commands share.
    void RemoveCurrent(bool clearWhenEmpty);
    void ClearViewer();
    void ReloadCurrent(bool keepPosition, bool keepZoom);
    // Items whose files went behind the viewer's back leave the list.
    void CheckFileGone();
    // Before a move of develop mode to `index`: a target whose storage model asks for care shows
    // the warning; false when the user cancels. Saving under another name puts the copy after
    // the original and makes it the target.
    bool CheckTarget(int& index);
    // The target of a step in `direction` (kStep...), over the items the mode takes.
    int ComputeTarget(int direction, bool wrap);
    // How many documents the show step made anew (each one a decode).
    int NewDocumentsMade() const { return m_newDocuments; }
    // The shown item's whole picture is on the screen: told to the test event log once.
    void OnPicturePainted();
    // The decode worker's report (kViewerNextImageReadyMessage) and the background decoder's.
    void OnNextImageReady(wxThreadEvent& event);
    void OnBackgroundDecoder(CViewerHelperEvent& event);

private:
    NavigationState CurrentNavigationState();
    // Tells the user nothing can be shown; the list stays.
    void ShowUnavailable();
    void OnOrderStep(bool previous);
    void OnAutoAdvanceSettings();

    IViewerCommandHost& m_host;
    int m_newDocuments = 0;
    int m_innerPosition = 0;
    // The toolkit's time of the wheel notch handled last: the picture's window passes a notch it
    // leaves to the window around it, where the same notch arrives a second time.
    long m_wheelTime = -1;
    // The item shown last, told to the test event log as "image painted" once its whole picture
    // is on the screen (only while the log is on).
    struct PaintReport {
        bool pending = false;
        int position = -1;
        bool readAhead = false;
    } m_paintReport;
};
