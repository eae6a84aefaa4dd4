// The settings dialog's source page: the situation of the user's items, the source choices it
// offers (each with its explanation), and whether the browser asks again. The page keeps its
// values without a window, so that a show can run from them without the dialog.
#pragma once

#include <string>

#include "Win/WinTypes.h"

class CSlideShowOptions;
class wxChoice;
class wxCheckBox;
class wxStaticText;
class wxWindow;

class CSlideShowFileSelectionPage {
public:
    static constexpr int kTemplate = 214;
    static constexpr int kChoiceBox = 3351, kChoiceText = 3352, kSituationText = 3353, kDontAskBox = 3354;

    void SetOptions(CSlideShowOptions* options) { m_options = options; }
    // Loads the situation's remembered choice and "don't ask" (situation 4: choice 7).
    void SetSituation(int situation);
    void SetCounts(int folders, int files);
    void EnableBasketChoice() { m_basketChoiceEnabled = 1; }
    // The values into the options for situations 0 to 3 (4 stores nothing).
    void StoreOptions();

    int GetChoice() const { return m_choice; }
    int GetDontAsk() const { return m_dontAsk; }
    int GetSituation() const { return m_situation; }
    // The situation's text with its counts.
    std::wstring SituationText() const;

    // Makes the page's window inside `book` and fills it: the situation's choices, the remembered
    // one selected (the situation's default when it is not offered) with its explanation.
    wxWindow* CreatePage(wxWindow* book);
    // The dialog's data exchange: the controls' values taken, while the window exists.
    void TakeControls();
    // The window went with the dialog's.
    void ForgetWindow();

private:
    void OnChoiceChanged();

    CSlideShowOptions* m_options = nullptr;
    wxWindow* m_page = nullptr;
    wxChoice* m_choiceBox = nullptr;
    wxStaticText* m_choiceLabel = nullptr;
    wxCheckBox* m_dontAskBox = nullptr;
    std::wstring m_situationText;
    std::wstring m_choiceText;
    int m_dontAsk = 0;
    int m_basketChoiceEnabled = 0;
    int m_choice = 0;
    int m_situation = 0;
    int m_folderCount = 0, m_fileCount = 0;
};
