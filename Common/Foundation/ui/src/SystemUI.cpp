/*
 * Gives the program its desktop services: creating folders with an error box, describing the
 * screen, moving a date and time through the clipboard, and finding icons for files. The folder
 * functions depend on the last error left by CreateFolderPath, which the box turns into text. The
 * two clipboard functions share one private record format, with plain text beside it for other
 * programs. The icon lists are created once and shared by all callers.
 */
#include "FoundationUI/SystemUI.h"

#include <unistd.h>

#include <cstring>
#include <memory>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/mimetype.h>
#include <wx/window.h>

#include "Foundation/FilesAndFolders.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/SystemQueries.h"
#include "FoundationUI/DesktopLook.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

int CreateFolderPathUI(const wchar_t* path, bool quiet) {
    int r = CreateFolderPath(path);
    // Must follow the failed call directly, because the box reads the last error, which a call in
    // between could replace.
    if (!r && !quiet) ShowLastError(nullptr, L"New Folder Failed");
    return r;
}

int CreateFolderPathUIA(const char* path, bool quiet) {
    return CreateFolderPathUI(win::Utf8ToWide(path ? path : "").c_str(), quiet);
}

int CreateFolderPathID(const wchar_t* path, const ResourceModule* instance, wxWindow* owner) {
    int r = CreateFolderPath(path);
    if (!r) ShowLastErrorID(instance, owner, IDS_NEW_FOLDER_FAILED);
    return r;
}

namespace {
// When set, replaces the toolkit's answer in GetScreenColorDepth; null brings the toolkit back.
int (*g_depthProbe)() = nullptr;
}  // namespace

void SetScreenColorDepthProbe(int (*probe)()) { g_depthProbe = probe; }

int GetScreenColorDepth() {
    int depth = g_depthProbe ? g_depthProbe() : wxDisplayDepth();
    // 0 means that the depth could not be found out.
    return depth > 0 ? NormalizeColorDepth(depth) : 0;
}

// Describes the display that holds the window. Without a window, or with one that lies on no
// display, it takes the primary display, and the first one if none is marked primary. number
// counts from 1, and both outputs are optional.
int GetMonitorDescription(wxWindow* window, int* number, wchar_t* name, int nameSize) {
    if (wxDisplay::GetCount() == 0) return 0;
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) {
        index = 0;
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
            if (wxDisplay(i).IsPrimary()) {
                index = int(i);
                break;
            }
        }
    }
    wxDisplay display(static_cast<unsigned>(index));
    if (number) *number = index + 1;
    if (name && nameSize > 0) {
        std::wstring text = display.GetName().ToStdWstring();
        if (text.empty()) text = L"Display " + std::to_wstring(index + 1);
        // With nameSize 10 a name of 9 characters is copied whole, while one of 12 is cut to 8.
        // The max keeps a size of 1 from going negative and leaves an empty string.
        size_t keep = text.size() > size_t(nameSize - 1) ? size_t(std::max(nameSize - 2, 0)) : text.size();
        text.copy(name, keep);
        name[keep] = L'\0';
    }
    return 1;
}

int CopySystemTimeToClipboard(wxWindow* owner, const SYSTEMTIME& time) {
    (void)owner;
    if (!IsValidSystemTime(time)) return 0;
    if (!wxTheClipboard->Open()) return 0;
    wxTheClipboard->Clear();
    // The composite owns its parts and the clipboard takes over the composite in SetData, so
    // nothing is deleted here.
    auto* composite = new wxDataObjectComposite;
    auto* record = new wxCustomDataObject(wxDataFormat(kSystemTimeClipboardFormat));
    record->SetData(sizeof time, &time);
    // true marks the exact record as the preferred format over the text.
    composite->Add(record, true);
    // The text form is limited to 127 characters.
    std::wstring text = FormatDateTime(time, TRUE, TRUE).substr(0, 127);
    composite->Add(new wxTextDataObject(wxString(text)));
    wxTheClipboard->SetData(composite);
    wxTheClipboard->Close();
    return 1;
}

