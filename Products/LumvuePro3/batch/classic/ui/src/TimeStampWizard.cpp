#include "BatchClassicUI/TimeStampWizard.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

#include "BatchClassic/BatchTimeStamp.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Foundation/TestEvents.h"
#include "Win/WinTime.h"

namespace {

using Stamp = CBatchTimeStamp;

constexpr uint32_t kCaption = 4240;
constexpr uint32_t kHelpContext = 5000;
constexpr uint32_t kTextStart = 4253;
constexpr uint32_t kTextFileCount = 4267;

// The sheet's Next button reads Start where the next step is the run; its own text otherwise.
void ShowStartText(wxWizard* sheet, bool start) {
    if (auto* next = dynamic_cast<wxButton*>(sheet->FindWindow(wxID_FORWARD))) {
        next->SetLabel(start ? wxString(BatchText(kTextStart, L"&Start")) : wxString(L"&Next >"));
        // The button row only: the sheet lays its page area out itself.
        if (wxSizer* row = next->GetContainingSizer()) row->Layout();
    }
}

// wxDateTime of a local file time and back (no zone: the pickers show the wall clock).
wxDateTime WallClock(const FILETIME& time) {
    SYSTEMTIME t{};
    if (!FileTimeToSystemTime(&time, &t)) return wxDateTime::Now();
    return wxDateTime(t.wDay, wxDateTime::Month(t.wMonth - 1), t.wYear, t.wHour, t.wMinute, t.wSecond);
}

class CTimeStampSourceTabDialog : public wxPanel {
public:
    enum : int { kFirstRadio = 4311 };
    CTimeStampSourceTabDialog(wxWindow* parent, Stamp& operation) : wxPanel(parent, 4630), m_operation(operation) {
        SetName("TimeStampSourceTab");
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(new wxStaticText(this, wxID_ANY, L"Change this time stamp of the selected files:"), 0,
                  wxALL, FromDIP(8));
        const wchar_t* labels[] = {L"&EXIF date/time original", L"File &modified time", L"File c&reated time",
                                   L"&Catalog date and time"};
        for (int kind = 0; kind < 4; ++kind) {
            auto* radio = new wxRadioButton(this, kFirstRadio + kind, labels[kind], wxDefaultPosition, wxDefaultSize,
                                            kind == 0 ? wxRB_GROUP : 0);
            body->Add(radio, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
            m_radios.push_back(radio);
        }
        // Linux keeps no way to set a file's birth time.
        m_radios[Stamp::kFileCreated]->Disable();
        m_radios[Stamp::kFileCreated]->SetToolTip(L"Linux cannot set the time a file was created.");
        m_radios[std::clamp(operation.Source, 0, 3)]->SetValue(true);
        SetSizer(body);
    }
    void Save() {
        for (int kind = 0; kind < int(m_radios.size()); ++kind)
            if (m_radios[size_t(kind)]->GetValue()) m_operation.Source = kind;
    }

private:
    Stamp& m_operation;
    std::vector<wxRadioButton*> m_radios;
};

class CTimeStampOptionsTabDialog : public wxPanel {
public:
    enum : int { kSkipOptions = 4462, kAutoClose = 4282, kSaveAsDefault = 4510 };
    CTimeStampOptionsTabDialog(wxWindow* parent, Stamp& operation) : wxPanel(parent, 4627), m_operation(operation) {
        SetName("TimeStampOptionsTab");
        auto* body = new wxBoxSizer(wxVERTICAL);
        m_skip = new wxCheckBox(this, kSkipOptions, L"S&kip the options and start at once");
        m_autoClose = new wxCheckBox(this, kAutoClose, L"&Close the wizard when the run ends without errors");
        m_saveAsDefault = new wxCheckBox(this, kSaveAsDefault, L"Save these settings as the &default");
        m_skip->SetValue(operation.SkipOptions != 0);
        m_autoClose->SetValue(operation.AutoClose != 0);
        m_saveAsDefault->SetValue(operation.SaveAsDefault != 0);
        for (wxCheckBox* box : {m_skip, m_autoClose, m_saveAsDefault}) body->Add(box, 0, wxALL, FromDIP(8));
        SetSizer(body);
    }
    bool Skips() const { return m_skip->GetValue(); }
    void Save() {
        m_operation.SkipOptions = m_skip->GetValue();
        m_operation.AutoClose = m_autoClose->GetValue();
        m_operation.SaveAsDefault = m_saveAsDefault->GetValue();
    }
    wxCheckBox* SkipBox() const { return m_skip; }

private:
    Stamp& m_operation;
    wxCheckBox* m_skip = nullptr;
    wxCheckBox* m_autoClose = nullptr;
    wxCheckBox* m_saveAsDefault = nullptr;
};

class CTimeStampSourceDialog : public wxWizardPageSimple {
public:
    enum : int { kTabs = 4464 };
    CTimeStampSourceDialog(wxWizard* sheet, Stamp& operation) : wxWizardPageSimple(sheet), m_operation(operation) {
        SetName("TimeStampSourceDialog");
        auto* body = new wxBoxSizer(wxVERTICAL);
        m_tabs = new wxNotebook(this, kTabs);
        m_source = new CTimeStampSourceTabDialog(m_tabs, operation);
        m_options = new CTimeStampOptionsTabDialog(m_tabs, operation);
        m_tabs->AddPage(m_source, L"Time stamp");
        m_tabs->AddPage(m_options, L"Options");
        body->Add(m_tabs, 1, wxEXPAND);
        SetSizer(body);
        m_options->SkipBox()->Bind(wxEVT_CHECKBOX, [this, sheet](wxCommandEvent&) { ShowStartButton(sheet, m_options->Skips()); });
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this, sheet](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            ShowStartButton(sheet, m_options->Skips());
            test_events::Event("time stamp wizard shown").Add("files", m_operation.GetItemCount());
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this, sheet](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            m_source->Save();
            m_options->Save();
            ShowStartButton(sheet, false);
        });
    }
    // Skipping the options, the run comes next.
    wxWizardPage* GetNext() const override {
        wxWizardPage* destination = wxWizardPageSimple::GetNext();
        return m_options->Skips() && destination ? destination->GetNext() : destination;
    }
    wxNotebook* Tabs() const { return m_tabs; }

private:
    // Start in place of Next, and no Back, while the next step is the run.
    static void ShowStartButton(wxWizard* sheet, bool start) {
        if (wxWindow* back = sheet->FindWindow(wxID_BACKWARD)) back->Show(!start);
        ShowStartText(sheet, start);
    }

