// The pop-up menus of the set-metadata fields (menu 4646, built here): the text menu with the
// recently used, stored and lookup texts, and the field menu of the source fields. The host shows
// them at a point of the screen owned by a window, and opens the field picker the text menu leads to.
#pragma once

#include <functional>
#include <memory>

#include <wx/gdicmn.h>

#include "BatchClassic/SetMetadataItems.h"

class CDataManager;
class wxMenu;
class wxWindow;

// Sub-menu 0: position 0 the recent texts, 2 the stored texts, 5 the lookup values (and the
// separator after it, both left out without lookup values).
std::unique_ptr<wxMenu> BuildSetMetadataTextMenu(const BatchSetMetadata::TextMenu& menu, bool canEditStoredTexts);
// Sub-menu 1: position 0 the source fields, position 1 the item's own value.
std::unique_ptr<wxMenu> BuildSetMetadataFieldMenu(const BatchSetMetadata::FieldMenu& menu);

class CSetMetadataMenuHost : public BatchSetMetadata::IMenuHost {
public:
    // The stored-text editor the text menu opens; without one its entry is greyed.
    using StoredTextEditor = std::function<void(ITextList&, wxWindow* parent)>;

    CSetMetadataMenuHost(wxWindow* parent, const wxPoint& screenPoint, BatchSetMetadata::IFieldControls& controls,
                         CDataManager* manager, StoredTextEditor editor = {});

    int TrackTextMenu(const BatchSetMetadata::TextMenu& menu) override;
    int TrackFieldMenu(const BatchSetMetadata::FieldMenu& menu) override;
    bool PickFields(std::vector<int32_t>& groups, std::vector<int32_t>& fields) override;
    void EditStoredTexts(ITextList& texts) override;
    BatchSetMetadata::IFieldEdit* FindEdit(int id) override { return m_controls.FindEdit(id); }
    BatchSetMetadata::IFieldCombo* FindCombo(int id) override { return m_controls.FindCombo(id); }
    BatchSetMetadata::IFieldDate* FindDate(int id) override { return m_controls.FindDate(id); }

private:
    int Track(wxMenu& menu);

    wxWindow* m_parent;
    wxPoint m_point;
    BatchSetMetadata::IFieldControls& m_controls;
    CDataManager* m_manager;
    StoredTextEditor m_editor;
};