bool PasteSystemTimeFromClipboard(wxWindow* owner, SYSTEMTIME& out) {
    (void)owner;
    // Cleared first, so that a failed read leaves no old value for the check at the end.
    out = SYSTEMTIME{};
    if (!wxTheClipboard->Open()) return false;
    wxDataFormat format(kSystemTimeClipboardFormat);
    // Text is parsed only when the record format is not offered at all. A record that is too short
    // does not fall back to text, and surplus bytes of a longer one are ignored.
    if (wxTheClipboard->IsSupported(format)) {
        wxCustomDataObject record(format);
        if (wxTheClipboard->GetData(record) && record.GetSize() >= sizeof out) std::memcpy(&out, record.GetData(), sizeof out);
    } else if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        wxTextDataObject text;
        if (wxTheClipboard->GetData(text)) ParseDateTimeText(text.GetText().ToStdWstring(), out);
    }
    wxTheClipboard->Close();
    return IsValidSystemTime(out);
}

namespace {
// The order fixes the indexes: 0 is the generic file, 1 the folder. GetDefaultFileIconIndex relies
// on it.
wxImageList* MakeImageList(int side) {
    auto* list = new wxImageList(side, side, true, 2);
    list->Add(GetGenericFileIcon(side));
    list->Add(wxArtProvider::GetIcon(wxART_FOLDER, wxART_LIST, wxSize(side, side)));
    return list;
}
}  // namespace

wxImageList* GetSystemImageList(bool small) {
    // Lives as long as the program: every list and tree shares it.
    static wxImageList* large = MakeImageList(32);
    // Both lists are built on the first call, whichever size it asks for.
    static wxImageList* smallList = MakeImageList(16);
    return small ? smallList : large;
}

int GetDefaultFileIconIndex() {
    static const int index = [] {
        // Makes sure the lists exist before an index into them is handed out.
        GetSystemImageList(true);
        return 0;
    }();
    return index;
}

// Tries the sources from the most to the least specific: folder, program without extension, icon
// of the file type, generic file. Only index 0 is supported; another index or a missing file gives
// wxNullIcon.
wxIcon ExtractFileIcon(const wchar_t* file, int index, bool large) {
    if (!file || index != 0) return wxNullIcon;
    int side = large ? 32 : 16;
    wxFileName name(file);
    if (wxDirExists(name.GetFullPath())) return wxArtProvider::GetIcon(wxART_FOLDER, wxART_LIST, wxSize(side, side));
    if (!name.FileExists()) return wxNullIcon;
    // A name without an extension (most programs here) has no type by extension to ask for.
    if (name.GetExt().empty()) {
        // Asks whether this process may execute the file, not what the file contains.
        if (::access(name.GetFullPath().fn_str(), X_OK) == 0) {
            const wxIcon program = wxArtProvider::GetIcon(wxART_EXECUTABLE_FILE, wxART_LIST, wxSize(side, side));
            if (program.IsOk()) return program;
        }
        return GetGenericFileIcon(side);
    }
    if (wxMimeTypesManager* types = wxTheMimeTypesManager) {
        // The caller owns the returned type, which is null for an unknown extension.
        std::unique_ptr<wxFileType> type(types->GetFileTypeFromExtension(name.GetExt()));
        wxIconLocation location;
        if (type && type->GetIcon(&location) && location.IsOk()) {
            wxIcon icon(location);
            // A theme's icon comes at its own size; lists and menus take the asked one.
            if (icon.IsOk() && (icon.GetWidth() != side || icon.GetHeight() != side)) {
                // An icon can't be scaled itself, so it goes through a bitmap and an image and
                // back.
                wxBitmap bitmap;
                bitmap.CopyFromIcon(icon);
                wxImage image = bitmap.ConvertToImage();
                if (image.IsOk()) {
                    image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
                    icon.CopyFromBitmap(wxBitmap(image));
                }
            }
            if (icon.IsOk()) return icon;
        }
    }
    return GetGenericFileIcon(side);
}