    Stamp& m_operation;
    wxNotebook* m_tabs = nullptr;
    CTimeStampSourceTabDialog* m_source = nullptr;
    CTimeStampOptionsTabDialog* m_options = nullptr;
};

class CTimeStampDestinationDialog : public wxWizardPageSimple {
public:
    enum : int {
        kMode = 4521, kDescription = 4474, kSyncList = 4297, kDateLabel = 4475, kTimeLabel = 4476, kDate = 4304,
        kTime = 4479, kEarliest = 4706, kForwards = 4317, kBackwards = 4283, kHours = 4318, kMinutes = 4678,
        kSeconds = 4680, kHoursLabel = 4682, kMinutesLabel = 4683, kSecondsLabel = 4684
    };
    CTimeStampDestinationDialog(wxWizard* sheet, Stamp& operation, const CDirRefTable* items)
        : wxWizardPageSimple(sheet), m_operation(operation) {
        SetName("TimeStampDestinationDialog");
        if (items) m_items = *items;
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(new wxStaticText(this, wxID_ANY, L"How the new time stamp is found:"), 0, wxBOTTOM, FromDIP(4));
        const wxString modes[] = {L"Copy another time stamp of the file", L"Set one date and time",
                                  L"Move the earliest file to a date and time", L"Shift by an offset"};
        m_mode = new wxChoice(this, kMode, wxDefaultPosition, wxDefaultSize, 4, modes);
        m_mode->SetSelection(std::clamp(operation.Destination, 0, 3));
        body->Add(m_mode, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
        m_description = new wxStaticText(this, kDescription, wxEmptyString);
        body->Add(m_description, 0, wxEXPAND | wxBOTTOM, FromDIP(10));

        m_syncList = new wxChoice(this, kSyncList);
        body->Add(m_syncList, 0, wxEXPAND | wxBOTTOM, FromDIP(6));

        auto* pickers = new wxFlexGridSizer(2, FromDIP(4), FromDIP(8));
        m_dateLabel = new wxStaticText(this, kDateLabel, L"Date:");
        m_date = new wxDatePickerCtrl(this, kDate);
        m_timeLabel = new wxStaticText(this, kTimeLabel, L"Time:");
        m_time = new wxTimePickerCtrl(this, kTime);
        pickers->Add(m_dateLabel, 0, wxALIGN_CENTER_VERTICAL);
        pickers->Add(m_date);
        pickers->Add(m_timeLabel, 0, wxALIGN_CENTER_VERTICAL);
        pickers->Add(m_time);
        body->Add(pickers, 0, wxBOTTOM, FromDIP(6));
        m_earliest = new wxButton(this, kEarliest, L"&Earliest date of the selection");
        body->Add(m_earliest, 0, wxBOTTOM, FromDIP(6));

        m_forwards = new wxRadioButton(this, kForwards, L"&Forwards", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_backwards = new wxRadioButton(this, kBackwards, L"&Backwards");
        (operation.Direction == 0 ? m_forwards : m_backwards)->SetValue(true);
        auto* direction = new wxBoxSizer(wxHORIZONTAL);
        direction->Add(m_forwards, 0, wxRIGHT, FromDIP(12));
        direction->Add(m_backwards);
        body->Add(direction, 0, wxBOTTOM, FromDIP(6));
        // One row each: three spin controls side by side are wider than the page.
        auto* offset = new wxFlexGridSizer(2, FromDIP(4), FromDIP(6));
        const auto addSpin = [&](int id, int labelId, const wchar_t* label, int maximum, int value) {
            auto* spin = new wxSpinCtrl(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                        maximum, std::clamp(value, 0, maximum));
            auto* text = new wxStaticText(this, labelId, label);
            offset->Add(spin);
            offset->Add(text, 0, wxALIGN_CENTER_VERTICAL);
            m_offsetControls.push_back(spin);
            m_offsetControls.push_back(text);
            return spin;
        };
        m_hours = addSpin(kHours, kHoursLabel, L"hours", Stamp::kMaxHours, operation.Hours);
        m_minutes = addSpin(kMinutes, kMinutesLabel, L"minutes", 59, operation.Minutes);
        m_seconds = addSpin(kSeconds, kSecondsLabel, L"seconds", 59, operation.Seconds);
        body->Add(offset, 0, wxBOTTOM, FromDIP(6));
        SetSizer(body);
        m_offsetControls.push_back(m_forwards);
        m_offsetControls.push_back(m_backwards);

        m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateModeControls(); });
        m_earliest->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEarliestDate(); });
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this, sheet](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            FillSyncList();
            ShowStartText(sheet, true);
            test_events::Event("time stamp destination shown")
                .Add("mode", m_mode->GetSelection())
                .Add("sync", int(m_syncList->GetCount()));
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this, sheet](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            Save();
            ShowStartText(sheet, false);
        });
        UpdateModeControls();
    }

    // The sync list of the current `Source`: every stamp but the one that changes, and now.
    void FillSyncList() {
        struct Entry {
            const wchar_t* text;
            int32_t source;
        };
        const Entry original{L"EXIF date/time original", Stamp::kSyncDateTimeOriginal},
            created{L"File created time (or modified where none is kept)", Stamp::kSyncFileCreated},
            modified{L"File modified time", Stamp::kSyncFileModified}, catalog{L"Catalog date and time", Stamp::kSyncCatalogDate},
            now{L"The current date and time", Stamp::kSyncNow};
        std::vector<Entry> entries;
        switch (m_operation.Source) {
        case Stamp::kDateTimeOriginal: entries = {created, modified, catalog, now}; break;
        case Stamp::kCatalogDate: entries = {original, created, modified, now}; break;
        case Stamp::kFileCreated: entries = {original, modified, catalog, now}; break;
        default: entries = {original, created, catalog, now}; break;
        }
        m_syncList->Clear();
        m_syncSources.clear();
        for (const Entry& entry : entries) {
            m_syncList->Append(entry.text);
            m_syncSources.push_back(entry.source);
        }
        const auto found = std::find(m_syncSources.begin(), m_syncSources.end(), m_operation.SyncTo);
        if (found == m_syncSources.end()) m_operation.SyncTo = m_syncSources.front();
        m_syncList->SetSelection(found == m_syncSources.end() ? 0 : int(found - m_syncSources.begin()));
    }

