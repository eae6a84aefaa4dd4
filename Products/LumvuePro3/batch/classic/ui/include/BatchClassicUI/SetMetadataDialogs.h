// The two small dialogs of the set-metadata wizard: the new template's name, under which the
// operation stores the current field values, and the editor of a text field's stored texts.
#pragma once

#include <string>

#include <wx/dialog.h>

class CBatchSetMetadata;
class ITextList;
class wxButton;
class wxListBox;
class wxTextCtrl;

// Texts of the template dialog.
inline constexpr unsigned kTextTemplateCaption = 4220;
inline constexpr unsigned kTextTemplateExists = 4221;
inline constexpr unsigned kTextTemplateNameEmpty = 4222;

// Ends with wxID_OK only once the template is stored; an existing name (in any case) is asked
// about first, and a name the registry cannot hold as one key is refused with a message.
class CBatchSetMetadataNewTemplateDialog : public wxDialog {
public:
    enum : int { kDialogID = 4600, kNameEdit = 4324 };

    CBatchSetMetadataNewTemplateDialog(CBatchSetMetadata* operation, wxWindow* parent);

    // The name as entered, trimmed once OK was pressed.
    const std::wstring& GetTemplateName() const { return m_name; }
    wxTextCtrl* GetNameEdit() const { return m_nameEdit; }
    // What OK does: true when the template was stored (the dialog then ends).
    bool StoreTemplate();

private:
    std::wstring m_name;
    wxTextCtrl* m_nameEdit;
    CBatchSetMetadata* m_operation;
};

// Adds and removes the stored texts of one field; the list is the field's (not owned).
class CStoredTextEditorDialog : public wxDialog {
public:
    enum : int { kDialogID = 4624, kNewTextEdit = 4454, kTextList = 4455, kAddButton = 4347, kRemoveButton = 4449 };

    CStoredTextEditorDialog(ITextList* texts, wxWindow* parent);

    // Add is enabled below the list's maximum with a text typed, Remove while the box holds any.
    void UpdateButtons();
    void Add();
    void Remove();

    wxTextCtrl* GetNewTextEdit() const { return m_edit; }
    wxListBox* GetTextList() const { return m_list; }
    wxButton* GetAddButton() const { return m_add; }
    wxButton* GetRemoveButton() const { return m_remove; }

private:
    wxTextCtrl* m_edit;
    wxListBox* m_list;
    wxButton* m_add;
    wxButton* m_remove;
    ITextList* m_texts;
};
