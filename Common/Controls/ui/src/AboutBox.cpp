/*
 * Builds an about box from a caller's parameters and, when a code word is typed into it, a credits
 * window that animates text over a gradient. ShowAboutBox runs the box modally or leaves it open
 * as a modeless window; button, Escape and window-close handling meet in Finish, which ends the
 * box once. The credits window draws its background once, then lets a timer advance the credits
 * state and repaints when that state reports a change. A shared count of open boxes decides when
 * the hyperlink helpers are set up and released. Version texts are filled in place, using the
 * label already in a control as the format.
 */
#include "ControlsUI/AboutBox.h"

#include <functional>

#include "Controls/CreditsState.h"
#include "Controls/MessageBoxCore.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/LinkControls.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/ResourceImages.h"
#include "Foundation/ResourceModule.h"
#include "Win/MulDiv.h"
#include "Win/WinTime.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <ctime>
#include <optional>

namespace {

// Raised at the end of the CAboutBox constructor and lowered in Finish, so a modeless box stops
// counting when it closes, even if its window object lives a little longer.
int g_openBoxes = 0;

// Optional strings arrive as null pointers, and constructing a std::wstring from null is
// undefined, so null becomes an empty string here.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

std::string Utf8(const wchar_t* text) { return wxString(Text(text)).ToStdString(wxConvUTF8); }

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Points become a pixel height at 72 points to the inch: 9 points at 96 ppi give 12 pixels. The
// zero width lets the font choose its own proportions, and sizes below one point are raised to
// one.
wxFont CreditsFont(const wxString& face, int points, int ppi) {
    wxFont font(wxSize(0, MulDiv(std::max(points, 1), ppi, 72)), wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                wxFONTWEIGHT_BOLD, false, face);
    return font;
}

// Members are filled in a fixed order: caption, face and ppi come before the state and the
// background, because the measuring callback and DrawBackground read them.
class CCreditsDlg : public wxDialog {
public:
    CCreditsDlg(wxWindow* parent, const AboutBoxParams& params)
        : wxDialog(parent, IDD_CREDITS, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
          m_params(params), m_timer(this) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetClientSize(480, 320);
        const ResourceModule* resources = params.resourceInstance;
        std::wstring title = LoadResourceString(resources, IDS_CREDITS_TITLE).substr(0, 19);
        m_caption = Text(params.productName) + L" " + title;
        SetTitle(m_caption);
        // A Windows LOGFONT holds a face name of at most 31 characters plus its terminator.
        m_face = wxString(Text(params.creditsTexts[0])).Left(31);

        CreditsTexts texts;
        texts.names = Text(params.creditsTexts[1]);
        // A null entry leaves the default that CreditsTexts gives that slot.
        for (int i = 0; i < 3; ++i)
            if (params.creditsTexts[2 + i]) texts.texts[i] = params.creditsTexts[2 + i];
        std::copy(std::begin(params.creditsSizes), std::end(params.creditsSizes), texts.sizes);
        const wxSize client = GetClientSize();
        m_ppi = wxClientDC(this).GetPPI().GetHeight();
        // The state receives a callback for measuring text, which uses the same CreditsFont as
        // Paint, so measured and drawn sizes agree. The callback captures this, which holds
        // because the state is a member of the dialog.
        m_state.emplace(texts, SIZE{client.x, client.y},
                        [this](const std::wstring& text, int points) {
                            wxMemoryDC dc;
                            dc.SetFont(CreditsFont(m_face, points, m_ppi));
                            wxSize s = dc.GetTextExtent(text);
                            return SIZE{s.x, s.y};
                        },
                        uint32_t(std::time(nullptr)), uint32_t(GetTickCount()));
        DrawBackground();
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            Paint(dc);
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { EndModal(0); });
        // Repainting happens only when Tick reports a change. Refresh(false) skips erasing, since
        // Paint covers the whole client area, and Update paints at once instead of waiting for the
        // queue.
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_state->Tick()) {
                Refresh(false);
                Update();
            }
        });
        CentreOnParent();
        // Started last, so that no tick can find the state or the background unbuilt. The interval
        // is in milliseconds.
        m_timer.Start(15);
    }

    const CCreditsState& State() const { return *m_state; }

