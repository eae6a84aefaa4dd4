#include "DataUI/FileOperationDialogs.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include "Data/DirEntry.h"
#include "Data/FileOperationEngine.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

// Texts of the operations' windows.
enum : UINT {
    kTextFileExists = 89,
    kTextBadName = 1119,
    kTextReadOnly = 1589,
    kTextReadOnlyCaption = 1591,
};

std::atomic<void (*)(const DirEntryRefCountPtr&)> g_canceller{nullptr};

std::wstring Text(UINT id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? fallback : text;
}

std::wstring Caption() { return Text(kTextCaption, L"Lumvue"); }

// The text with its "%s" (or "%ls") taking `argument`; appended when it has no place for it.
std::wstring WithArgument(std::wstring text, const std::wstring& argument) {
    for (const wchar_t* mark : {L"%ls", L"%s"})
        if (const size_t at = text.find(mark); at != std::wstring::npos)
            return text.replace(at, wcslen(mark), argument);
    return argument.empty() ? text : text + L"\n\n" + argument;
}

std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }

// What a confirmation dialog of a delete or rename knows: its owner and operation.
struct Confirmation {
    wxWindow* owner;
    int32_t operation;
};

// The request's owner window; a request started without one belongs to the top window.
wxWindow* OwnerOf(const CFileOperationRequest* request) {
    if (request->owner) return static_cast<wxWindow*>(request->owner);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void CreateProgress(int32_t options, CFileOperationRequest* request, CDataManager*) {
    const int32_t code = request->operation;
    if (!options || (code != kFileOpCopy && code != kFileOpMove && code != kFileOpExtract)) {
        request->progress = nullptr;
        request->progressContext = nullptr;
        return;
    }
    auto* window = new CFileOperationProgressDlg(OwnerOf(request));
    window->Show();
    request->progress = FileOperationProgressCallback;
    request->progressContext = window;
}

void HideProgress(void* window) {
    if (window) static_cast<CFileOperationProgressDlg*>(window)->Hide();
}

void FreeProgress(void* context) {
    if (context) static_cast<CFileOperationProgressDlg*>(context)->Destroy();
}

void LoadCaption(std::wstring* text) {
    if (text) *text = Caption();
}

int32_t ReportError(const std::wstring& path, int32_t code) {
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (code == kFileOpTargetExists)
        ShowMessageBox(owner, WithArgument(Text(kTextFileExists, L"\"%s\" exists already."), NameOf(path)), Caption(),
                       MB_OK | MB_ICONERROR);
    else if (code == -17)
        ShowMessageBox(owner, Text(kTextBadName, L"A file name cannot contain any of these characters: \\ / : * ? \" < > |"),
                       Caption(), MB_OK | MB_ICONERROR);
    return code;
}

void* CreateConfirmation(CFileOperationRequest* request, int32_t) {
    return new Confirmation{OwnerOf(request), request->operation};
}

void FreeConfirmation(void* dialog) { delete static_cast<Confirmation*>(dialog); }

int32_t Confirm(void* dialog, int32_t textID, const std::wstring& argument) {
    wxWindow* owner = dialog ? static_cast<Confirmation*>(dialog)->owner : nullptr;
    const std::wstring text = WithArgument(Text(UINT(textID), L"%s"), argument);
    return ShowMessageBox(owner, text, Caption(), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

int32_t ReadOnlyWarning(void* owner) {
    return MessageBoxIDs(nullptr, static_cast<wxWindow*>(owner), kTextReadOnly, kTextReadOnlyCaption,
                         MB_YESNO | MB_ICONWARNING) == IDNO
               ? 1
               : 0;
}

void CancelBackgroundWork(const DirEntryRefCountPtr& item) {
    if (auto canceller = g_canceller.load()) canceller(item);
}

}  // namespace

CFileOperationProgressDlg::CFileOperationProgressDlg(wxWindow* owner) : wxDialog(owner, wxID_ANY, Caption()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_item = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(360, -1),
                              wxST_ELLIPSIZE_MIDDLE);
    m_gauge = new wxGauge(this, wxID_ANY, 1000);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
    sizer->Add(m_item, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(cancel, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CFileOperationProgressDlg::Report(const FileOperationProgress& progress) {
    if (!progress.item.IsNull()) m_item->SetLabel(progress.item->GetName());
    // The whole request's share: the pieces done and the part of the piece in hand.
    const double piece = progress.total ? double(progress.transferred) / double(progress.total) : 0.0;
    const double done = progress.count > 0 ? (progress.index + std::min(piece, 1.0)) / progress.count : piece;
    m_gauge->SetValue(int(std::min(done, 1.0) * 1000));
    if (wxTheApp) wxTheApp->SafeYieldFor(this, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return !m_cancelled;
}

int32_t FileOperationProgressCallback(FileOperationProgress* progress) {
    if (!progress) return 0;
    auto* window = static_cast<CFileOperationProgressDlg*>(progress->context);
    switch (progress->kind) {
    case 0: return window ? (window->Report(*progress) ? 1 : 0) : 1;
    case 1: {
        const std::wstring name = progress->targetName ? *progress->targetName
                                  : progress->item.IsNull() ? std::wstring() : progress->item->GetName();
        switch (ShowMessageBox(window, WithArgument(Text(kTextFileExists, L"\"%s\" exists already."), name), Caption(),
                               MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: return 2;
        case IDNO: return 3;
        default: return 0;
        }
    }
    default: {
        std::wstring text;
        if (!progress->systemError || !GetSystemErrorText(progress->systemError, text))
            text = L"Error " + std::to_wstring(progress->error);
        if (!progress->item.IsNull()) text = progress->item->GetName() + L"\n\n" + text;
        switch (ShowMessageBox(window, text, Caption(), MB_ABORTRETRYIGNORE | MB_ICONERROR)) {
        case IDRETRY: return 1;
        case IDIGNORE: return 2;
        default: return 0;
        }
    }
    }
}

namespace {

FileOperationCallbacks WindowCallbacks() {
    FileOperationCallbacks ui;
    ui.createProgress = CreateProgress;
    ui.hideProgress = HideProgress;
    ui.freeProgress = FreeProgress;
    ui.loadCaption = LoadCaption;
    ui.reportError = ReportError;
    ui.createConfirmation = CreateConfirmation;
    ui.freeConfirmation = FreeConfirmation;
    ui.confirm = Confirm;
    ui.readOnlyWarning = ReadOnlyWarning;
    ui.cancelBackgroundWork = CancelBackgroundWork;
    return ui;
}

}  // namespace

void InitFileOperationCallbacks(CFileOperationRequest& request, wxWindow* owner) {
    if (!request.owner) request.owner = owner;
    request.ui = WindowCallbacks();
}

void InstallFileOperationWindows() { InstallFileOperationCallbacks(WindowCallbacks()); }

void RemoveFileOperationWindows() { InstallFileOperationCallbacks(FileOperationCallbacks{}); }

void ShowDataMessage(int32_t id, const std::wstring& argument) {
    if (!wxIsMainThread()) {
        // A message asks nothing, so the worker goes on while it waits to be shown.
        if (wxTheApp) wxTheApp->CallAfter([id, argument] { ShowDataMessage(id, argument); });
        return;
    }
    const bool stopped = id == kTextExtractionStopped;
    const std::wstring caption = stopped ? Text(kTextExtractionCaption, L"Extract") : Caption();
    ShowMessageBox(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, WithArgument(Text(UINT(id), L"%s"), argument), caption,
                   MB_OK | (stopped ? MB_ICONWARNING : MB_ICONINFORMATION));
}

void SetFileOperationTaskCanceller(void (*canceller)(const DirEntryRefCountPtr& item)) { g_canceller = canceller; }
