// The batch RAW processing dialog (template 11053): one set of develop settings, chosen among the
// develop presets and the develop mode's remembered settings, given to every suitable file of a
// selection; their proxies are made again (at once, or on the background engine for RAW files),
// the files passed over are logged, and the rest may then be exported with the RAW output options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "BatchRaw/CatalogRawSettingsItems.h"
#include "BatchRaw/ProcessingOptions.h"
#include "BatchRaw/RawSettingsBatch.h"

class CBatchRawProcessingOptions;
class CDataManager;
class CDirRefTable;
class IBatchQuestions;
class IBrowser;
class wxButton;
class wxCheckBox;
class wxGauge;
class wxListBox;
class wxStaticText;

// Tools › Batch RAW Processing… of the frames.
inline constexpr int kBatchRawProcessingCommand = 11060;

// What the frames open the dialog with.
struct BatchRawProcessingRequest {
    wxWindow* parent = nullptr;
    CDirRefTable* items = nullptr;  // the caller's; passed-over items leave it when exporting
    int32_t proxyValue = 0;         // the frame's value, handed on to the proxy generation only
    CDataManager* dataManager = nullptr;
    int32_t thumbWidth = 0, thumbHeight = 0, maxDisplayThumbSize = 320;
    CDirRefTable* processed = nullptr;  // receives every item whose settings were stored (may be null)
    CDirRefTable* exported = nullptr;   // receives the export's outputs the catalog knows
    std::wstring registryKey;
    IBrowser* newFolderTarget = nullptr;
};

class CBatchRawProcessing : public wxDialog {
public:
    enum ControlId : int {
        kTemplateId = 11053, kSettingsList = 11052, kOptionList = 11054, kStatusLabel = 12024, kProgressBar = 3735,
        kExportBox = 10540, kOptionsButton = 21161
    };
    static constexpr int kHelpTopic = 10900;

    // `items` null: the catalog's items (tests give their own).
    explicit CBatchRawProcessing(const BatchRawProcessingRequest& request, IRawSettingsItems* items = nullptr);
    ~CBatchRawProcessing() override;

    // Seam: the questions and messages (the program's boxes by default).
    void SetQuestions(IBatchQuestions* questions) { m_questions = questions; }
    // 0 without any settings to give (after saying so), else the dialog's answer.
    int ShowModal() override;

    const std::wstring& ChosenSettings() const { return m_settings; }
    CBatchRawProcessingOptions* OptionsDialog() const { return m_options; }
    const RawSettingsOutcome& Outcome() const { return m_outcome; }

private:
    void CreateControls();
    void FillSettingsList();
    void ChooseSettings(int row);
    void OnExportBox();
    void FillOptionList();
    void OnOptions();
    // The first file's size: the Options button is on only for a picture.
    RawSourceSize FirstSourceSize();
    void OnOk();
    void ProcessItems();
    void ShowStatus(int index);
    void Export();

    BatchRawProcessingRequest m_request;
    std::unique_ptr<CCatalogRawSettingsItems> m_catalogItems;
    IRawSettingsItems* m_items;
    std::unique_ptr<IBatchQuestions> m_dialogQuestions;
    IBatchQuestions* m_questions = nullptr;
    std::vector<DevelopPreset> m_presets;
    std::wstring m_settings;
    wxString m_statusText;
    ProcessingOptionsList* m_optionSets = nullptr;
    CBatchRawProcessingOptions* m_options = nullptr;
    RawSettingsOutcome m_outcome;

    wxListBox* m_settingsList = nullptr;
    wxListBox* m_optionList = nullptr;
    wxStaticText* m_status = nullptr;
    wxGauge* m_progress = nullptr;
    wxCheckBox* m_export = nullptr;
    wxButton* m_optionsButton = nullptr;
};
