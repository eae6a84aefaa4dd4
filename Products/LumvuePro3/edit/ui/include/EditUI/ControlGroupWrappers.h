// Small composites that filter and develop pages put where their layout holds a placeholder: a
// captioned group of up to three radio buttons or check boxes, a colour picker behind a label or a
// check box, and an angle dial with its edit and up-down. The children are ordinary children of
// the placeholder's parent, so their events (button clicks with ids 3363 to 3365, the check box
// 3323, the angle edit 3263, the picker's and the dial's notices) reach the page, which handles
// them; a wrapper creates, lays out and sets its children, and the children go with the parent.
#pragma once

#include <array>
#include <memory>

#include <wx/string.h>
#include <wx/weakref.h>

#include "Win/WinTypes.h"

class CAngleCtrlBlock;
class CColorPicker;
class CVykGroupBox;
class wxCheckBox;
class wxEvent;
class wxRect;
class wxStaticText;
class wxWindow;

// Where a wrapper goes in place of `placeholder`: its parent and its rectangle in the parent's
// client area. A placeholder held by a sizer leaves a spacer of its size in its slot, so that the
// sizer keeps the room; the placeholder itself is destroyed. False for no placeholder or parent.
bool TakePlaceholderSlot(wxWindow* placeholder, wxWindow*& parent, wxRect& rect);

class CButtonGroupWrapper {
public:
    static constexpr std::array<int, 3> kButtonIds{3363, 3364, 3365};

    CButtonGroupWrapper();
    ~CButtonGroupWrapper();

    // A caption is taken only when its part exists. `exclusive` 1: radio buttons of which one is
    // checked; any other value: independent check boxes.
    void Configure(bool hasGroupBox, bool hasFirst, bool hasSecond, bool hasThird, const wxString& groupCaption,
                   const wxString& first, const wxString& second, const wxString& third, int exclusive);
    // Applied by Create.
    void SetInitialChecks(int first, int second, int third) { m_initial = {first, second, third}; }
    bool Create(wxWindow* parent, const wxRect& rect);
    bool CreateOver(wxWindow* placeholder);
    // The resolution the rows follow; 0 (the default) takes the parent's.
    void SetResolution(int dpi) { m_dpi = dpi; }

    // A button that is not there is never checked, and setting it does nothing; in exclusive mode
    // checking one clears the others.
    void SetCheck1(int on) { SetCheck(0, on); }
    void SetCheck2(int on) { SetCheck(1, on); }
    void SetCheck3(int on) { SetCheck(2, on); }
    int GetCheck1() const { return GetCheck(0); }
    int GetCheck2() const { return GetCheck(1); }
    int GetCheck3() const { return GetCheck(2); }
    void SetCheck(int index, int on);
    int GetCheck(int index) const;  // BST_CHECKED or BST_UNCHECKED

    bool IsExclusive() const { return m_exclusive == 1; }
    bool IsCreated() const { return m_created; }
    wxWindow* GetButton(int index) const;
    CVykGroupBox* GetGroupBox() const { return m_box.get(); }

private:
    bool m_hasBox = false;
    std::array<bool, 3> m_has{};
    wxString m_caption;
    std::array<wxString, 3> m_captions;
    int m_exclusive = 0;
    std::array<int, 3> m_initial{};
    int m_dpi = 0;
    bool m_created = false;
    std::array<wxWeakRef<wxWindow>, 3> m_buttons;
    wxWeakRef<CVykGroupBox> m_box;
};

class CColorPickerWrapper {
public:
    static constexpr int kCheckId = 3323;

    CColorPickerWrapper();
    ~CColorPickerWrapper();

    // With a check box: a frame captioned `caption` holding the check box and the picker; without:
    // the caption as a label left of the picker. The check box caption is taken only with a box.
    void Configure(bool hasCheckBox, const wxString& caption, const wxString& checkCaption);
    // Applied by Create when there is a check box.
    void SetInitialCheck(int on) { m_initialCheck = on; }
    bool Create(wxWindow* parent, const wxRect& rect);
    bool CreateOver(wxWindow* placeholder);
    void SetResolution(int dpi) { m_dpi = dpi; }

    // The check box's state; a checked box makes the picker inactive, as a click on it does.
    void SetCheck(int on);
    int GetCheck() const;  // BST_CHECKED or BST_UNCHECKED
    void SetColor(COLORREF colour);
    COLORREF GetColor() const;
    void SetPickerActive(bool on);

    bool IsCreated() const { return m_created; }
    CColorPicker* GetPicker() const { return m_picker.get(); }
    wxCheckBox* GetCheckBox() const { return m_check.get(); }
    wxWindow* GetFrame() const { return m_frame.get(); }

private:
    bool m_hasCheck = false;
    wxString m_caption, m_checkCaption;
    int m_initialCheck = 0;
    int m_dpi = 0;
    bool m_created = false;
    wxWeakRef<wxWindow> m_frame;
    wxWeakRef<wxCheckBox> m_check;
    wxWeakRef<CColorPicker> m_picker;
};

class CAngleCtrlWrapper {
public:
    static constexpr int kEditId = 3263;

    CAngleCtrlWrapper();
    ~CAngleCtrlWrapper();

    // `vertical` non-zero: the edit under the dial, else beside it.
    void Configure(const wxString& caption, int vertical);
    void SetInitialAngle(double degrees) { m_initialAngle = degrees; }
    // Where the parent's room ends (0: nowhere): the edit row beside the dial keeps inside it.
    void SetRightLimit(int x) { m_rightLimit = x; }
    // The dial takes `dialId` (its notices carry it); after `insertAfter` in the tab order when given.
    bool Create(wxWindow* parent, const wxRect& rect, int dialId, wxWindow* insertAfter = nullptr);
    // The dial takes the placeholder's id.
    bool CreateOver(wxWindow* placeholder, wxWindow* insertAfter = nullptr);

    // The edit and the dial only when asked, and only when they show another value.
    void SetAngle(int degrees, bool updateEdit, bool updateDial);
    // The angle, or its remainder modulo 360 with the angle's sign (370 gives 10, -30 gives -30).
    int GetAngle(bool modulo) const;
    // The label, the dial, the edit and the up-down together.
    void Show(bool on);
    // The page's text events and dial notices: the block keeps its three windows in step and then
    // tells the page (CAngleCtrlBlock::kAngleChanged). True when the event was the wrapper's.
    bool OnParentMessage(wxEvent& event);
    // The wrapper a dial, edit or up-down of one belongs to, else null.
    static CAngleCtrlWrapper* FromWindow(const wxWindow* window);

    bool IsCreated() const { return m_created; }
    CAngleCtrlBlock* GetBlock() const { return m_block.get(); }
    wxStaticText* GetLabel() const { return m_label.get(); }

private:
    wxString m_caption;
    int m_vertical = 0;
    int m_rightLimit = 0;
    double m_initialAngle = 0;
    bool m_created = false;
    std::unique_ptr<CAngleCtrlBlock> m_block;
    wxWeakRef<wxStaticText> m_label;
};
