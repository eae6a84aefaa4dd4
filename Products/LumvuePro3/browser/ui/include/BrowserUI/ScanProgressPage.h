// The progress page of the folder scan wizard: saves the settings, reserves the catalog for the
// bulk update, and hands the folders one at a time to the frame's browse-and-scan manager, whose
// messages it follows: a preview now and then, the folder and file being catalogued, the count.
// The reservation and the plug-ins' quiet mode are given back on every way out.
#pragma once

#include <wx/timer.h>
#include <wx/wizard.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Data/BrowseScanTask.h"
#include "Foundation/DeltaTimer.h"

class CBrowseParam;
class CEZSnakeCtrl;
class CScanParam;
class CScanWizard;
class ImageView;
class ScanSettings;
class wxStaticText;
class wxThreadEvent;

class CScanPage3 : public wxWizardPageSimple {
public:
    static constexpr int kBusyTimer = 32;
    static constexpr int kBusyTimerMs = 100;
    static constexpr int kPreviewPeriodMs = 500;
    static constexpr int kLabelPeriodMs = 20;
    static constexpr int32_t kReserveMode = 259;

    // What the page asks of the frame's manager and catalog; the frame's own by default, so
    // tests put theirs.
    struct Services {
        std::function<void(const CBrowseParam&, const CScanParam&, const BrowseWindow*)> start;
        std::function<void()> cancelAll;
        std::function<bool()> reserve;
        std::function<void()> release;
    };

    CScanPage3(CScanWizard* wizard, ScanSettings* settings);
    ~CScanPage3() override;

    void SetServices(Services services) { m_services = std::move(services); }
    // The page's work when it becomes the current page.
    void Activate();
    void StartFolder(int index);
    void OnItemScanned(const DirEntryRefCountPtr& item);
    void OnFolderDone();
    // The Cancel of the sheet: stops the manager, refreshes the categories and closes.
    void Cancel();

    int GetProcessedCount() const { return m_processed; }
    int GetFolderIndex() const { return m_folderIndex; }
    bool IsDone() const { return m_done; }
    bool IsCatalogReserved() const { return m_reserved; }
    ImageView* GetPreview() const { return m_preview.get(); }
    // How often the labels and the preview changed.
    int GetLabelUpdates() const { return m_labelUpdates; }
    int GetPreviewUpdates() const { return m_previewUpdates; }
    BrowseWindow GetBrowseWindow() const { return m_window; }

private:
    Services DefaultServices();
    void ReleaseReservation();
    void OnThreadMessage(wxThreadEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void ShowPreview(const DirEntryRefCountPtr& item);
    void SetFitted(wxStaticText* label, const std::wstring& text);

    CScanWizard* m_wizard;
    ScanSettings* m_settings;
    Services m_services;
    std::unique_ptr<ImageView> m_preview;
    wxWindow* m_previewHost = nullptr;  // the view's parent, on the preview's box
    wxRect m_previewRect;
    int m_folderIndex = 0;
    bool m_done = false;
    bool m_started = false;
    bool m_folderEnded = false;  // the current request has reported its end
    bool m_quiet = false;
    int m_processed = 0;
    bool m_reserved = false;
    std::wstring m_lastFolderPath;
    DeltaTimer m_previewTimer, m_labelTimer;
    int m_labelUpdates = 0, m_previewUpdates = 0;
    CEZSnakeCtrl* m_busy = nullptr;
    wxStaticText *m_folderLabel = nullptr, *m_countLabel = nullptr, *m_fileLabel = nullptr;
    wxTimer m_busyTimer;
    uint32_t m_windowId = 0;
    BrowseWindow m_window = nullptr;
};