private:
    void Save() {
        m_operation.Destination = m_mode->GetSelection();
        m_operation.Direction = m_backwards->GetValue() ? 1 : 0;
        m_operation.Hours = m_hours->GetValue();
        m_operation.Minutes = m_minutes->GetValue();
        m_operation.Seconds = m_seconds->GetValue();
        if (const int sync = m_syncList->GetSelection(); sync != wxNOT_FOUND && size_t(sync) < m_syncSources.size())
            m_operation.SyncTo = m_syncSources[size_t(sync)];
        if (m_operation.Destination == Stamp::kFixedDateTime || m_operation.Destination == Stamp::kShiftToStart) {
            const wxDateTime day = m_date->GetValue(), clock = m_time->GetValue();
            SYSTEMTIME t{};
            t.wYear = WORD(day.GetYear()), t.wMonth = WORD(day.GetMonth() + 1), t.wDay = WORD(day.GetDay());
            t.wDayOfWeek = WORD(day.GetWeekDay());
            t.wHour = WORD(clock.GetHour()), t.wMinute = WORD(clock.GetMinute()), t.wSecond = WORD(clock.GetSecond());
            FILETIME saved{};
            if (SystemTimeToFileTime(&t, &saved)) m_operation.SavedFileTime = saved;
        }
    }
    void UpdateModeControls() {
        const int mode = m_mode->GetSelection();
        const wchar_t* descriptions[] = {
            L"Each file gets another of its own time stamps, or the current time.",
            L"Every file gets the date and time below.",
            L"The file with the earliest time stamp gets the date and time below; the others keep their distance to it.",
            L"Each time stamp moves forwards or backwards by the hours, minutes and seconds below."};
        m_description->SetLabel(descriptions[std::clamp(mode, 0, 3)]);
        m_description->Wrap(FromDIP(420));
        m_syncList->Show(mode == Stamp::kSyncToOther);
        const bool pickers = mode == Stamp::kFixedDateTime || mode == Stamp::kShiftToStart;
        for (wxWindow* window : std::initializer_list<wxWindow*>{m_dateLabel, m_timeLabel, m_date, m_time})
            window->Show(pickers);
        m_earliest->Show(mode == Stamp::kShiftToStart);
        for (wxWindow* window : m_offsetControls) window->Show(mode == Stamp::kShiftByOffset);
        Layout();
    }
    // The earliest date of the page's own copy of the selection: the EXIF date/time original of
    // each item, else its modified date (local).
    void OnEarliestDate() {
        std::optional<uint64_t> earliest;
        for (int i = 0; i < m_items.GetCount(); ++i) {
            const DirEntryRefCountPtr item = m_items.GetAt(i);
            if (item.IsNull()) continue;
            FILETIME time{};
            if (!item->GetDateTimeOriginal(time, 0)) {
                const FILETIME utc = win::FileTimeFromUnixSeconds(item->GetModifiedTime());
                if (!Stamp::UtcToLocal(utc, time)) continue;
            }
            if (!earliest || FileTimeToU64(time) < *earliest) earliest = FileTimeToU64(time);
        }
        if (!earliest) return;
        const wxDateTime shown = WallClock(U64ToFileTime(*earliest));
        m_date->SetValue(shown);
        m_time->SetValue(shown);
        m_operation.SavedFileTime = U64ToFileTime(*earliest / kFileTimeTicksPerSecond * kFileTimeTicksPerSecond);
        test_events::Event("time stamp earliest").Add("date", shown.FormatISOCombined(' ').ToStdString());
    }

    Stamp& m_operation;
    CDirRefTable m_items;
    wxChoice* m_mode = nullptr;
    wxStaticText* m_description = nullptr;
    wxChoice* m_syncList = nullptr;
    std::vector<int32_t> m_syncSources;
    wxStaticText* m_dateLabel = nullptr;
    wxStaticText* m_timeLabel = nullptr;
    wxDatePickerCtrl* m_date = nullptr;
    wxTimePickerCtrl* m_time = nullptr;
    wxButton* m_earliest = nullptr;
    wxRadioButton* m_forwards = nullptr;
    wxRadioButton* m_backwards = nullptr;
    wxSpinCtrl* m_hours = nullptr;
    wxSpinCtrl* m_minutes = nullptr;
    wxSpinCtrl* m_seconds = nullptr;
    std::vector<wxWindow*> m_offsetControls;
};

