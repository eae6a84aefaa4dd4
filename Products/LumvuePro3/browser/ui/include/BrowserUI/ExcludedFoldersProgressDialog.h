// The windows of the exclusion commands: the message by string ids, the busy dialog that runs
// while a worker sets the folders' states, and the command itself over a set of folder items.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "Browser/ExclusionController.h"
#include "Win/WinTypes.h"

class CEZSnakeCtrl;
class IBrowser;

// A busy bar without buttons that closes itself once the worker raised the done flag.
class CExcludedFoldersProgressDialog : public wxDialog {
public:
    enum { IDD = 246, IDC_SNAKE = 3071 };
    static constexpr int kTickMs = 10;

    explicit CExcludedFoldersProgressDialog(wxWindow* parent);
    ~CExcludedFoldersProgressDialog() override;

    // The flag the worker raises; each caller holds its own reference.
    SharedDoneFlag GetDoneFlag() const { return m_done; }
    void SetDone() { m_done->store(1, std::memory_order_release); }
    bool IsClosed() const { return m_closed; }
    CEZSnakeCtrl* Snake() const { return m_snake; }

private:
    void OnTick(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);

    CEZSnakeCtrl* m_snake = nullptr;
    wxTimer m_timer;
    SharedDoneFlag m_done;
    bool m_closed = false;
};

// Loads both strings and shows a message box; returns its result.
int ShowMessageFromIds(wxWindow* owner, UINT captionId, UINT textId, UINT type);

// Excludes (`exclude` 1) or includes (0) the folder items: every item is checked first (messages
// only when `interactive`), excluding asks for confirmation while "InformAboutFolderExclusion"
// is on, then a worker sets the states while the busy dialog runs. 1 when done, 0 when refused
// or cancelled.
int SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, IBrowser* browser, int interactive,
                       int skipChecks);