private:
    // Renders everything that doesn't move into m_background: two solid strips with a gradient
    // between them, the caption and the icon. Paint then copies it instead of redrawing the
    // gradient line by line on each tick.
    void DrawBackground() {
        const wxSize c = GetClientSize();
        m_background = wxBitmap(c.x, c.y, 24);
        wxMemoryDC dc(m_background);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_params.creditsColors[0])));
        dc.DrawRectangle(0, 0, c.x, kCreditsStrip);
        dc.DrawRectangle(0, c.y - kCreditsStrip, c.x, kCreditsStrip);
        // The gradient fills what the top and bottom strips leave over, and each row j gets its
        // own colour from CreditsGradientRow.
        const int rows = c.y - 2 * kCreditsStrip;
        for (int j = 0; j < rows; ++j) {
            dc.SetPen(wxPen(Colour(CreditsGradientRow(j, rows, m_params.creditsColors[1], m_params.creditsColors[2]))));
            dc.DrawLine(0, kCreditsStrip + j, c.x, kCreditsStrip + j);
        }
        dc.SetFont(CreditsFont(m_face, m_params.creditsSizes[0], m_ppi));
        dc.SetTextForeground(Colour(m_params.creditsBackground));
        const wxSize t = dc.GetTextExtent(m_caption);
        dc.DrawText(m_caption, 10, (kCreditsStrip - t.y) / 2);
        wxBitmap icon = LoadResourceBitmap(m_params.resourceInstance, m_params.iconId);
        if (icon.IsOk()) dc.DrawBitmap(icon, c.x - 41, 9, true);
    }

    // Composes the frame in an off-screen bitmap and copies it to the target in one step, which
    // avoids flicker.
    void Paint(wxDC& target) {
        const wxSize c = GetClientSize();
        wxBitmap work(c.x, c.y, 24);
        {
            // The inner scope ends this DC before the bitmap is drawn to the target; a bitmap
            // should not be used elsewhere while selected into a memory DC.
            wxMemoryDC dc(work);
            dc.DrawBitmap(m_background, 0, 0);
            const CCreditsState& s = *m_state;
            const RECT r = s.DrawnRect();
            if (s.HasText() && s.Alpha() > 0 && r.right > r.left) {
                const RECT t = s.TextRect();
                const wxFont font = CreditsFont(m_face, s.Points(), m_ppi);
                const wxRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
                // The text goes into a copy of the band's area; the copy is blended in by alpha.
                wxBitmap copy = work.GetSubBitmap(area);
                // Taken before the text is drawn: a holds the plain background and b, below, the
                // same area with text. Their difference is what the alpha fades, so this order
                // matters.
                wxImage a = copy.ConvertToImage();
                {
                    wxMemoryDC text(copy);
                    text.SetFont(font);
                    text.SetTextForeground(Colour(m_params.creditsBackground));
                    text.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                    // The copy starts at the band's corner, so window coordinates are shifted by
                    // it: text at left 50 in a band starting at 40 is drawn at 10.
                    text.DrawText(s.Text(), t.left - r.left, t.top - r.top);
                }
                wxImage b = copy.ConvertToImage();
                // Three bytes per pixel, as wxImage stores RGB. Full alpha of 255 is passed as
                // 256; lower values go through unchanged. The result is read back from a.
                BlendTextBytes(a.GetData(), b.GetData(), size_t(area.width) * size_t(area.height) * 3, s.Alpha() >= 255 ? 256 : s.Alpha());
                dc.DrawBitmap(wxBitmap(a), area.x, area.y);
            }
        }
        target.DrawBitmap(work, 0, 0);
    }

    // Only a reference: the parameters must outlive the dialog. RunCreditsDialog ensures this by
    // blocking in ShowModal while its caller still holds them.
    const AboutBoxParams& m_params;
    wxTimer m_timer;
    std::wstring m_caption;
    wxString m_face;
    int m_ppi = 96;
    // Optional because it can only be built once the window exists and its client size and ppi are
    // known.
    std::optional<CCreditsState> m_state;
    wxBitmap m_background;
};

