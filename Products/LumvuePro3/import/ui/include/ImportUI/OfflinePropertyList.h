// The property grid of the import dialog's offline pane: the property list's rows, painting,
// splitter, keys and editors over the metadata records of the files about to be imported
// (Import/OfflinePropertyValues.h), never over catalog items. A field the records hold unlike
// shows the mixed-value text in italics; a commit writes into every record and tells the notify
// window. The "..." buttons wait for the keyword picker and stay disabled until it comes.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/event.h>
#include <wx/font.h>

#include "Import/OfflinePropertyValues.h"
#include "PropertiesUI/PropertyList.h"

class CImportFileMetadata;
class IBrowser;
class ImportOrganizePreset;

// Sent (synchronously) to the notify window after each committed value: id 1537, int the tab that
// changed (3 metadata; the category tree sends 2).
inline constexpr int kOfflineValuesChangedMessage = 1537, kOfflineMetadataChanged = 3, kOfflineCategoriesChanged = 2;
wxDECLARE_EVENT(EVT_OFFLINE_VALUES_CHANGED, wxCommandEvent);

namespace lumvue {

class COfflinePropertyList : public CPropertyList {
public:
    static constexpr int kMixedValuesString = 748;

    // `frame` gives the catalog; `headerGroup` -1 keeps no header states; `buttonFields` get a
    // "..." button each (the first three); `notify` (may be null) hears of each commit.
    COfflinePropertyList(IBrowser* frame, int headerGroup, const std::vector<int32_t>* buttonFields,
                         bool multiValueEditor, wxWindow* notify);
    static COfflinePropertyList* CreateObject() { return new COfflinePropertyList(nullptr, -1, nullptr, false, nullptr); }

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The list owns the row.
    void AddItem(CPropertyListItem* item) { m_items->AddItem(item); }
    // Lays the rows out again from the top (the label width unless it was dragged).
    void Refresh();
    // The records being edited (the import's); the rows reload from them.
    void SetFiles(const std::vector<CImportFileMetadata*>& files);
    void Reload();
    void SaveToPreset(ImportOrganizePreset& preset) const { m_values.SaveToPreset(preset); }
    void ApplyPreset(const ImportOrganizePreset& preset);
    const COfflinePropertyValues& GetValues() const { return m_values; }
    // True from an edit's start until its commit or cancel.
    bool IsEditing() const { return m_editing; }

    // The tagged row flips at once; other rows open their editor.
    void BeginEdit() override;
    // The editor's close: with a commit, its content goes into every record.
    void OnEditDone(bool commit) override;
    void OpenValuePicker(int32_t fieldIndex) override { OpenKeywordPicker(fieldIndex); }
    // The keyword picker over the records for field 22 or 358; true when it changed them (the
    // rows then reload).
    bool OpenKeywordPicker(int32_t fieldIndex);

protected:
    // The records hold no file whose separators could clash.
    int32_t CheckSeparators(int32_t, bool&) override { return 1; }
    void PaintOverRow(wxDC& dc, const CPropertyListItem& row, const RECT& rect) override;
    // Runs the keyword picker modally for the row; wxID_OK when the records changed.
    virtual int RunKeywordPicker(int32_t fieldIndex, int group, CPropertyListItem& row);

private:
    void Relaid();

    COfflinePropertyValues m_values;
    wxWindow* m_notify;
    bool m_editing = false;
    wxFont m_italic;
};

}  // namespace lumvue
