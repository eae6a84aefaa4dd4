/*
 * Gives the file operation engine its windows: the free functions here go into a callback table
 * that is installed for all operations or set on one request. For copy, move and extract,
 * CreateProgress makes a CFileOperationProgress and hands it to the request as context; the
 * engine's reports then come back through FileOperationProgressCallback to Notify, which sorts
 * them into progress, name collisions and errors. The returned number steers the engine, where 0
 * stops the operation. The options, the canceller and the replacement question are shared by all
 * operations, so they must be set before the operation that needs them.
 */
#include "DataUI/FileOperationDialogs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwchar>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include "Data/DirEntry.h"
#include "Data/DataManager.h"
#include "Data/FileOperationEngine.h"
#include "Data/VirtualFolder.h"
#include "DataUI/ReplaceFileDlg.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/TextCodec.h"

namespace {

// Texts of the operations' windows.
enum : UINT {
    kTextFileExists = 89,
    kTextBadName = 1119,
    kTextReadOnly = 1589,
    kTextReadOnlyCaption = 1591,
    kTextDeleteFailed = 1491,
    kTextTitleExtract = 14,
    kTextExtracting = 209,
    kTextCopying = 1130,
    kTextMoving = 1131,
    kTextWorking = 1132,
    kTextLinking = 1133,
    kTextRemaining = 1134,
    kTextTitleCopy = 1135,
    kTextTitleMove = 1136,
};
// Controls of the progress window.
enum : int {
    kProgressOperation = 3739,
    kProgressOverall = 3740,
    kProgressTarget = 3741,
    kProgressSource = 3742,
    kProgressRemaining = 3743,
    kProgressFile = 3744,
};

// Both pointers are atomic because they may be set on one thread while an operation reads them on
// another. Neither owns what it points to.
std::atomic<void (*)(const DirEntryRefCountPtr&)> g_canceller{nullptr};
std::atomic<COptions*> g_options{nullptr};
ReplaceFileQuestion g_question;

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

std::wstring Caption() { return Text(kTextCaption, L"Lumvue"); }

// The text with its "%s" (or "%ls") taking `argument`; appended when it has no place for it.
std::wstring WithArgument(std::wstring text, const std::wstring& argument) {
    // Only the first mark found is replaced: "%s exists" with "a.jpg" becomes "a.jpg exists".
    for (const wchar_t* mark : {L"%ls", L"%s"})
        if (const size_t at = text.find(mark); at != std::wstring::npos)
            return text.replace(at, wcslen(mark), argument);
    // A text without a mark keeps its words and gets the argument below a blank line; an empty
    // argument adds nothing, so no stray blank lines appear.
    return argument.empty() ? text : text + L"\n\n" + argument;
}

// Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is the name.
// "/a/b.jpg" gives "b.jpg", and a path that ends in a slash gives an empty name.
std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }

// The line that names a failed file and the system's words for the cause; empty when the system
// has no text for the code.
std::wstring SystemErrorLine(const std::wstring& path, uint32_t code) {
    std::wstring message;
    // Code 0 means that no system error was recorded. Callers test the result for empty, so no
    // half-filled line is returned.
    if (!code || !GetSystemErrorText(code, message)) return {};
    return L"\"" + path + L"\": " + message;
}

// What a confirmation dialog of a delete or rename knows: its owner and operation.
struct Confirmation {
    wxWindow* owner;
    int32_t operation;
};

