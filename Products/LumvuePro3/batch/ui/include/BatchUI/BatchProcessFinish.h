// The batch wizard's last page: how many files the run took and how they ended, the output in
// the file manager, the outputs on the clipboard as a copy of files, the run log, and the preset
// dialog. Finish records the preset last used and can browse the output folder; afterwards the
// wizard asks whether the frame shows a folder the run wrote into.
#pragma once

#include <vector>

#include "BatchOperations/BatchOutputOption.h"
#include "BatchUI/BatchProcessPages.h"
#include "BatchWizard/BatchRunReport.h"

class CBatchContext;
class CBatchProfile;
class CDirRefTable;
class IBrowser;
class wxCheckBox;

class CBatchProcessFinish : public CBatchProcessPage {
public:
    // The page's controls and commands.
    enum : int {
        kFilesCount = 11144,
        kDoneCount = 11145,
        kExistingCount = 11146,
        kFailedCount = 11147,
        kShowOutputCheck = 3479,
        kOpenOutputCommand = 3729,
        kCopyOutputsCommand = 3730,
        kPresetsCommand = 3732,
        kShowLogCommand = 10403,
    };

    CBatchProcessFinish(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);

    // Whether an output folder of the run is the folder the frame lists: 1 or 0.
    int NeedsRefresh() const;

    const BatchRunCounts& GetCounts() const { return m_counts; }
    wxString GetText(int id) const;
    // The run's records and log as the page took them when it was shown.
    const std::vector<CBatchOutputOption::iRecordItem>& GetRecords() const { return m_records; }
    const std::vector<CBatchOutputOption::_LogItem>& GetLog() const { return m_log; }
    bool GetShowOutput() const;
    void SetShowOutput(bool show);

    // The commands, as their buttons run them.
    void OpenOutput();
    void CopyOutputs();
    void ShowPresets();
    void ShowLog();
    // Finish: the preset last used, then the output folder browsed when asked; true (the wizard
    // closes).
    bool Finish();

private:
    void OnSetActive();
    CBatchProfile* CurrentSettings() const;
    std::vector<std::wstring> OutputPaths() const;

    IBrowser* m_frame;
    CBatchContext* m_context;
    CDirRefTable* m_items;
    wxCheckBox* m_showOutput = nullptr;
    BatchRunCounts m_counts;
    std::vector<CBatchOutputOption::iRecordItem> m_records;
    std::vector<CBatchOutputOption::_LogItem> m_log;
};