class CAboutBox : public wxDialog {
public:
    // The box keeps its own copy of the parameters, but the strings behind their pointers are not
    // copied. Links and credits texts are read when the user asks for them, so those strings must
    // live as long as the box.
    explicit CAboutBox(const AboutBoxParams& params) : m_params(params) {
        if (!m_params.resourceInstance) m_params.resourceInstance = GetDefaultResourceModule();
        const ResourceModule* resources = m_params.resourceInstance;
        Create(params.parent, IDD_ABOUTBOX, L"About", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        SetTitle(GetTitle().Left(128) + L" " + Text(params.productName));

        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* head = new wxBoxSizer(wxHORIZONTAL);
        wxBitmap logo = LoadResourceBitmap(resources, params.bitmapId);
        // A missing image is replaced by a one-pixel bitmap, so the control still exists.
        auto* logoWindow = new wxStaticBitmap(this, IDC_ABOUT_BITMAP, logo.IsOk() ? logo : wxBitmap(1, 1));
        head->Add(logoWindow, 0, wxALL, 8);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        wxBitmap icon = LoadResourceBitmap(resources, params.iconId);
        auto* iconWindow = new wxStaticBitmap(this, IDC_ABOUT_ICON, icon.IsOk() ? icon : wxBitmap(1, 1));
        texts->Add(iconWindow, 0, wxBOTTOM, 4);
        if (params.modeless && !params.parent && icon.IsOk()) {
            wxIcon frameIcon;
            frameIcon.CopyFromBitmap(icon);
            SetIcon(frameIcon);
        }
        auto* product = new wxStaticText(this, IDC_ABOUT_PRODUCT, Text(params.productName));
        // This label is a format, not final text: SetVersionItemText below reads it back and
        // replaces it.
        auto* version = new wxStaticText(this, IDC_ABOUT_VERSION, L"Version %s");
        std::wstring yearFormat = LoadResourceString(resources, IDS_ABOUT_YEAR);
        auto* year = new wxStaticText(this, IDC_ABOUT_YEAR,
                                      FillCountdownFormat(yearFormat, L"", params.yearNumber).substr(0, 80));
        for (wxWindow* w : {static_cast<wxWindow*>(product), static_cast<wxWindow*>(version), static_cast<wxWindow*>(year)})
            texts->Add(w, 0, wxBOTTOM, 4);
        head->Add(texts, 1, wxALL, 8);
        top->Add(head, 0, wxEXPAND);
        m_extra = new wxStaticText(this, IDC_ABOUT_EXTRA, Text(params.extraText), wxDefaultPosition, wxSize(320, 80));
        top->Add(m_extra, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* link2 = new CHyperLinkWnd(this, IDC_ABOUT_LINK2, Text(params.link2Text), wxDefaultPosition, wxSize(320, 20),
                                        CHyperLinkWnd::Notify);
        top->Add(link2, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* web = new wxButton(this, IDC_ABOUT_WEB, L"Web site");
        buttons->Add(web, 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, wxID_OK), 0);
        top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
        // Fitting happens while all items are still visible, so the window size includes room for
        // those hidden below. The later Layout calls rearrange the items without resizing the
        // window.
        SetSizerAndFit(top);

        if (params.versionMissing)
            version->Hide();
        else
            SetVersionItemText(params.moduleInstance, this, IDC_ABOUT_VERSION,
                               LoadResourceString(resources, IDS_ABOUT_VERSION_WORD).c_str());
        web->Show(params.webLink && *params.webLink);
        link2->Show(params.showLink2 != 0);
        m_extra->Show(params.extraText != nullptr);
        if (params.embeddedWindow) {
            // The caller's window takes 6616's place, also when 6616 itself is hidden.
            Layout();
            // Reparenting makes the window a child of the box, so it is destroyed along with it
            // unless it is moved out first.
            params.embeddedWindow->Reparent(this);
            params.embeddedWindow->SetSize(m_extra->GetRect());
            params.embeddedWindow->Show();
        }
        Layout();
        CentreOnParent();

        // A double-click on a text starts collecting the code word.
        for (wxWindow* child : GetChildren())
            if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxStaticBitmap*>(child))
                child->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { m_collecting = true; });
        // The hook sees keys before the focused control does, so Escape and the code word work
        // wherever the focus is.
        Bind(wxEVT_CHAR_HOOK, &CAboutBox::OnCharHook, this);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            // A document's path opens as its file link: a bare path is no link the desktop takes.
            if (e.GetId() == IDC_ABOUT_WEB)
                ShellOpen(LinkForTarget(Utf8(m_params.webLink)));
            else if (e.GetId() == wxID_OK || e.GetId() == wxID_CANCEL)
                Close();
            else
                e.Skip();
        });
        Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            if (e.Message() == CHyperLinkWnd::CommandMessage && e.First() == IDC_ABOUT_LINK2)
                ShellOpen(Utf8(m_params.link2Target));
        });
        // Close() raises this event too, so the OK button, Escape and the title bar all end in
        // Finish.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(); });

        if (++g_openBoxes == 1) RegisterHyperLinkClass();
    }

    ~CAboutBox() override {
        if (m_params.embeddedWindow) m_params.embeddedWindow = nullptr;
        if (m_params.modeless && m_params.onClose) {
            // Copied into the queued call because the member is gone by the time it runs.
            // Deferring it means the callback runs after this destructor has finished. Modal boxes
            // don't call it.
            auto onClose = m_params.onClose;
            if (wxTheApp) wxTheApp->CallAfter([onClose] { onClose(); });
        }
    }

    // Code-word characters after the double-click; simulated typing in tests goes through here.
    void Type(wchar_t c) {
        // Input counts only after a double-click and stops at 31 characters. The whole collected
        // text must equal the code word, so for the word "abc" typing "xabc" doesn't match.
        if (!m_collecting || m_typed.size() >= 31) return;
        m_typed += c;
        if (m_params.codeWord && m_typed == m_params.codeWord) {
            // Cleared before the modal credits run, so the word can be typed again afterwards
            // without another double-click.
            m_typed.clear();
            RunCreditsDialog(this, m_params);
        }
    }

