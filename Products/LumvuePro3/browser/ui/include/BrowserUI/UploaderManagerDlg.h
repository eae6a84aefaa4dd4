// The uploader manager: the upload plug-ins that are installed and those the maker's service
// offers, with their information pages; Install fetches and installs a signed plug-in, Use runs
// an installed one (updating it first when a newer one is offered) on the items selected when the
// dialog opened.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "Browser/PlugInDownload.h"
#include "Browser/UploaderPlugIns.h"
#include "Data/DirRefTable.h"
#include "PlugIns/CmdExtList.h"

class CPlugInManager;
class CWebApp;
class IBrowser;
class wxButton;
class wxListCtrl;

class CUploaderManagerDlg : public wxDialog {
public:
    static constexpr int kTemplate = 21313;
    static constexpr int kInstallButton = 21305, kInstallableList = 21307,
                         kInstalledList = 21308, kUseButton = 21311, kHelpButton = 21312;
    static constexpr int kColumnTitle = 21316, kInstallTitle = 21400, kUpdateTitle = 21401;
    static constexpr int kHelpContext = 16500;
    // The bundle's banner page (data), at most this high.
    static constexpr unsigned kBannerPage = 21304;
    static constexpr int kBannerHeight = 45;

    // Where the plug-ins come from and go, and what the dialog runs them with.
    struct Setup {
        CPlugInManager* plugIns = nullptr;
        std::filesystem::path programPlugInFolder;  // the per-user folder where this is not writable
        std::string publicKey;                      // the maker's key (PEM)
        std::wstring helpFile;
        // After an install: the frame's plug-in commands are built again.
        std::function<void()> plugInsChanged;
    };

    CUploaderManagerDlg(const CDirRefTable& items, IBrowser* frame, wxWindow* parent, Setup setup);
    ~CUploaderManagerDlg() override;

    // The service's list; false when it is no `PlugIns` list (the dialog is then not shown).
    bool LoadPlugInList(const std::wstring& xml);

    // Downloads and installs one file; false after its warning was shown.
    bool DownloadFile(const std::wstring& url, const std::wstring& fileName, bool plugInFile);
    void Install();
    void Use();

    const std::vector<UploaderPlugInInfo>& Records() const { return records_; }
    const UploaderLists& Lists() const { return lists_; }
    wxListCtrl* InstalledList() const { return installed_; }
    wxListCtrl* InstallableList() const { return installable_; }
    CWebApp* Banner() const { return banner_.get(); }
    CWebApp* InfoView() const { return info_.get(); }
    // The information page shown last (empty for none).
    const std::wstring& ShownInfoLocation() const { return shownInfo_; }

private:
    void FillLists();
    void SelectInitialRow();
    void OnSelected(bool installedList);
    void UpdateForList(bool installedList);
    int SelectedRecord(bool installedList) const;
    unsigned InstallRecord(UploaderPlugInInfo& record, int titleId);
    void Warn(unsigned textId);
    DownloadProgress ProgressSink();

    CDirRefTable items_;
    IBrowser* frame_;
    Setup setup_;
    CCmdExtList commands_;
    PlugInDownloader downloader_;
    std::vector<UploaderPlugInInfo> records_;
    UploaderLists lists_;
    wxListCtrl* installable_ = nullptr;
    wxListCtrl* installed_ = nullptr;
    wxButton* install_ = nullptr;
    wxButton* use_ = nullptr;
    std::unique_ptr<CWebApp> banner_;
    std::unique_ptr<CWebApp> info_;
    std::filesystem::path bannerFile_;
    std::wstring shownInfo_;
    // The progress window of the download running now (null between downloads).
    class ProgressWindow* progress_ = nullptr;
};
