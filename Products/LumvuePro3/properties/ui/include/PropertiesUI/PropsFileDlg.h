// The file page of the properties pane: name (or the files-and-folders count), location as a link
// to the folder, type, total size refined by a background walk of the folders, the three dates
// and the read-only and hidden boxes.
#pragma once

#include <memory>
#include <vector>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "Foundation/ThreadStore.h"
#include "PropertiesUI/PropertyDialog.h"

class CDBDateEdit;
class CLabel;
class wxThreadEvent;

class CPropsFileDlg : public CPropertyDialog {
public:
    enum Control {
        kReadOnly = 3303, kHidden = 3330, kSize = 3334, kModified = 3336, kName = 3337, kCreated = 3339,
        kAccessed = 3340, kType = 3360, kLocation = 3376, kTopLine = 3620, kTitle = 3583
    };
    static constexpr int kSizeDelayMs = 1000;

    CPropsFileDlg(CPropertyBar2* pane, wxWindow* host);
    ~CPropsFileDlg() override;

    bool IsApplicable(const CDirRefTable& selection) override { return selection.GetCount() > 0; }
    void Refresh() override;

    wxString GetText(int control) const;
    wxCheckBox* GetReadOnlyBox() const { return m_readOnly; }
    wxCheckBox* GetHiddenBox() const { return m_hidden; }
    CDBDateEdit* GetDate(int control) const;
    CLabel* GetLocationLink() const { return m_location; }
    // The size workers still registered.
    size_t GetWorkerCount() const { return m_workers.GetCount(); }
    // Runs the delayed size walk now (what the timer does).
    void StartSizeWorker();

private:
    struct Sink;
    void OnReadOnlyClicked(wxCommandEvent& event);
    void OnLocation();
    void OnSizeResult(wxThreadEvent& event);

    wxStaticText* m_name;
    CLabel* m_location;
    wxStaticText* m_type;
    wxStaticText* m_size;
    CDBDateEdit* m_created;
    CDBDateEdit* m_modified;
    CDBDateEdit* m_accessed;
    wxCheckBox* m_readOnly;
    wxCheckBox* m_hidden;
    bool m_readOnlyMixed = false;  // the read-only box shows the mixed state
    wxTimer m_timer;
    CThreadStore m_workers;
    CThreadStore::QuitPtr m_current;  // the worker whose results count
    std::shared_ptr<Sink> m_sink;     // where workers post; emptied before the page goes
};
