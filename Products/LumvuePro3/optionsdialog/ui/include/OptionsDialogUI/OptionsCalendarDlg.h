// The calendar page of the options dialog (the first day of the week, the field whose date places
// an item, the file list's filters, the clock) and the categories page (three confirmations and
// the category tree's easy-select boxes with their tool tip).
#pragma once

#include "OptionsDialog/CalendarPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class wxChoice;
class wxRadioButton;

class COptionsCalendarDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 131;
    static constexpr UINT kNameId = 1012;
    static constexpr int kStartOfWeek = 3149, kUseFilters = 3281, kNoFilters = 3282, kClock24 = 3157,
                         kClock12 = 3154;

    explicit COptionsCalendarDlg(COptions* options);
    ~COptionsCalendarDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    CCalendarPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;

private:
    wxRadioButton* Radio(int id) const;
    void ShowValues();

    CCalendarPageValues m_values;
    wxChoice* m_startOfWeek = nullptr;
    // Checked when the stored date field is none of the four: the toolkit keeps one button of a
    // group checked, and this one is never shown.
    wxRadioButton* m_noDateField = nullptr;
};

class COptionsCategoriesDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 130;
    static constexpr UINT kNameId = 1013;
    static constexpr int kConfirmDelWithAssigned = 3158, kConfirmDelWithSubDirs = 3159, kConfirmFileRemoval = 3160,
                         kEasySelect = 3304, kEasySelectTooltip = 3455;

    explicit COptionsCategoriesDlg(COptions* options);
    ~COptionsCategoriesDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    CCategoriesPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;

private:
    CCategoriesPageValues m_values;
};
