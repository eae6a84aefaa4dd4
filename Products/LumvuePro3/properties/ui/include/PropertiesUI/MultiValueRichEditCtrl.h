// The keyword box of the catalog page: a rich text box of names that completes the name being
// typed from its owner and shows the names only some of the selected items hold in italics.
// Its RTF goes through the program's own reader, never the toolkit's.
#pragma once

#include <string>
#include <vector>

#include <wx/richtext/richtextctrl.h>

#include "Properties/MultiValueEditCtrl.h"

class CMultiValueRichEditCtrl : public wxRichTextCtrl, public CMultiValueEditCtrl {
public:
    CMultiValueRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, long style);

    // With `italics`, names of `names` (kept by the caller while the box lives) show in italics.
    void SetPartialNames(bool italics, const std::vector<std::wstring>* names);
    // A text beginning "{\rtf1 " is read as RTF; any other is shown as it is.
    void SetText(const std::wstring& text) override;

protected:
    std::wstring GetText() const override { return GetValue().ToStdWstring(); }
    void GetSel(long& start, long& end) const override;
    void SetSel(long start, long end) override;
    // The completed list is marked and made RTF, so its partial names keep their italics.
    void PrepareText(std::wstring& text) override;

private:
    bool m_italics = false;
    const std::vector<std::wstring>* m_partialNames = nullptr;
    bool m_settingText = false;
};
