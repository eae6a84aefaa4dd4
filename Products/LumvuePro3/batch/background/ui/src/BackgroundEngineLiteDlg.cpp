/*
 * Runs a blocking progress dialog over the engine's work, then can list the failures and save them
 * as CSV. Run attaches the dialog's message target, starts the worker and enters an event loop of
 * its own. The engine's messages arrive in that loop as thread events, where OnMessage keeps the
 * counts, label and gauge, and the all-done message ends the loop. The dialog stays hidden until
 * the timer's callback shows it. Captions and column titles come from the string resources by
 * number.
 */
#include "BatchBackgroundUI/BackgroundEngineLiteDlg.h"

#include <array>
#include <filesystem>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kTitleId = 4674;      // the progress dialog's title, by its layout's number
constexpr int kLogTitleId = 4675;   // the failures' list, by its layout's number
constexpr int kTaskColumnId = 4800;
constexpr int kStateColumnId = 4801;
constexpr int kMessageColumnId = 4819;
constexpr int kStateColumnWidth = 60;
constexpr int kSaveExtensionId = 4821;  // the save chooser's extension, file name and filter
constexpr int kSaveNameId = 4822;
constexpr int kSaveFilterId = 4823;
constexpr int kNotSavedId = 4824;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The plain timer: fires once on the user-interface thread.
void StartWxTimer(int ms, std::function<void()> fire) {
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, fire](wxTimerEvent&) {
        fire();
        timer->Stop();
        // The deletion waits for a later event because this handler is still running inside the
        // timer's own event; deleting it here would destroy the handler under its own feet.
        wxTheApp->CallAfter([timer] { delete timer; });
    });
    timer->StartOnce(ms);
}

}  // namespace

// A caller may pass its own timer to decide when the dialog shows; an empty one selects
// StartWxTimer.
CBackgroundEngineLiteDlg::CBackgroundEngineLiteDlg(CBackgroundEngineLite& engine, wxWindow* parent, ShowTimer timer)
    : wxDialog(parent, wxID_ANY, Text(kTitleId), wxDefaultPosition, wxDefaultSize,
               wxCAPTION),
      m_engine(engine),
      m_target(this),
      m_timer(timer ? std::move(timer) : ShowTimer(&StartWxTimer)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The fixed width without autoresize keeps a long task text from changing the layout; the text
    // loses its middle instead.
    m_text = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(360, -1),
                              wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    m_gauge = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxSize(360, -1));
    sizer->Add(m_text, 0, wxEXPAND | wxALL, 12);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();
    // The run cannot be cancelled: closing does nothing.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
    });
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        // Escape is swallowed here, since wxDialog would otherwise treat it as a request to
        // cancel.
        if (event.GetKeyCode() != WXK_ESCAPE) event.Skip();
    });
    // Post uses the message number as the event id, so this range of ids must stay unbroken from
    // the first message to the last.
    for (int id = WM_BGEL_TASK_ADDED; id <= WM_BGEL_ALL_DONE; ++id)
        Bind(wxEVT_THREAD, &CBackgroundEngineLiteDlg::OnMessage, this, id);
}

// The engine must let go of m_target before that member is destroyed.
CBackgroundEngineLiteDlg::~CBackgroundEngineLiteDlg() { m_engine.SetWindow(nullptr); }

// The target is attached before the worker starts, so that its first messages have somewhere to
// go. Returns when the all-done message has been handled.
void CBackgroundEngineLiteDlg::Run() {
    m_engine.SetWindow(&m_target);
    m_timer(kShowAfterMs, [this] { ShowNow(); });
    m_engine.StartWorker();
    // Modal for the whole run, though invisible for its first second.
    wxWindowDisabler disabler(this);
    wxGUIEventLoop loop;
    m_loop = &loop;
    // If all-done was handled before this point there was no loop to exit, and entering one now
    // would wait for a message that has already come.
    if (!m_allDone) loop.Run();
    m_loop = nullptr;
    Hide();
}

void CBackgroundEngineLiteDlg::ShowNow() {
    if (!m_allDone) Show();
}