// The run: the pre-scan and the read-only question before the first file, then one change a
// file; the bar takes two steps a file.
class CTimeStampProgressDialog : public CBatchProgressPage {
public:
    enum : int { kFileCount = 4480 };
    CTimeStampProgressDialog(CPropertySheetWithHelp* sheet, Stamp& operation)
        : CBatchProgressPage(sheet, operation, m_closeAtEnd), m_operation(operation) {
        SetName("TimeStampProgressDialog");
        const int count = operation.GetItemCount();
        wxString text = BatchText(kTextFileCount, L"Changing the time stamps of %d files.");
        GetBody()->Insert(0, new wxStaticText(this, kFileCount, wxString::Format(text, count)), 0,
                          wxEXPAND | wxBOTTOM, FromDIP(10));
    }

protected:
    bool BeforeWalk() override {
        m_closeAtEnd = m_operation.AutoClose;
        GetFileBar()->SetRange(std::max(1, 2 * m_operation.GetItemCount()));
        m_steps = 0;
        GetFileBar()->SetValue(0);
        m_prepared = m_operation.PrepareChanges(this, &Step, this);
        // No to the question ends the wizard as Finish does: the settings are kept.
        if (m_operation.StoppedByUser) m_closeAtEnd = 1;
        return m_prepared || m_operation.StoppedByUser;
    }
    void ProcessItem(int index) override {
        if (!m_prepared) return;
        m_operation.ChangeItem(index, &Step, this);
        test_events::Event("time stamp item").Add("index", index).Add("log", int(m_operation.GetLog().size()));
    }

private:
    static bool Step(void* data) {
        auto* page = static_cast<CTimeStampProgressDialog*>(data);
        page->GetFileBar()->SetValue(std::min(++page->m_steps, page->GetFileBar()->GetRange()));
        return page->Pump();
    }

