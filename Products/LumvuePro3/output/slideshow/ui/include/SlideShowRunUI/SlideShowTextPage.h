// The settings dialog's text page: the header and footer texts with their fonts, colours,
// alignment and background band, and the buttons that insert metadata placeholders. The values
// live in the page without its window, so that a show can run from them without the dialog.
#pragma once

#include <string>

#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

class CColorBtn;
class CDataManager;
class CSlideShowOptions;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class wxWindow;

class CSlideShowTextPage {
public:
    static constexpr int kTemplate = 103;
    static constexpr int kUseHeaderBox = 3102, kHeaderColorButton = 3104, kHeaderAlignBox = 3090,
                         kHeaderFontButton = 3106, kHeaderTextBox = 3110, kHeaderInsertButton = 3108,
                         kUseHeaderBGBox = 3457;
    static constexpr int kUseFooterBox = 3297, kFooterColorButton = 3296, kFooterAlignBox = 3089,
                         kFooterFontButton = 3295, kFooterTextBox = 3294, kFooterInsertButton = 3293,
                         kUseFooterBGBox = 3481;

    void LoadOptions(CSlideShowOptions* options);
    void StoreOptions();
    void SetDataManager(CDataManager* manager) { m_dataManager = manager; }

    // The text when it is on, else empty.
    std::wstring GetHeaderText();
    std::wstring GetFooterText();
    int GetUseHeaderBG() { return Taken().m_header.useBG; }
    int GetHeaderAlign() { return Taken().m_header.align; }
    COLORREF GetHeaderBGColor() { return COLORREF(Taken().m_header.bgColor); }
    COLORREF GetHeaderFontColor() { return COLORREF(Taken().m_header.fontColor); }
    LOGFONTW GetHeaderFont() { return Taken().m_header.font; }
    int GetUseFooterBG() { return Taken().m_footer.useBG; }
    int GetFooterAlign() { return Taken().m_footer.align; }
    COLORREF GetFooterBGColor() { return COLORREF(Taken().m_footer.bgColor); }
    COLORREF GetFooterFontColor() { return COLORREF(Taken().m_footer.fontColor); }
    LOGFONTW GetFooterFont() { return Taken().m_footer.font; }

    wxWindow* CreatePage(wxWindow* book);
    void TakeControls();
    void ForgetWindow();

private:
    // One half of the page: the header's or the footer's values and controls.
    struct Half {
        int use = 0;
        int align = 1;
        std::wstring text;
        int useBG = 1;
        int bgColor = 0, fontColor = 0xFFFFFF;
        LOGFONTW font;
        wxCheckBox* useBox = nullptr;
        CColorBtn* colorButton = nullptr;
        wxChoice* alignBox = nullptr;
        wxButton* fontButton = nullptr;
        wxTextCtrl* textBox = nullptr;
        wxButton* insertButton = nullptr;
        wxCheckBox* useBGBox = nullptr;
    };
    CSlideShowTextPage& Taken() {
        TakeControls();
        return *this;
    }
    void MakeHalf(wxWindow* page, Half& half, const int ids[7], const wchar_t* name);
    void Enable(Half& half);
    void ChooseFont(Half& half);
    void InsertPlaceholders(Half& half);

    Half m_header, m_footer;
    wxWindow* m_page = nullptr;
    CDataManager* m_dataManager = nullptr;
    CSlideShowOptions* m_options = nullptr;
};