// Added messages carry the task's id in lParam, while status messages carry it in wParam and the
// new status in lParam.
void CBackgroundEngineLiteDlg::OnMessage(wxThreadEvent& event) {
    const BackgroundMessage message = BackgroundMessageOf(event);
    switch (message.message) {
        case WM_BGEL_TASK_ADDED:
            // The range grows with each task added. With three added and one removed, the gauge
            // stands at 1 of 3 and the next running task is labelled "2 / 3".
            m_gauge->SetRange(++m_count);
            // The text is kept by id because the later status message is read for its id and
            // status, not for a record.
            if (message.item) m_texts[int(message.lParam)] = message.item->text;
            break;
        case WM_BGEL_TASK_STATUS:
            if (message.lParam == kTaskStatusRunning)
                m_text->SetLabel(wxString::Format("%d / %d  ", m_ended + 1, m_count) + m_texts[int(message.wParam)]);
            break;
        case WM_BGEL_TASK_REMOVED:
            // A task counts as ended when it is removed, whatever its outcome, so failures move
            // the gauge too.
            m_gauge->SetValue(++m_ended);
            break;
        case WM_BGEL_ALL_DONE:
            m_allDone = true;
            if (m_loop) m_loop->Exit();
            break;
        default:
            break;
    }
}

CBackgroundEngineLiteErrorLogDlg::CBackgroundEngineLiteErrorLogDlg(
    wxWindow* parent, const std::vector<CBackgroundEngineBase::EventLog>& log)
    : wxDialog(parent, wxID_ANY, Text(kLogTitleId), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_log(log) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, FromDIP(wxSize(560, 200)), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(Text(kTaskColumnId));
    m_list->AppendColumn(Text(kStateColumnId), wxLIST_FORMAT_LEFT, FromDIP(kStateColumnWidth));
    m_list->AppendColumn(Text(kMessageColumnId));
    for (const CBackgroundEngineBase::EventLog& entry : log) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), entry.taskText);
        // The state column takes the entry's message, and the message column takes its display
        // text.
        m_list->SetItem(row, 1, entry.message);
        m_list->SetItem(row, 2, entry.displayText);
    }
    m_list->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    m_list->SetColumnWidth(2, wxLIST_AUTOSIZE_USEHEADER);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The button's command id is also the number of its caption in the string resources, as with
    // Close below.
    buttons->Add(new wxButton(this, kSaveId, Text(kSaveId)));
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, kCloseId, Text(kCloseId));
    buttons->Add(close);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(sizer);
    close->SetDefault();
    // Escape now acts as a press of Close, so it ends the dialog through the same handler.
    SetEscapeId(kCloseId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kCloseId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    CentreOnParent();
}

void CBackgroundEngineLiteErrorLogDlg::OnSave() {
    wxFileDialog chooser(this, wxEmptyString, wxEmptyString, Text(kSaveNameId), Text(kSaveFilterId),
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() == wxID_OK) SaveAs(chooser.GetPath().ToStdWstring());
}

// Returns true once the file is written. On failure it shows the system's reason and returns
// false, leaving the list open for another try.
bool CBackgroundEngineLiteErrorLogDlg::SaveAs(std::wstring path) {
    // Whatever follows the last dot counts as an extension: "errors" gets the default one, while
    // "errors.1" is kept as it is.
    if (std::filesystem::path(path).extension().empty()) path += L"." + Text(kSaveExtensionId).ToStdWstring();
    // The same numbers as the list's headers, so the file's columns carry the titles seen on
    // screen.
    const std::array<std::wstring, 3> titles = {Text(kTaskColumnId).ToStdWstring(), Text(kStateColumnId).ToStdWstring(),
                                                Text(kMessageColumnId).ToStdWstring()};
    std::error_code error;
    if (SaveEventLogCsv(win::WideToUtf8(path), titles, m_log, error)) return true;
    ShowMessageBox(this, Text(kNotSavedId).ToStdWstring() + L"\n\n" + win::Utf8ToWide(error.message()), GetTitle().ToStdWstring(),
                   MB_OK | MB_ICONERROR);
    return false;
}

// Blocks until the run is over; the dialog's destructor then detaches it from the engine.
void CBackgroundEngineLiteWindows::RunProgress(CBackgroundEngineLite& engine) {
    CBackgroundEngineLiteDlg dialog(engine, m_parent, m_timer);
    dialog.Run();
}

void CBackgroundEngineLiteWindows::ShowErrorLog(const std::vector<CBackgroundEngineBase::EventLog>& log) {
    CBackgroundEngineLiteErrorLogDlg dialog(m_parent, log);
    dialog.ShowModal();
}
