// Drag and drop of file items for every window of the program: the drop target that a window
// registers (`CMyDropTarget`, on the GTK drop site of Platform/DragDrop), the handler that decides
// and carries out drops (`CMyDropTargetHandler`), the data object of dragged items
// (`DirEntriesDataObject`) and the drop source that drags them out (`CDropSource`). The program's
// clipboard of file items uses the same data object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "Browser/DirEntriesData.h"
#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Browser/DropRules.h"
#include "Data/DirRefTable.h"
#include "DragDrop/DropSite.h"

class wxMenu;
class wxWindow;
class CDataManager;
class COptions;

namespace vyk {

// The operations a drop target forwards, in this order. `data` is what the drag carries.
class IDropTargetHandler {
public:
    virtual ~IDropTargetHandler() = default;
    virtual uint32_t OnDragEnter(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) = 0;
    virtual uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) = 0;
    virtual bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) = 0;
    // -1 leaves the drop to OnDrop.
    virtual int32_t OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect, uint32_t effects,
                             wxPoint point) = 0;
    virtual void OnDragLeave(wxWindow* window) = 0;
    virtual uint32_t OnDragScroll(wxWindow* window, uint32_t keyState, wxPoint point) = 0;
};

}  // namespace vyk

// Registered on a window: forwards the six drag events to the handler.
class CMyDropTarget : public dragdrop::IDropSiteClient {
public:
    CMyDropTarget();
    ~CMyDropTarget() override;
    // Stores the handler and makes the window a drop site; false without a realised window.
    bool Register(wxWindow* window, vyk::IDropTargetHandler* handler);
    void Revoke();

    std::vector<std::string> Formats() override;
    uint32_t Enter(const dragdrop::Snapshot& data, const dragdrop::DragState& state, int x, int y) override;
    uint32_t Over(const dragdrop::DragState& state, int x, int y) override;
    uint32_t Drop(const dragdrop::DragState& state, uint32_t effect, int x, int y) override;
    void Leave() override;

private:
    wxWindow* m_window = nullptr;
    vyk::IDropTargetHandler* m_handler = nullptr;
    std::unique_ptr<dragdrop::DropSite> m_site;
    std::unique_ptr<IDropDataSource> m_data;
    bool m_rightDrag = false;
};

class CMyDropTargetHandler : public vyk::IDropTargetHandler {
public:
    explicit CMyDropTargetHandler(CDataManager* dataManager);
    ~CMyDropTargetHandler() override;

    uint32_t OnDragEnter(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override;
    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override;
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override;
    int32_t OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect, uint32_t effects,
                     wxPoint point) override;
    void OnDragLeave(wxWindow* window) override;
    uint32_t OnDragScroll(wxWindow* window, uint32_t keyState, wxPoint point) override;

    virtual uint32_t GetTargetEffects(const DirEntryRefCountPtr& target, uint32_t requested);
    virtual uint32_t ChooseDefaultEffect(const DirEntryRefCountPtr& target, uint32_t allowed, uint32_t keyState);
    // Finds the item under `point`; with `highlight` other than -1 the owner shows the drop
    // highlight on it; without a point it clears the highlight.
    virtual bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t highlight,
                                   DragDataKind kind) = 0;
    // The object that downloads online items into a folder; none here.
    virtual void* GetOnlineDropContext() { return nullptr; }

    // Shows the drop menu at `screenPoint` and returns the chosen command (0 for none).
    virtual int TrackDropMenu(wxWindow* window, wxMenu& menu, wxPoint screenPoint);
    // One auto-scroll step: a line toward the edge on each axis with a distance.
    virtual void ScrollWindowBy(wxWindow* window, int dx, int dy);
    // Shows a message or a yes-or-no question over `window` (ShowMessageBox) and returns the answer.
    virtual int AskUser(wxWindow* window, const std::wstring& text, uint32_t type);

    // The "CopyPreserveDBInfo" option is read from here when given.
    void SetOptions(COptions* options) { m_options = options; }
    const CDropData& GetReader() const { return m_reader; }
    CDirRefTable& GetCreatedItems() { return m_created; }
    CDirRefTable& GetChangedItems() { return m_changed; }
    CDirRefTable& GetDroppedItems() { return m_dropped; }
    uint32_t GetLastAllowedEffects() const { return m_lastAllowed; }
    bool IsAutoScrolling() const { return m_scrollTimer && m_scrollTimer->IsRunning(); }

