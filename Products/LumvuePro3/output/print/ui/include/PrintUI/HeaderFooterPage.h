// One page of the print dialog's text tabs (template 13005): the page header (kind 0), the page
// footer (1) or the caption of each picture (2), in the settings record of the current print
// kind. It edits whether the text is printed, the text with its placeholders or metadata
// fields, its alignment (a contact sheet's caption: its position), its font and colour and an
// optional fixed number of lines. Typing recomposes half a second after the last key.
#pragma once

#include <string>

#include <wx/panel.h>
#include <wx/timer.h>

#include "Print/PrintSettings.h"

class CPrintDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CHeaderFooterDlg : public wxPanel {
public:
    static constexpr int kTemplate = 13005;
    static constexpr int kPrinted = 13148, kInsert = 13149, kFont = 13150, kAlignment = 13151, kText = 13152;
    static constexpr int kLines = 13153, kAlignmentLabel = 13154, kLinesSpin = 13155, kCaptionPosition = 13157;
    static constexpr int kLimitLines = 13212;
    // The insert menu (13016) and its two commands.
    static constexpr int kInsertMenu = 13016, kInsertPage = 13023, kInsertPages = 13024;
    static constexpr int kTextTimer = 1001, kTextDelayMs = 500;
    enum Kind : int { kHeader = 0, kFooter = 1, kCaption = 2 };

    explicit CHeaderFooterDlg(CPrintDlg* printDlg) : m_pPrintDlg(printDlg) {}
    // Makes the page of `kind` in the text tabs. False when the window cannot be made.
    bool Create(int kind, wxWindow* tabs);

    void OnInitDialog();
    void UpdateControls();
    void EnableControls(bool on);
    // The font and colour of the kind in the current record, as the font dialog opens with it:
    // the height in pixels of the print dialog's screen.
    LOGFONTW FontDialogFont() const;
    void OnFont();
    void OnInsert();
    // Inserts at the caret of the text, replacing the selection, and focuses it.
    void InsertText(const std::wstring& text);
    int PageKind() const { return m_kind; }
    // The test event of where the page's controls are.
    void ReportLayout() const;

    int m_bReady = 0;

private:
    // The fields of the kind in the current record; null in another print kind.
    struct Fields {
        int8_t* printed;
        std::wstring* text;
        int8_t* alignment;
        int32_t* lines;
        int32_t* limit;
        LOGFONTW* font;
        COLORREF* colour;
    };
    bool CurrentFields(Fields& fields) const;
    void Recompose();
    void OnPrinted();
    void OnText();
    void OnAlignment();
    void OnCaptionPosition();
    void OnLimit();
    void OnLinesText();
    void OnLinesSpin(bool up);
    void OnKey(wxKeyEvent& event);
    void LayoutPage();

    CPrintDlg* m_pPrintDlg = nullptr;
    int m_kind = kHeader;
    wxTimer m_textTimer;
    wxCheckBox *m_printed = nullptr, *m_limit = nullptr;
    wxTextCtrl *m_text = nullptr, *m_lines = nullptr;
    wxButton *m_insert = nullptr, *m_font = nullptr;
    wxStaticText* m_alignmentLabel = nullptr;
    wxChoice *m_alignment = nullptr, *m_position = nullptr;
    wxSpinButton* m_linesSpin = nullptr;
    // Set while a handler writes the line count back.
    bool m_writing = false;
};
