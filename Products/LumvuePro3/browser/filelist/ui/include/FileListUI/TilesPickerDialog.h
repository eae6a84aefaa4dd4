// The chooser of the text lines under thumbnails, in tiles and in info tips: the column
// picker's window (the field tree, the chosen list and their buttons) over the tiles picker's
// rules, with a line-count column that a click edits in place.
#pragma once

#include <memory>

#include "ControlsUI/edits/VykEdit.h"
#include "Controls/edits/NumericBehavior.h"
#include "FileList/TilesPickerModel.h"
#include "Options/OptionsPtr.h"
#include "PropertiesUI/PropertyPickers.h"

class CDataManager;

// The chosen fields with their line counts. Column 1 is edited by a one-digit editor of its own,
// since the toolkit's list edits column 0 only; column 0 is never edited.
class CTilesPropertyListCtrl : public CPropertyPickerListCtrl {
public:
    static constexpr int kCountColumn = 1;

    CTilesPropertyListCtrl(wxWindow* parent, IMultiplePropertyPickerController* controller);
    // The rows and counts shown; the dialog makes them after its list.
    void SetModel(TilesPickerModel* model) { m_model = model; }

    // Opens the editor over the row's count cell; false in the info-tip mode or off the rows.
    bool EditCount(int row);
    wxTextCtrl* GetCountEditor() const { return m_editor; }
    int GetEditedRow() const { return m_editedRow; }
    // Ends editing: the typed count is kept when it is 1 to 9.
    void EndCountEdit(bool keep);

private:
    using CountEditor = CAMSEditCtrl<CAMSIntegerEdit>;

    void OnLeftUp(wxMouseEvent& event);

    TilesPickerModel* m_model = nullptr;
    CountEditor* m_editor = nullptr;
    int m_editedRow = -1;
};

class CTilesPickerDialog : public CFieldListPickerDialog {
public:
    // `mode`: 0 thumbnail lines, 1 tile lines, 2 info-tip lines (TilesPickerModel::Mode).
    CTilesPickerDialog(CDataManager* manager, OptionsPtr<CFileListOptions> options, wxWindow* parent, int mode);
    ~CTilesPickerDialog() override;

    TilesPickerModel& Model() { return *m_tiles; }
    CTilesPropertyListCtrl* GetCountList() const { return static_cast<CTilesPropertyListCtrl*>(m_list); }

private:
    static std::unique_ptr<TilesPickerModel> MakeModel(CDataManager* manager, const OptionsPtr<CFileListOptions>& options,
                                                       int mode);
    void OnDefaults() override { m_tiles->AddAll(); }
    void OnRowsShown() override;
    void OnOK(wxCommandEvent& event);

    OptionsPtr<CFileListOptions> m_options;
    std::unique_ptr<TilesPickerModel> m_tiles;
};
