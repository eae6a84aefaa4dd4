// The tab windows of the import dialog's offline property pane. COfflinePropertyDialog gives
// both the property pane's control colours (93 on 94, edit boxes among its children 105 on 107),
// set again when the scheme changes; its child fills it. COfflinePropsMetadataDlg is the metadata tab: the
// offline property list with its fixed rows over the records of the files being imported.
//
// The records, the frame and the notify window are the pane's; none is owned here.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/panel.h>

class CImportFileMetadata;
class IBrowser;
class ImportOrganizePreset;
namespace lumvue {
class COfflinePropertyList;
}

class COfflinePropertyDialog : public wxPanel {
public:
    COfflinePropertyDialog(wxWindow* pane, wxWindowID id);

    // The scheme's colours on this window and its children.
    void ApplyControlColours();
};

class COfflinePropsMetadataDlg : public COfflinePropertyDialog {
public:
    static constexpr int kListId = 1425;

    COfflinePropsMetadataDlg(IBrowser* frame, wxWindow* pane, wxWindow* notify, wxWindowID id);

    // Keeps the records (a copy of the array, not of the records) and shows their values.
    void SetFiles(const std::vector<CImportFileMetadata*>& files);
    const std::vector<CImportFileMetadata*>& GetFiles() const { return m_files; }
    void SaveToPreset(ImportOrganizePreset& preset) const;
    void ApplyPreset(const ImportOrganizePreset& preset);

    lumvue::COfflinePropertyList* GetList() const { return m_list; }
    // The middle of the field's value cell on the screen, for the programs' tests; none without the row.
    wxPoint GetValueCentreOnScreen(int32_t field) const;

private:
    std::vector<CImportFileMetadata*> m_files;
    wxWindow* m_notify;
    IBrowser* m_frame;
    lumvue::COfflinePropertyList* m_list = nullptr;
};
