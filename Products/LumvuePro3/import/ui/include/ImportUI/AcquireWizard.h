// The scanner wizard: the sheet that takes pictures from a TWAIN source into a folder. It owns
// the pages of the flow (source 117, finish 121, mode 202, file name 203, organise 205), the
// TWAIN connection they share, the acquire options handle and the page history their Backs use.
// While it lives, its event filter offers every event of the program to the connection first and
// consumes the ones that were the source's, so that transfers run on the user-interface thread.
// After Finish the frame asks for the destination folder and the acquired items.
//
// The choices of the scan pages persist in the wizard's settings. The organise page scans, and the
// source's Close goes to it; a file of a scan that meets one of its name asks the clash question.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DirRefTable.h"
#include "Import/AcquirePageHistory.h"
#include "Import/TwainSession.h"
#include "Import/TwainWizardSettings.h"
#include "ImportUI/AcquireDuplicateNameDlg.h"
#include "Options/AcquireOptions.h"
#include "Options/OptionsPtr.h"

class CAcquireFLControllerTwain;
class CAcquireSource;
class CTwainFilenamePage;
class CTwainOrganizePage;
class IBrowser;

class CAcquireWizard : public CPropertySheetWithHelp, public CTwainCallback, public ITwainParentWindow {
public:
    enum : int { kSourcePage = 117, kFinishPage = 121, kModePage = 202, kFilenamePage = 203, kOrganizePage = 205 };
    // The caption and the bitmaps of the bundle.
    static constexpr unsigned kCaption = 608, kHeaderBitmap = 502, kWatermarkBitmap = 21682;
    // The help topic of the acquire pages.
    static constexpr unsigned kHelpTopic = 13200;

    // `parameter` goes to the source page as it is (0: the device type is cleared on Next). A
    // test hands the connection its own source manager (`entry`).
    CAcquireWizard(IBrowser* frame, int parameter, wxWindow* parent, DSMENTRYPROC entry = nullptr);
    ~CAcquireWizard() override;

    // True when the user finished (ID_WIZFINISH); false on Cancel.
    bool Run();

    CAcquireFLControllerTwain* GetController() const;
    void ShowFinishPage();
    bool PushPage(int templateId) { return m_history.Push(templateId); }
    int PopPage() { return m_history.Pop(); }
    const std::wstring& GetDestinationFolder(std::wstring& folder) const {
        folder = m_destination;
        return folder;
    }
    const CDirRefTable* GetAcquiredItems() const;

    CTwainSession& GetSession() { return m_session; }
    IBrowser* GetFrame() const { return m_frame; }
    const OptionsPtr<CAcquireOptions>& GetAcquireOptions() const { return m_acquireOptions; }

    // CTwainCallback: the source's dialog closed.
    void OnTwainSourceClosed(int imagesReceived) override;
    // ITwainParentWindow: the sheet owns the source's dialog.
    void* GetHandle() override { return static_cast<wxWindow*>(this); }
    void EnableWindow(bool enable) override { Enable(enable); }

    CTwainWizardSettings& GetSettings() { return m_settings; }
    IAcquireClashQuestion* GetClashQuestion() { return &m_clashQuestion; }
    // The files the source's transfers made since the last call.
    std::vector<std::wstring> TakeReceivedFiles();
    // The mode and file-name pages' Next once their choices are stored: the page to go to (-1
    // stays).
    int ModeChosen();
    int NamesChosen();
    // Tells the test event log which page shows with which buttons.
    void TellPage();

private:
    class TwainFilter : public wxEventFilter {
    public:
        explicit TwainFilter(CAcquireWizard& wizard) : m_wizard(wizard) {}
        int FilterEvent(wxEvent& event) override;

    private:
        CAcquireWizard& m_wizard;
    };

    void OnIdle(wxIdleEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);

    OptionsPtr<CAcquireOptions> m_acquireOptions;
    CTwainWizardSettings m_settings;
    CAcquireSource* m_sourcePage = nullptr;
    CTwainFilenamePage* m_filenamePage = nullptr;
    CTwainOrganizePage* m_organizePage = nullptr;
    CTwainSession m_session;
    IBrowser* m_frame;
    CAcquirePageHistory m_history;
    std::wstring m_destination;
    // The files the source's transfers made, as they come.
    std::vector<std::wstring> m_files;
    CAcquireClashDialogQuestion m_clashQuestion{this};
    TwainFilter m_filter{*this};
    bool m_filtering = false;
    bool m_shutDown = false;
};

// File › Acquire › Scanner Wizard… and the scanner handed over by the import chooser: the wizard
// over `parent`, and after Finish the frame browses to the destination with the new files
// selected when "AcquireBrowseImages" is set. True when the user finished.
bool RunAcquireWizard(IBrowser* frame, int parameter, wxWindow* parent);
