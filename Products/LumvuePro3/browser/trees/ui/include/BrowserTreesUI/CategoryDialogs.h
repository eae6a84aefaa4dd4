// The three small category dialogs: a new category (under a parent, at the top, or in combo-box
// mode under any category picked from a list), a category's new name, and how folders are taken
// when files and folders go into a category. A refused name keeps the dialog open with its
// message: 1369 for a name the catalog cannot hold, 1246 for a name a sibling has.
#pragma once

#include <memory>
#include <string>

#include <wx/dialog.h>

#include "BrowserTrees/CategoryTree.h"

class CCategoryTreeCombo;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The names of the category dialogs: what every name box shares.
namespace CategoryNames {
inline constexpr int kMaxLength = 125;
inline constexpr unsigned kInvalidText = 1369, kDuplicateText = 1246;
// Trimmed of white space at both ends.
std::wstring Trim(const std::wstring& text);
// A name the catalog can hold as a category (a file name's rules).
bool IsValid(const std::wstring& name);
}  // namespace CategoryNames

class CCategoryCreateDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 213;
    static constexpr int kNameID = 3536, kTopLevelID = 3578, kSubCategoryID = 3579, kParentTextID = 3446,
                         kComboID = 1000;
    // The name proposed for a category at the top.
    static constexpr unsigned kTopLevelNameID = 1247;

    // `parent` null: a top-level category. The proposal is string `defaultNameID` below a parent
    // and string 1247 at the top, made unique among the place's children; it follows the place
    // chosen in the dialog until the user types a name. Combo-box mode is chosen before the
    // dialog is shown.
    CCategoryCreateDlg(wxWindow* owner, CCategoryTree* tree, CCategoryTree::CCategoryTreeNode* parent,
                       unsigned defaultNameID = CCategoryTree::kDefaultCategoryNameID);
    void SetComboBoxMode(bool on) { m_comboMode = on; }
    int ShowModal() override;
    // The category made by OK; null before.
    CCategoryTree::CCategoryTreeNode* GetCreatedNode() const { return m_created; }

    // OK's checks and the creation; false (a message shown) keeps the dialog open.
    bool Accept();
    // The parent a new category goes under as the dialog stands (null: the top).
    CCategoryTree::CCategoryTreeNode* ChosenParent() const;
    wxTextCtrl* GetNameBox() const { return m_name; }
    CCategoryTreeCombo* GetCombo() const { return m_combo; }
    wxRadioButton* GetTopLevelRadio() const { return m_top; }
    wxRadioButton* GetSubCategoryRadio() const { return m_sub; }

private:
    void Prepare();
    void FollowRadios();
    std::wstring ProposalFor(CCategoryTree::CCategoryTreeNode* parent) const;
    void FollowPlace();

    CCategoryTree::CCategoryTreeNode* m_created = nullptr;
    CCategoryTree::CCategoryTreeNode* m_parent;
    CCategoryTree* m_tree;
    std::wstring m_defaultName;  // below a parent
    std::wstring m_topName;
    std::wstring m_proposed;
    bool m_comboMode = false;
    CCategoryTreeCombo* m_combo = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxRadioButton* m_top = nullptr;
    wxRadioButton* m_sub = nullptr;
    wxStaticText* m_parentText = nullptr;
    bool m_prepared = false;
};

class CCategoryEditDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 186;
    static constexpr int kNameID = 3592;

    CCategoryEditDlg(wxWindow* owner, CCategoryTree* tree, CCategoryTree::CCategoryTreeNode* node);
    // OK's checks and the rename; false (a message shown) keeps the dialog open.
    bool Accept();
    wxTextCtrl* GetNameBox() const { return m_name; }
    bool IsTopCategory() const { return m_topLevel; }

private:
    CCategoryTree* m_tree;
    CCategoryTree::CCategoryTreeNode* m_node;
    std::wstring m_oldName;
    std::wstring m_newName;
    bool m_topLevel;
    wxTextCtrl* m_name = nullptr;
};

class CCategoriesAddFolderDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 228;
    // The choices: the folders' files into the category; a sub-category for each folder, with
    // the listing's option for subfolders set (1) or clear (2).
    static constexpr int kRadioIDs[3] = {3814, 3816, 3817};

    explicit CCategoriesAddFolderDlg(wxWindow* owner);
    // After OK: 0, 1 or 2.
    int GetChoice() const { return m_choice; }
    void Choose(int choice);

private:
    int m_choice = 2;
    wxRadioButton* m_radios[3] = {};
};
