// The slide-show settings dialog, and the operation that starts a show from it. The object
// outlives its window: DoModal makes and destroys the window, and RunShow builds the items and
// starts the engine full screen whether the dialog was shown or not (the viewer's Slide Show and
// the browser's Start Slide Show run it without the dialog). The options and the engine stay the
// caller's; the caller destroys the options after the dialog, which saves them.
#pragma once

#include <memory>
#include <string>

#include "Data/DirRefTable.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "SlideShowRunUI/SlideShowAdvancedPage.h"
#include "SlideShowRunUI/SlideShowBasicPage.h"
#include "SlideShowRunUI/SlideShowFileSelectionPage.h"
#include "SlideShowRunUI/SlideShowSource.h"
#include "SlideShowRunUI/SlideShowTextPage.h"
#include "Win/WinTypes.h"

class CBrowserOptions;
class CDataManager;
class CSlideShow;
class CSlideShowOptions;
class wxDialog;
class wxWindow;

inline constexpr UINT kEmptyDelayText = 39, kScreenSaverSettingsCaption = 1430, kTooFewSlideItemsText = 1502;

class CSlideShowDlg {
public:
    static constexpr int kTemplate = 139;
    static constexpr int kSheetFrame = 3291, kSettingsText = 3356, kScreenSaverText = 3357, kSaveSettingsBox = 3097,
                         kHelpCommand = 3607;
    static constexpr int kHelpTopic = 6000, kScreenSaverHelpTopic = 7000;
    // The slide-item transition time of every show the dialog starts.
    static constexpr int kTransitionTime = 750;

    explicit CSlideShowDlg(wxWindow* parent);
    ~CSlideShowDlg();
    CSlideShowDlg(const CSlideShowDlg&) = delete;
    CSlideShowDlg& operator=(const CSlideShowDlg&) = delete;

    void SetShow(CSlideShow* engine, BOOL useDirect3D);
    // `appOptions` supplies the browser options' date and time formats of the header and footer.
    void SetOptions(CSlideShowOptions* options, COptions* appOptions);
    void SetDataManager(CDataManager* manager) {
        m_dataManager = manager;
        m_textPage.SetDataManager(manager);
    }
    // Classifies the items (the viewer's always situation 4) and keeps a copy of them.
    void SetSelection(const CDirRefTable& items, BOOL fromViewer);
    void SetBrowsedItems(const CDirRefTable& items) { AppendEntries(m_browsedItems, items); }
    // More than one basket item offers the basket as a source.
    void SetBasketItems(const CDirRefTable& items);
    void StartOnSourcePage() { m_startOnSourcePage = 1; }
    void HideSourcePage() { m_noSourcePage = 1; }
    // Settings only: the save box hidden and always on, no source page, the screen saver's caption.
    void SetScreenSaverMode();
    BOOL AskForSource() const { return m_sourcePage.GetDontAsk() == 0; }
    // The registry key the engine writes its last delay, order and repeat back to (the
    // application key).
    void SetApplicationKey(const std::wstring& key) { m_applicationKey = key; }
    void SetHelpFile(const std::wstring& file) { m_helpFile = file; }

    // Shows the dialog; IDOK after OK (the pages' values taken and, with 3097 ticked, stored
    // into the options), IDCANCEL otherwise.
    int DoModal();
    // Builds the items and starts the show full screen; false when it did not start (fewer than
    // two items say 1502).
    BOOL RunShow();

    // The parts the list building and the tests reach.
    BOOL AddEntry(const DirEntryRefCountPtr& item, BOOL withSubfolders);
    void AddFileItem(const DirEntryRefCountPtr& item, const std::wstring& path, const std::wstring& secondPath,
                     BOOL isImage);
    CSlideShowFileSelectionPage& SourcePage() { return m_sourcePage; }
    CSlideShowBasicPage& BasicPage() { return m_basicPage; }
    CSlideShowAdvancedPage& AdvancedPage() { return m_advancedPage; }
    CSlideShowTextPage& TextPage() { return m_textPage; }
    // Tests list made folders through their own lister.
    void SetLister(CSlideItemBuilder::Lister lister) { m_lister = std::move(lister); }
    // The dialog's window while DoModal runs; null otherwise.
    wxDialog* Window() const { return m_window; }

private:
    class DialogWindow;
    friend class DialogWindow;
    CSlideItemBuilder& Builder();
    // A header or footer template for one file, with the browser options' date and time formats.
    std::wstring Expand(const std::wstring& text, const DirEntryRefCountPtr& item);
    // The items' background, transitions and texts, from the pages.
    SlideItemStyle PageStyle();
    bool OnOK();
    void OnHelp();

    CSlideShow* m_engine = nullptr;
    wxWindow* m_parent;
    wxDialog* m_window = nullptr;
    CSlideShowBasicPage m_basicPage;
    CSlideShowAdvancedPage m_advancedPage;
    CSlideShowTextPage m_textPage;
    CSlideShowFileSelectionPage m_sourcePage;
    CSlideShowOptions* m_options = nullptr;
    OptionsPtr<CBrowserOptions> m_browserOptions;
    CDataManager* m_dataManager = nullptr;
    int m_startOnSourcePage = 0, m_noSourcePage = 0, m_lockSaveSettings = 0, m_screenSaverMode = 0;
    CDirRefTable m_selection, m_browsedItems, m_basketItems;
    int m_saveSettings = 1;
    int m_useDirect3D = 1;
    std::wstring m_applicationKey;
    std::wstring m_helpFile = L"LumvuePro3.chm";
    CSlideItemBuilder::Lister m_lister;
    std::unique_ptr<CSlideItemBuilder> m_builder;
};