private:
    void OnCharHook(wxKeyEvent& e) {
        const int key = e.GetUnicodeKey();
        if (e.GetKeyCode() == WXK_ESCAPE) {
            Close();
            return;
        }
        // Values below 32 are control characters and pass on. Collected characters are not
        // skipped, so a space, for example, doesn't press the focused button.
        if (m_collecting && key != WXK_NONE && key >= 32) {
            Type(wchar_t(key));
            return;
        }
        e.Skip();
    }

    void Finish() {
        // A second close event must not lower the shared count again or end the dialog twice.
        if (m_finished) return;
        m_finished = true;
        if (--g_openBoxes == 0) FreeHyperLinkFont();
        if (m_params.modeless) {
            // A modeless box deletes itself here; a modal one only leaves ShowModal, and
            // ShowAboutBox destroys it.
            Destroy();
        } else {
            EndModal(0);
        }
    }

    AboutBoxParams m_params;
    wxStaticText* m_extra = nullptr;
    std::wstring m_typed;
    bool m_collecting = false;
    bool m_finished = false;
};

}  // namespace

int OpenAboutBoxCount() { return g_openBoxes; }

void RunCreditsDialog(wxWindow* parent, const AboutBoxParams& params) {
    CCreditsDlg dialog(parent, params);
    dialog.ShowModal();
}

// Returns the open window for a modeless box, which later destroys itself, so the caller must not
// delete it. A modal call blocks until the box closes and returns null.
wxDialog* ShowAboutBox(const AboutBoxParams& params) {
    auto* box = new CAboutBox(params);
    if (params.modeless) {
        box->Show();
        return box;
    }
    box->ShowModal();
    box->Destroy();
    return nullptr;
}

namespace {

// The item's template text is the format of its new text.
void FillItemText(wxWindow* dialog, int id, const std::function<std::wstring(const std::wstring&)>& fill) {
    // A missing dialog or control is silently ignored. Filling overwrites the format, so a second
    // call would take the finished text as its format.
    wxWindow* item = dialog ? dialog->FindWindow(id) : nullptr;
    if (!item) return;
    item->SetLabel(fill(item->GetLabel().Left(80).ToStdWstring()));
}

}  // namespace

void SetVersionItemText(void* module, wxWindow* dialog, int id, const wchar_t* word) {
    FillItemText(dialog, id, [&](const std::wstring& format) { return VersionItemText(module, format, word); });
}

void SetVersionText(void* module, wxWindow* dialog, int id) {
    FillItemText(dialog, id, [&](const std::wstring& format) { return VersionText(module, format); });
}