// The request's owner window; a request started without one belongs to the top window.
wxWindow* OwnerOf(const CFileOperationRequest* request) {
    // The cast checks nothing: the owner must have been stored as a wxWindow pointer, as
    // InitFileOperationCallbacks does.
    if (request->owner) return static_cast<wxWindow*>(request->owner);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The progress window's kind for a request's operation code.
int KindOf(int32_t operation) {
    switch (operation) {
    case kFileOpCopy: return CFileOperationProgress::kCopy;
    case kFileOpMove: return CFileOperationProgress::kMove;
    case kFileOpShortcut: return CFileOperationProgress::kLink;
    case kFileOpExtract: return CFileOperationProgress::kExtract;
    default: return CFileOperationProgress::kOther;
    }
}

// Fills the request's progress function and context. With `options` zero, or for an operation
// other than copy, move and extract, both become null, so nothing left from earlier use is called.
// Otherwise the new window belongs to the request's context until FreeProgress deletes it.
void CreateProgress(int32_t options, CFileOperationRequest* request, CDataManager* manager) {
    const int32_t code = request->operation;
    if (!options || (code != kFileOpCopy && code != kFileOpMove && code != kFileOpExtract)) {
        request->progress = nullptr;
        request->progressContext = nullptr;
        return;
    }
    auto* window = new CFileOperationProgress;
    window->Create(OwnerOf(request), KindOf(code), manager ? manager : request->manager, g_options.load());
    request->progress = FileOperationProgressCallback;
    request->progressContext = window;
}

// The context is null for operations that got no window, and the dialog is null after Close; both
// cases are passed over.
void HideProgress(void* window) {
    if (window && static_cast<CFileOperationProgress*>(window)->GetDialog())
        static_cast<CFileOperationProgress*>(window)->GetDialog()->Hide();
}

// Deleting runs Close through the destructor, which also enables the other windows again. A null
// context is harmless to delete.
void FreeProgress(void* context) { delete static_cast<CFileOperationProgress*>(context); }

void LoadCaption(std::wstring* text) {
    if (text) *text = Caption();
}

// Shows a message for an existing target, a bad name and a failed delete; other codes pass without
// a window. The code is returned unchanged, so the engine can report and return in one step.
// `request` may be null, and then the top window owns the message.
int32_t ReportError(const CFileOperationRequest* request, const std::wstring& path, int32_t code, uint32_t systemError) {
    wxWindow* owner = request ? OwnerOf(request) : wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (code == kFileOpTargetExists)
        ShowMessageBox(owner, WithArgument(Text(kTextFileExists, L"\"%s\" exists already."), NameOf(path)), Caption(),
                       MB_OK | MB_ICONERROR);
    else if (code == -17)
        ShowMessageBox(owner, Text(kTextBadName, L"A file name cannot contain any of these characters: \\ / : * ? \" < > |"),
                       Caption(), MB_OK | MB_ICONERROR);
    else if (request && request->operation == kFileOpDelete && (code == kFileOpFailed || code == kFileOpSystemError))
        // Every window's delete ends here, so the file list, the viewer and the comparison say
        // the same, with the cause when the system names one.
        ShowMessageBox(owner, WithArgument(Text(kTextDeleteFailed, L"The items could not be deleted."),
                                           SystemErrorLine(path, systemError)),
                       Caption(), MB_OK | MB_ICONWARNING);
    return code;
}

// The owner is resolved once here, so that each later Confirm call uses the same window. The
// object is released by FreeConfirmation.
void* CreateConfirmation(CFileOperationRequest* request, int32_t) {
    return new Confirmation{OwnerOf(request), request->operation};
}

void FreeConfirmation(void* dialog) { delete static_cast<Confirmation*>(dialog); }

// When the text is not in the resources, the fallback "%s" makes the argument itself the question.
// Only Yes gives 1; closing the box counts as No.
int32_t Confirm(void* dialog, int32_t textID, const std::wstring& argument) {
    wxWindow* owner = dialog ? static_cast<Confirmation*>(dialog)->owner : nullptr;
    const std::wstring text = WithArgument(Text(UINT(textID), L"%s"), argument);
    return ShowMessageBox(owner, text, Caption(), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

// The sense is the reverse of Confirm: 1 means that the user answered No.
int32_t ReadOnlyWarning(void* owner) {
    return MessageBoxIDs(nullptr, static_cast<wxWindow*>(owner), kTextReadOnly, kTextReadOnlyCaption,
                         MB_YESNO | MB_ICONWARNING) == IDNO
               ? 1
               : 0;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as taking the
// name.
bool Exists(const std::wstring& path) {
    struct stat info {};
    return ::lstat(win::WideToUtf8(path).c_str(), &info) == 0;
}

// The function object is built once, on first use, but the options are loaded at each question, so
// a later InstallFileOperationWindows takes effect.
const ReplaceFileQuestion& DefaultQuestion() {
    static const ReplaceFileQuestion question = [](wxWindow* parent, const DirEntryRefCountPtr& source,
                                                   std::wstring& target, const std::wstring& suggested, int& applyToAll) {
        CDataManager* manager = source.IsNull() ? nullptr : source->GetDataManager();
        return ShowReplaceFileDlg(parent, source, target, suggested, &applyToAll, manager, g_options.load());
    };
    return question;
}

void CancelBackgroundWork(const DirEntryRefCountPtr& item) {
    // The pointer is loaded once into a local, so that the test and the call see the same value
    // even if it is changed in between.
    if (auto canceller = g_canceller.load()) canceller(item);
}

}  // namespace

CFileOperationProgress::~CFileOperationProgress() { Close(); }

bool CFileOperationProgress::Create(wxWindow* owner, int kind, CDataManager* manager, COptions* options) {
    // A second Create on the same object first takes down the earlier dialog, timer and disabler.
    Close();
    m_owner = owner;
    m_kind = kind;
    m_manager = manager;
    m_options = options;
    m_cancelled = false;
    // The stored action presets the "apply to all" answers: 1 renames, 2 replaces and 3 skips
    // without asking. Any other value, and missing options, leave all three off, so the first
    // collision asks.
    const int collide = options ? options->GetMoveCopyOptions().Lock()->m_collideAction : 0;
    m_replaceAll = collide == 2;
    m_renameAll = collide == 1;
    m_skipAll = collide == 3;

    m_dialog = new wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto text = [this](int id, long style) {
        return new wxStaticText(m_dialog, id, wxString(), wxDefaultPosition, wxSize(380, -1), style);
    };
    m_operation = text(kProgressOperation, wxST_ELLIPSIZE_MIDDLE);
    m_source = text(kProgressSource, wxST_ELLIPSIZE_START);
    m_target = text(kProgressTarget, wxST_ELLIPSIZE_START);
    m_remaining = text(kProgressRemaining, 0);
    // The range of 1000 must match the thousandths that Progress computes.
    m_overall = new wxGauge(m_dialog, kProgressOverall, 1000);
    m_file = new wxGauge(m_dialog, kProgressFile, 1000);
    auto* cancel = new wxButton(m_dialog, wxID_CANCEL);
    sizer->Add(m_operation, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* folders = new wxFlexGridSizer(2, 4, 8);
    folders->AddGrowableCol(1);
    folders->Add(new wxStaticText(m_dialog, wxID_ANY, L"From:"));
    folders->Add(m_source, 1, wxEXPAND);
    folders->Add(new wxStaticText(m_dialog, wxID_ANY, L"To:"));
    folders->Add(m_target, 1, wxEXPAND);
    sizer->Add(folders, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(m_overall, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(m_file, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(m_remaining, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(cancel, 0, wxALIGN_RIGHT | wxALL, 10);
    m_dialog->SetSizerAndFit(sizer);
    // Any command of the dialog is its Cancel button.
    m_dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    // The event is not passed on, so closing the window only runs Cancel and the dialog stays
    // until Close destroys it.
    m_dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
    // While the operation runs, nothing but this window takes input: the frame cannot be closed
    // nor another command started under the running operation.
    m_disabler = new wxWindowDisabler(m_dialog);
    // The silent kind gets neither title nor timer, so OnTimer never brings it up, yet the other
    // windows are disabled all the same.
    if (kind != kSilent) {
        // Kinds other than move and extract take the copy title.
        const UINT title = kind == kMove ? kTextTitleMove : kind == kExtract ? kTextTitleExtract : kTextTitleCopy;
        m_dialog->SetTitle(Text(title, kind == kMove ? L"Moving" : kind == kExtract ? L"Extracting" : L"Copying"));
        m_timer = new wxTimer(m_dialog);
        m_dialog->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, m_timer->GetId());
        // The dialog is still hidden here and is first shown by a tick, so an operation that ends
        // within half a second does not flash a window.
        m_timer->Start(500);
    }
    return true;
}

// May be called repeatedly; a null dialog means already closed. The timer goes before the dialog
// because the dialog receives its events, and the disabler goes before it so that the other
// windows are enabled again and one of them can take the focus when the dialog disappears.
void CFileOperationProgress::Close() {
    if (!m_dialog) return;
    if (m_timer) m_timer->Stop();
    delete m_timer;
    m_timer = nullptr;
    delete m_disabler;
    m_disabler = nullptr;
    m_dialog->Destroy();
    m_dialog = nullptr;
}

void CFileOperationProgress::OnTimer() {
    // The timer repeats, so ticks that find the window shown do nothing.
    if (m_dialog && !m_dialog->IsShown()) m_dialog->Show();
}

wxStaticText* CFileOperationProgress::GetText(int id) const {
    // The dynamic cast gives null for an ID that belongs to another sort of control, such as one
    // of the bars.
    return m_dialog ? dynamic_cast<wxStaticText*>(m_dialog->FindWindow(id)) : nullptr;
}

// Takes one report and answers 0 to stop, 1 to go on or try again, 2 to go on with the target, and
// -1 to skip; FileOperationProgressCallback translates the -1. Kind 0 is progress, kind 1 a
// collision, and other kinds are errors.
int32_t CFileOperationProgress::Notify(FileOperationProgress* record) {
    if (!record) return 0;
    // A progress report pumps and redraws at most every 40 ms: doing it for each of many small
    // files would cost more than copying them. Questions always pump first.
    const auto now = std::chrono::steady_clock::now();
    // A progress report 10 ms after the last pump returns without touching the bars, while one
    // after 45 ms goes on to redraw. A stop already asked for is answered even on this short path.
    if (record->kind == 0 && now - m_lastPump < std::chrono::milliseconds(40)) return m_cancelled ? 0 : 1;
    m_lastPump = now;
    if (m_dialog && wxTheApp) wxTheApp->SafeYieldFor(m_dialog, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    // Tested after the yield, because the click on Cancel is handled inside it.
    if (m_cancelled) return 0;
    switch (record->kind) {
    case 0: return Progress(*record);
    case 1: return Collision(*record);
    default: return Error(*record);
    }
}

int32_t CFileOperationProgress::Progress(const FileOperationProgress& record) {
    if (!m_dialog) return 1;
    // An unknown total of 0 shows an empty bar, and a position beyond the total is cut to it. 3 GB
    // of 4 GB gives 750.
    const auto set = [](wxGauge* bar, uint64_t position, uint64_t total) {
        // The bars count in thousandths, so that files above 2 GB fit the control's int range.
        bar->SetValue(total ? int(std::min<uint64_t>(position, total) * 1000 / total) : 0);
    };
    set(m_overall, uint64_t(std::max(record.index, 0)), uint64_t(std::max(record.count, 0)));
    set(m_file, record.transferred, record.total);
    // Both arrays are indexed by the window's kind and must keep the same order as the kind
    // values; the clamp below keeps an odd kind inside them.
    static constexpr UINT labels[] = {kTextCopying, kTextMoving, kTextLinking, kTextWorking, kTextCopying, kTextExtracting};
    static constexpr const wchar_t* fallbacks[] = {L"Copying ", L"Moving ", L"Linking ", L"Working on ", L"Copying ",
                                                   L"Extracting"};
    const int kind = std::clamp(m_kind, 0, 5);
    const std::wstring label = Text(labels[kind], fallbacks[kind]);
    const std::wstring path = record.item.IsNull() ? std::wstring() : record.item->GetPath();
    // Extraction has a fixed label and shows the item's path in the source line. The other kinds
    // put the path after the label and only its folder in the source line.
    if (m_kind == kExtract) {
        m_operation->SetLabel(label);
        m_source->SetLabel(path);
    } else {
        m_operation->SetLabel(label + path);
        // "/a/b/c.jpg" gives "/a/b"; a path without a slash gives an empty folder.
        std::wstring folder = path.substr(0, path.rfind(L'/') == std::wstring::npos ? 0 : path.rfind(L'/'));
        if (!record.item.IsNull()) {
            // For an item of a private folder, the source line shows the folder's display name
            // from the resources in place of its path.
            const auto parent = record.item->GetParentFolder();
            if (parent && (parent->GetKind() == FolderKindPrivateArchive || parent->GetKind() == FolderKindPrivateRoot))
                folder = LoadResourceString(nullptr, CDirEntry::kPrivateFolderNameID);
        }
        m_source->SetLabel(folder);
    }
    // Only the last part of the target is shown: "/home/Pictures" gives "Pictures". A target that
    // is empty or ends in a slash leaves the label as it was.
    const size_t slash = record.targetFolder.rfind(L'/');
    const std::wstring last = slash == std::wstring::npos ? record.targetFolder : record.targetFolder.substr(slash + 1);
    if (!last.empty()) m_target->SetLabel(last);
    // With 10 files in all and 3 done this shows 7; an index past the count shows 0, not a
    // negative number.
    m_remaining->SetLabel(WithArgument(Text(kTextRemaining, L"Files left: %s"),
                                       std::to_wstring(std::max(record.count2 - record.index2, 0))));
    return 1;
}

// Decides what happens to an item whose target name is taken. Earlier "apply to all" answers are
// tried first, with skip before replace and replace before rename, and only without one is the
// user asked. A chosen name goes back through record.targetName.
int32_t CFileOperationProgress::Collision(FileOperationProgress& record) {
    if (m_skipAll) return -1;
    const std::wstring own = record.item.IsNull() ? std::wstring() : record.item->GetName();
    std::wstring scratch = own;
    // Changes made through this reference reach the engine when it lent a string. Without one they
    // land in the local copy and are dropped.
    std::wstring& name = record.targetName ? *record.targetName : scratch;
    if (m_replaceAll) return 2;
    const std::wstring target = record.targetFolder + L"/" + name;
    std::wstring suggested = name;
    // A free name is looked for only when renaming everything or when the target is really on
    // disk; otherwise the dialog suggests the name as it is.
    if (m_renameAll || Exists(target)) {
        const wchar_t separator = m_options ? m_options->GetFileOperationOptions().Lock()->m_renameSeparator : L'_';
        // The result is a full path, so only its last part may serve as the new name.
        const std::wstring free = MakeUniqueFileName(target, separator, false);
        suggested = NameOf(free);
        if (m_renameAll) {
            name = suggested;
            return 2;
        }
    }
    // Goes in as the target folder; on a rename answer it comes back as a path whose last part is
    // the new name.
    std::wstring path = record.targetFolder;
    int applyToAll = 0;
    const ReplaceFileQuestion& ask = g_question ? g_question : DefaultQuestion();
    const int result = ask(m_dialog ? static_cast<wxWindow*>(m_dialog) : m_owner, record.item, path, suggested, applyToAll);
    switch (result) {
    // The flag makes the later reports answer 0 too, not just this one.
    case kReplaceCancel: m_cancelled = true; return 0;
    case kReplaceReplace:
        // Returns to the item's own name, since the engine's string may hold a different one by
        // now.
        name = own;
        // "Apply to all" is only switched on here, so a later single answer cannot take it back.
        m_replaceAll = m_replaceAll || applyToAll;
        return 2;
    case kReplaceSkip: m_skipAll = m_skipAll || applyToAll; return -1;
    case kReplaceRename:
        name = NameOf(path);
        m_renameAll = m_renameAll || applyToAll;
        return 2;
    case kReplaceKeepSuggested:
        name = suggested;
        m_replaceAll = m_replaceAll || applyToAll;
        return 2;
    default: return -1;
    }
}

// Asks only about system errors that have a text. Retry gives 1 and ignore -1, while abort or
// closing the box stops the whole operation.
int32_t CFileOperationProgress::Error(const FileOperationProgress& record) {
    const std::wstring path = record.item.IsNull() ? std::wstring() : record.item->GetPath();
    const std::wstring text = record.error == kFileOpSystemError ? SystemErrorLine(path, record.systemError) : L"";
    // Without a text there is nothing to ask; 2 is what a skip becomes for the engine, so the
    // failed piece is passed over.
    if (text.empty()) return 2;
    switch (ShowMessageBox(m_dialog ? static_cast<wxWindow*>(m_dialog) : m_owner, text, Caption(),
                           MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2)) {
    case IDRETRY: return 1;
    case IDIGNORE: return -1;
    default: m_cancelled = true; return 0;
    }
}

int32_t FileOperationProgressCallback(FileOperationProgress* progress) {
    if (!progress) return 0;
    auto* window = static_cast<CFileOperationProgress*>(progress->context);
    // Without a window, progress goes on, but a question that nobody can answer gives 0.
    if (!window) return progress->kind == 0 ? 1 : 0;
    const int32_t kind = progress->kind;
    const int32_t answer = window->Notify(progress);
    // The engine leaves an existing target on 3 and skips a failed piece on 2.
    if (answer == -1) return kind == 1 ? 3 : 2;
    return answer;
}

// Hands back the earlier question so that a caller can restore it later. An empty function brings
// the standard dialog back.
ReplaceFileQuestion SetReplaceFileQuestion(ReplaceFileQuestion question) {
    ReplaceFileQuestion old = std::move(g_question);
    g_question = std::move(question);
    return old;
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

// Equips this one request and leaves the installed table alone. An owner set earlier is kept.
void InitFileOperationCallbacks(CFileOperationRequest& request, wxWindow* owner) {
    if (!request.owner) request.owner = owner;
    request.ui = WindowCallbacks();
}

void InstallFileOperationWindows(COptions* options) {
    // Set before the table is installed, because CreateProgress reads the options as soon as an
    // operation starts. The pointer is only borrowed, so the options must outlive the operations.
    g_options = options;
    InstallFileOperationCallbacks(WindowCallbacks());
}

// Installs an empty table; the stored options, question and canceller keep their values.
void RemoveFileOperationWindows() { InstallFileOperationCallbacks(FileOperationCallbacks{}); }

void ShowDataMessage(int32_t id, const std::wstring& argument) {
    // Windows may be used only on the main thread, so a worker posts the call and returns at once.
    // The lambda copies the text, because the caller's string may be gone when it runs.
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

// Null switches the cancelling off, as CancelBackgroundWork tests for it.
void SetFileOperationTaskCanceller(void (*canceller)(const DirEntryRefCountPtr& item)) { g_canceller = canceller; }
