// The RAW export's progress dialog (template 21273): the run works on a thread of its own while
// two labels and two bars follow it; once it has ended the dialog shows the counts of the
// outputs planned, created, failed and whose name was taken, and a button that opens the log.
// The dialog closes only after the run has stopped: Cancel while it runs only asks it to stop.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>

#include "BatchRaw/ProcessingOptions.h"
#include "BatchRaw/RawExportRun.h"

class CDataManager;
class CDirRefTable;
class wxButton;
class wxGauge;
class wxStaticText;

// What starts an export: the files, where the outputs the catalog knows go, the settings key,
// the option sets (null: nothing is exported) and the develop settings for every file.
struct ExportRequest {
    CDirRefTable* files = nullptr;
    CDirRefTable* results = nullptr;
    CDataManager* dataManager = nullptr;
    std::wstring registryKey;
    ProcessingOptionsList* optionSets = nullptr;
    wxWindow* parent = nullptr;
    int32_t ownsTables = 0;
    std::wstring developSettings;
};

class CExportProcessingDlg : public wxDialog {
public:
    enum ControlId : int {
        kTemplateId = 21273, kStepLabel = 21283, kActionLabel = 21284, kOverallBar = 21286, kStepBar = 21285,
        kClearedText = 21274, kPlannedCaption = 21275, kPlanned = 21276, kCreatedCaption = 21277, kCreated = 21278,
        kFailedCaption = 21279, kFailed = 21280, kExistedCaption = 21281, kExisted = 21282, kLogButton = 21245
    };

    // The codec and catalog are the program's unless given (tests script them).
    CExportProcessingDlg(wxWindow* parent, ExportRequest& request, IRawExportCodec* codec = nullptr,
                         IRawExportCatalog* catalog = nullptr);
    ~CExportProcessingDlg() override;

    bool IsFinished() const { return m_finished; }
    const std::vector<RawExportLogItem>& Log() const { return m_run->Log(); }

private:
    class Progress;

    void OnInitDialog(wxInitDialogEvent& event);
    void OnCancel();
    void Finished();

    ExportRequest& m_request;
    std::unique_ptr<IRawExportCodec> m_ownCodec;
    std::unique_ptr<IRawExportCatalog> m_ownCatalog;
    std::unique_ptr<Progress> m_progress;
    std::unique_ptr<CRawExportRun> m_run;
    std::thread m_worker;
    bool m_started = false, m_finished = false;

    wxStaticText* m_step = nullptr;
    wxStaticText* m_action = nullptr;
    wxGauge* m_overall = nullptr;
    wxGauge* m_stepBar = nullptr;
    wxStaticText* m_values[4] = {};
    wxStaticText* m_captions[4] = {};
    wxButton* m_log = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
};
