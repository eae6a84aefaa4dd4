// The file clipboard of the trees and the file list. A copy or cut puts the items on the system
// clipboard in the desktop's forms (uri-list, the gnome list with "copy" or "cut", the program's
// own formats), so files move between the program and the desktop's file managers both ways;
// a paste takes whatever files the clipboard holds into a folder and carries out the copy or the
// move itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/event.h>

#include "Browser/FileCommands.h"
#include "DataUI/DropTarget.h"
#include "Data/DirEntryRefCountPtr.h"

class CDataManager;
class IBrowser;
class wxWindow;

// Sent to the frame that put a cut on the clipboard once a paste carried it out: Int() is 1 when
// the cut marks are to be cleared, ExtraLong() 1 after a copy, 0 after a move (the pair of the
// frame's StopTimer).
inline constexpr int kCutPastedMessage = 0x800A;
wxDECLARE_EVENT(EVT_CUT_PASTED, wxCommandEvent);

// What a copy or a cut puts on the clipboard. Another program's paste gives us no word on
// Linux; a paste of ours tells the source through OnSetData, as a paste target tells a source.
class CCutPasteDataSource : public DirEntriesDataObject {
public:
    // `window` (may be null) hears kCutPastedMessage.
    CCutPasteDataSource(wxWindow* window, bool cut);
    ~CCutPasteDataSource() override;

    bool IsCut() const { return m_cut; }
    wxWindow* GetWindow() const { return m_window; }
    // The text form the clipboard also offers: the paths, one a line (the export's text once set).
    std::wstring GetText() const;
    // The frame's copy and cut: the file lists carry the payload's local paths, the category
    // format its catalog paths; plain text ("\r\n" between paths) and HTML come beside them,
    // and a cut also offers "Logical Performed DropEffect" for the target to ask.
    void SetExport(ClipboardPayload payload);
    const std::optional<ClipboardPayload>& GetExport() const { return m_export; }

    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;

    // A paste target reports what it did: for "Logical Performed DropEffect" the window hears
    // (1, 1) after a copy, (1, 0) after a move and (0, 0) for anything else; after a copy or a
    // move the clipboard is emptied (this object goes with it). Returns true.
    bool OnSetData(const std::string& format, const void* data, size_t size);

    // Hands `source` to the clipboard, which owns it from then on (also on failure).
    static bool SetClipboard(CCutPasteDataSource* source);
    // Ours while the clipboard holds it; null once another program took the clipboard.
    static CCutPasteDataSource* Current();

private:
    std::vector<std::string> ExportFormats() const;
    std::optional<std::vector<uint8_t>> ExportBytes(const std::string& format) const;

    wxWindow* m_window;
    bool m_cut;
    std::optional<ClipboardPayload> m_export;
    uint32_t m_performed = 0;  // the effect a paste target reported
};

// The frame's copy or cut of `items` for `window` (which hears the paste): their local paths in
// the file lists, the text and the HTML, their catalog paths in the category format. False, with
// the clipboard as it was, when an item may not be copied or has no local file, or only mount
// roots are left (those are passed over). `text` receives the text form.
bool ExportItemsToClipboard(const CDirRefTable& items, bool cut, wxWindow* window, std::wstring* text = nullptr);

// Puts `items` on the clipboard as a copy or a cut for `frame` (its window hears the paste).
bool CopyItemsForPaste(const CDirRefTable& items, bool cut, IBrowser* frame);

// The content flags of a paste.
enum PasteContent : int {
    kPastedFile = 1,
    kPastedFolder = 2,
};

class CCopyPaste {
public:
    virtual ~CCopyPaste() = default;

    // Pastes the clipboard's files into `target`: a move for a cut, else a copy. `owner` (may be
    // null) owns the operation's windows and the warning; `content` receives kPastedFile and
    // kPastedFolder; with `refresh` the frame's list is listed again when it shows `target`.
    // False when the clipboard held no files, when an item is `target` or holds it (message 625,
    // nothing copied or moved), or when the operation failed.
    static bool Paste(CDataManager* dataManager, IBrowser* frame, wxWindow* owner, const DirEntryRefCountPtr& target,
                      int* content, bool refresh);
};

// The pasted file list split as Paste needs it, without a window: the items with a file item
// (paths without one are skipped), and whether one of them is `target` or an ancestor of it
// (components compared after links are resolved, and by device and inode).
struct PasteItems {
    CDirRefTable items;
    bool intoItself = false;
    int content = 0;  // kPastedFile | kPastedFolder
};
PasteItems CollectPasteItems(CDataManager& dataManager, const std::vector<std::wstring>& paths,
                             const std::wstring& target);