    int32_t m_closeAtEnd = 0;
    Stamp& m_operation;
    bool m_prepared = false;
    int m_steps = 0;
};

}  // namespace

bool RunBatchTimeStamp(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                       CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                       const std::wstring& defaultFolder) {
    Stamp operation(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    operation.SetQuestions(&questions);
    // Run on its own copy of the items, as the pages are.
    CDirRefTable own;
    if (items) own = *items;
    operation.LoadSettings(registryKey, defaultFolder, &own);
    // A viewer has no browser: the items' own data manager finds a shortcut's target.
    if (!operation.DataManager && own.GetCount() > 0 && own.GetAt(0)) operation.DataManager = own.GetAt(0)->GetDataManager();
    CPropertySheetWithHelp sheet(parent, BatchText(kCaption, L"Time Stamps"), operation.HelpFile, kHelpContext,
                                 wxNullBitmap);
    sheet.SetName("TimeStampWizard");
    static const uint32_t kNoHelpIds[] = {0, 0};
    sheet.HelpIds = kNoHelpIds;
    auto* source = new CTimeStampSourceDialog(&sheet, operation);
    auto* destination = new CTimeStampDestinationDialog(&sheet, operation, &own);
    auto* progress = new CTimeStampProgressDialog(&sheet, operation);
    auto* finish = new CBatchFinishPage(&sheet, operation);
    source->Chain(destination).Chain(progress).Chain(finish);
    sheet.GetPageAreaSizer()->Add(source);
    sheet.SetPageSize(sheet.FromDIP(wxSize(460, 340)));
    const bool finished = sheet.RunWizard(source);
    if (finished) operation.SaveSettings();
    test_events::Event("time stamp run")
        .Add("finished", finished)
        .Add("changed", changed ? changed->GetCount() : 0)
        .Add("log", int(operation.GetLog().size()))
        .Add("stopped", operation.StoppedByUser != 0);
    return finished;
}
