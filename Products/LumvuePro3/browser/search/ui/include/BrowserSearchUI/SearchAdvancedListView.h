// The advanced search's criteria list: one owner-drawn row per criterion, read as a sentence whose
// operator and values are underlined hot text. Clicking hot text opens an in-place editor (the
// operator combo, a value edit) or a value dialog; the rows themselves live in the model.
#pragma once

#include <functional>
#include <memory>

#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/vlbox.h>

#include "BrowserSearch/CriterionRow.h"
#include "BrowserSearch/SearchAdvanced.h"

class CDataManager;
class wxComboBox;
class wxTextCtrl;

class CSearchAdvancedListView : public wxVListBox, public ICriterionTextMeasure {
public:
    enum { kId = 3782, kCombo = 1000, kFirstEdit = 1001, kSecondEdit = 1002, kRemoveButton = 3794 };

    CSearchAdvancedListView(wxWindow* parent, wxWindowID id, CSearchAdvancedModel& model, CDataManager* database);
    ~CSearchAdvancedListView() override;

    // Makes the editors; once, after the list's font is final.
    void CreateChildren();
    // Shows the model's rows again; an open editor is closed first without applying.
    void Reload();

    // The dialog's remove button follows whether a row is selected.
    void UpdateRemoveButton();

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // What a click on that part of that row does.
    void OpenEditor(size_t row, CriterionPart part);
    // Closes whatever editor is open; `apply` false drops what was typed.
    void CloseEditors(bool apply);
    // The row an editor is open on, or null.
    CriterionRow* EditedRow() const { return m_edited; }

    wxComboBox* GetCombo() const { return m_combo; }
    wxTextCtrl* GetEdit(bool second) const { return m_edits[second]; }
    // The row's rectangles are in row coordinates: this gives a part's place in the window.
    wxRect PartRect(size_t row, const RECT& part) const;
    bool IsHot() const { return m_hot; }
    int GetColumnWidth() const { return m_layout->ColumnWidth(); }

    // The list dialog; replaced by tests. True on OK.
    std::function<bool(CListSearchProperty&)> chooseEntries;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    SIZE Measure(const std::wstring& text) const override;
    void LayOutRow(size_t n) const;
    // One line of a row: the icon or the label with their margins.
    int LineHeight() const;
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void SetHot(bool hot);
    void CommitCombo();
    void CommitEdit(bool second);
    void OnEditKey(wxKeyEvent& event);
    void OpenEdit(size_t row, bool second, const wxString& text);
    void ValueDialog(CriterionRow& row, CriterionEditor editor, bool second);
    void ApplyColours();

    CSearchAdvancedModel& m_model;
    CDataManager* m_database;
    std::unique_ptr<CriterionRowLayout> m_layout;
    wxFont m_hotFont;
    wxCursor m_hand;
    wxComboBox* m_combo = nullptr;
    wxTextCtrl* m_edits[2] = {};
    CriterionRow* m_edited = nullptr;
    bool m_hot = false;
    bool m_modified = false;
    mutable wxDC* m_measureDc = nullptr;
    mutable int m_charHeight = 0;
    int m_laidWidth = -1;  // the width the rows were measured at
};
