// The updating controls of the set-metadata tabs: an edit, an edit that reports once the typing
// pauses, a read-only combo box, a date and time picker and the pop-up button beside a field. Each
// tells the main page (through its interface, never owned) that its value changed or that it took
// the focus. A value taken from another field is shown by the reference label, a sibling found by
// id among the parent's children each time, in the control's place. Every handler is bound to the
// control itself: the ids repeat across the tabs.
#pragma once

#include <cstdint>
#include <string>

#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "BatchClassic/SetMetadataItems.h"
#include "ControlsUI/IconButton.h"

class wxDatePickerCtrl;
class wxTimePickerCtrl;

// The label's text for a value of another field: "<4219> : <field name>".
std::wstring FieldReferenceText(const std::wstring& fieldName);

// What the value controls tell the main page: the value changed, the control took the focus.
class IFieldUpdate {
public:
    virtual ~IFieldUpdate() = default;
    virtual void OnValueChanged() = 0;
    virtual void OnControlFocused(wxWindow* control) = 0;
};

// The behaviour the three value controls share: the reference label beside them.
class CReferenceLabelOwner {
public:
    CReferenceLabelOwner(wxWindow* control, int referenceLabelID) : m_control(control), m_labelID(referenceLabelID) {}

    int GetReferenceLabelId() const { return m_labelID; }
    // The parent's child of the label's id; null without one.
    wxWindow* FindReferenceLabel() const;
    // Hides the control and shows the label with the field's reference.
    void ShowReference(const std::wstring& fieldName, bool focus);
    // Shows the control in the label's place.
    void ShowControl(bool focus);
    std::wstring ReferenceText() const;

private:
    wxWindow* m_control;
    int m_labelID;
};

class CUpdatingEdit : public wxTextCtrl, public BatchSetMetadata::IFieldEdit {
public:
    using IUpdate = IFieldUpdate;

    // `referenceLabelID` 0: no label, and every character is taken.
    CUpdatingEdit(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID = 0, long style = 0);

    // The page sets none before it goes.
    void SetUpdate(IUpdate* update) { m_update = update; }
    int GetReferenceLabelId() const { return m_label.GetReferenceLabelId(); }

    void ShowValue(const std::wstring& text, bool focus) override;
    void ShowFieldReference(const std::wstring& fieldName, bool focus) override;
    std::wstring GetReferenceText() const override { return m_label.ReferenceText(); }
    std::wstring GetText() const override { return GetValue().ToStdWstring(); }
    void SetText(const std::wstring& text) override { ChangeValue(text); }
    void ReplaceSelection(const std::wstring& text) override { WriteText(text); }

    // Whether the numeric filter takes `key` typed over the present text and selection.
    static bool AcceptsNumericKey(const std::wstring& text, long from, long to, wchar_t key);

protected:
    virtual void OnTextChanged();
    IUpdate* m_update;

private:
    void OnChar(wxKeyEvent& event);

    CReferenceLabelOwner m_label;
};

// Reports a change 500 ms after the typing stops, or at once when the edit loses the focus or
// the page asks (Flush), so that a value typed just before Next is not missed.
class CTimerEdit : public CUpdatingEdit {
public:
    static constexpr int kTimerID = 666;
    static constexpr int kPauseMs = 500;

    CTimerEdit(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID = 0, long style = 0);

    bool IsReportPending() const { return m_timer.IsRunning(); }
    // Sends a pending report now.
    void Flush();

protected:
    void OnTextChanged() override;

private:
    wxTimer m_timer;
};

class CUpdatingCombo : public wxComboBox, public BatchSetMetadata::IFieldCombo {
public:
    using IUpdate = IFieldUpdate;

    CUpdatingCombo(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID);
    void SetUpdate(IUpdate* update) { m_update = update; }

    void ShowValue(int index, bool focus) override;
    void ShowFieldReference(const std::wstring& fieldName, bool focus) override;
    std::wstring GetReferenceText() const override { return m_label.ReferenceText(); }
    int GetSelectedIndex() const override { return GetSelection(); }
    bool IsEmpty() const override { return GetCount() == 0; }
    void SetEntries(const std::vector<std::wstring>& texts) override;

private:
    IUpdate* m_update;
    CReferenceLabelOwner m_label;
};

// A date picker that may show no value and a time picker side by side, one control. Times are
// local wall-clock times in the shape of a FILETIME: they are moved into and out of the pickers
// by their fields, so that no time-zone rule shifts them.
class CBatchSetMetadataDateTimeCtrl : public wxPanel, public BatchSetMetadata::IFieldDate {
public:
    using IUpdate = IFieldUpdate;

    CBatchSetMetadataDateTimeCtrl(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID);
    void SetUpdate(IUpdate* update) { m_update = update; }

    void ShowValue(uint64_t time, bool hasValue, bool focus) override;
    void ShowFieldReference(const std::wstring& fieldName, bool focus) override;
    std::wstring GetReferenceText() const override { return m_label.ReferenceText(); }
    bool GetValue(uint64_t& time) const override;

    // The user's short date and time pattern last shown.
    const std::wstring& GetDisplayFormat() const { return m_format; }
    wxDatePickerCtrl* GetDatePicker() const { return m_date; }
    wxTimePickerCtrl* GetTimePicker() const { return m_time; }

private:
    void Changed();

    IUpdate* m_update;
    CReferenceLabelOwner m_label;
    wxDatePickerCtrl* m_date;
    wxTimePickerCtrl* m_time;
    std::wstring m_format;
};

// The button beside a field that opens its pop-up menu, to its right.
class CPopUpButton : public CIconButton {
public:
    static constexpr unsigned kIconID = 339;

    class IUpdate {
    public:
        virtual ~IUpdate() = default;
        // `point` on the screen; non-zero when the menu changed the field.
        virtual int OnPopUp(int fieldControlID, wxWindow* parent, const wxPoint& point) = 0;
    };

    CPopUpButton(wxWindow* parent, wxWindowID id, IUpdate* update, int fieldID);
    ~CPopUpButton() override;
    void SetUpdate(IUpdate* update) { m_update = update; }
    int GetFieldId() const { return m_fieldID; }
    // The right edge's middle, where the menu opens.
    wxPoint PopUpPoint() const;

private:
    IUpdate* m_update;
    int m_fieldID;
};

// The controls of one tab window, found by id below it: what the items exchange with.
class CFieldControlsOf : public BatchSetMetadata::IFieldExchange {
public:
    CFieldControlsOf(wxWindow* tab, bool saving) : m_tab(tab), m_saving(saving) {}
    BatchSetMetadata::IFieldEdit* FindEdit(int controlID) override;
    BatchSetMetadata::IFieldCombo* FindCombo(int controlID) override;
    BatchSetMetadata::IFieldDate* FindDate(int controlID) override;
    bool IsSaving() const override { return m_saving; }

private:
    wxWindow* m_tab;
    bool m_saving;
};