protected:
    // Tells every frame what a file drop into `folder` did with `effect`: a move loses the dropped
    // items whose files are gone from where they were; a move, a copy or a link adds the created
    // items (selected) below the folder and posts the changed ones.
    void AnnounceFileDrop(const DirEntryRefCountPtr& folder, uint32_t effect);
    // Empties the three result tables.
    void ClearDropResults();
    DragDataKind KindOfData() const;
    // Reads the drag's data into the reader and extracts its file list. Virtual files written
    // show their progress over `window` after a moment, and a failure is told there.
    bool ReadData(IDropDataSource* data, bool writeVirtualFiles, wxWindow* window = nullptr);
    CDataManager* m_dataManager;

private:
    void OnScrollTimer();
    bool DropOnFolder(wxWindow* window, const DirEntryRefCountPtr& target, uint32_t effect);
    // Asks once, then starts the program once with every dropped path (PlanProgramDrop).
    void DropOnProgram(wxWindow* window, const std::wstring& program);

    CDropData m_reader;
    DragOverDecisions m_decisions;
    CDirRefTable m_created, m_changed, m_dropped;
    // Made at the first scroll near an edge: a handler lives in windows' owners that may be made
    // before the toolkit runs.
    std::unique_ptr<wxTimer> m_scrollTimer;
    wxTimer& ScrollTimer();
    wxWindow* m_scrollWindow = nullptr;
    bool m_rightDrag = false;
    uint32_t m_lastAllowed = 0;
    COptions* m_options = nullptr;
};

// The items of a drag or of the clipboard as a data object: every format of DirEntriesData,
// with "InShellDragLoop" the only one that may be set.
class DirEntriesDataObject : public wxDataObject {
public:
    // `clipboard`: the copy or cut of the clipboard, which also says copy or cut.
    explicit DirEntriesDataObject(bool clipboard = false, bool cut = false);

    bool SetEntries(const CDirRefTable& items) { return m_content.SetEntries(items); }
    bool SetEntries(const CDirRefTable& items, uint32_t effects) { return m_content.SetEntries(items, effects); }
    uint32_t GetAllowedEffects() const { return m_content.GetAllowedEffects(); }
    bool SetCustomSortValue(uint32_t token) { return m_content.SetCustomSortValue(token); }
    const DirEntriesData& GetContent() const { return m_content; }

    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    bool SetData(const wxDataFormat& format, size_t len, const void* buf) override;

private:
    std::vector<std::string> FormatNames(Direction dir) const;
    DirEntriesData m_content;
    bool m_clipboard;
    bool m_cut;
};

// The data of the drag that runs from this process now (read live by our own targets); the file
// items' form, null for a drag of other data.
DirEntriesDataObject* CurrentDragData();

class CDropSource : public wxDropSource {
public:
    // Any data object of ours: file items, or a tree's categories and ratings.
    CDropSource(wxDataObject& data, wxWindow* window);
    // Runs the drag with the data object's effects; the effect carried out (0 for none).
    uint32_t DoDragDrop(uint32_t allowedEffects);
    bool GiveFeedback(wxDragResult effect) override;

    enum class Continue { Go, Drop, Cancel };
    static Continue QueryContinueDrag(bool escapePressed, uint32_t keyState);

private:
    wxDataObject& m_data;
};

std::unique_ptr<CDropSource> CreateDropSource(wxDataObject& data, wxWindow* window);

// The file items on the clipboard, as the desktop's file managers paste them.
bool CopyItemsToClipboard(const CDirRefTable& items, bool cut);
// The clipboard as a drop-data source, and the paste test over it.
std::unique_ptr<IDropDataSource> ClipboardDropSource();
// A data object of this process read where it lives (it must outlive the source).
std::unique_ptr<IDropDataSource> DataObjectDropSource(const wxDataObject& object);
bool CanPasteFromClipboard(bool filesOnly);
