// The choice of one import source among several: a list of their labels with OK and Cancel; and
// the source chooser that finds the candidates of a kind and asks with it when there are several.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "Controls/ResizeLayout.h"
#include "ControlsUI/ControlHost.h"
#include "Import/ImportSource.h"

class CDataManager;
class CWIAController;
class wxListBox;

class CImportDeviceSelectDlg : public wxDialog {
public:
    static constexpr int kListId = 21426;
    static constexpr unsigned kTemplateId = 21425;
    using Labeller = std::function<std::wstring(const TDevice&)>;

    // Rows are labelled by GetImportSourceLabel unless `labeller` is given.
    CImportDeviceSelectDlg(wxWindow* parent, int kind, Labeller labeller = {});

    // Copies the candidates; the list is filled again at once when the dialog is shown.
    void SetDevices(const std::vector<TDevice>& devices);
    // Valid after ShowModal answered wxID_OK.
    int GetChosenRow() const { return m_chosenRow; }
    int GetChosenKind() const { return m_chosenKind; }
    const std::wstring& GetChosenPath() const { return m_chosenPath; }
    const std::wstring& GetChosenLabel() const { return m_chosenLabel; }
    int GetKind() const { return m_kind; }
    wxListBox* GetList() const { return m_list; }

    int ShowModal() override;

private:
    void Fill();
    void OnOK();

    int m_kind;
    Labeller m_labeller;
    std::vector<TDevice> m_devices;
    wxListBox* m_list = nullptr;
    CWindowControlHost m_host{this};
    CResizeLayout m_layout;
    int m_chosenRow = -1;
    int m_chosenKind = 0;
    std::wstring m_chosenPath, m_chosenLabel;
};

// The answers of ChooseImportSource.
enum : int { kImportSourceNone = 0, kImportSourceChosen = 1, kImportSourceEmptyCamera = 2 };

// Finds the sources of the asked kind and lets the user pick one: a folder through the folder
// dialog, drives and cameras with files through the choice dialog when there are several. On
// kImportSourceChosen `kind` is the chosen source's, `path` its root, folder or a camera's
// device id, and `label` its text. Without a candidate message 21427 is shown, unless the device
// layer knows a device, none with files (kImportSourceEmptyCamera). `devices` is the process's
// device layer when null.
int ChooseImportSource(int* kind, CDataManager* manager, std::wstring* path, std::wstring* label, wxWindow* parent,
                       CWIAController* devices = nullptr);
