/*
 * Shows a message box with header, message, button and details areas, an optional check box and a
 * countdown. ShowMessageBoxIndirect tries a stored answer first, then a handler that answers
 * unattended, and opens the dialog only if neither exists. The constructor prepares texts and
 * icon, LayOut measures them and creates the controls, and painting puts the texts over a cached
 * background. Buttons, Escape, the close box and the timeout meet in Command, which closes the box
 * or, for help, report and details, leaves it open.
 */
#include "ControlsUI/PPMessageBox.h"

#include "Controls/Icon.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/richtext/RichTextDcSurface.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// kButtonFaceColor is a marker for the theme's current face colour, so it has to be caught before
// the value is split into channels.
wxColour Colour(COLORREF c) {
    if (c == kButtonFaceColor) return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Resolves the same marker but stays a COLORREF, the form in which DrawFillEffect is given its
// colours.
COLORREF Ref(COLORREF c) {
    if (c != kButtonFaceColor) return c;
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return RGB(face.Red(), face.Green(), face.Blue());
}

wxSize Size(const SIZE& s) { return wxSize(s.cx, s.cy); }

SIZE Measured(const wxSize& s) { return {s.x, s.y}; }

// The system icons of the style's icon nibble.
wxBitmap SystemIcon(UINT icon) {
    // Values other than these four, 0 included, give an invalid bitmap.
    const char* id = nullptr;
    switch (icon) {
        case 0x10: id = wxART_ERROR; break;
        case 0x20: id = wxART_QUESTION; break;
        case 0x30: id = wxART_WARNING; break;
        case 0x40: id = wxART_INFORMATION; break;
        default: return wxBitmap();
    }
    return wxArtProvider::GetBitmap(id, wxART_MESSAGE_BOX, wxSize(32, 32));
}

// The area's background; no effect is the button face.
void FillArea(wxDC& dc, const wxRect& rect, const MessageBoxArea& area) {
    if (area.effect < 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(kButtonFaceColor)));
        dc.DrawRectangle(rect);
        return;
    }
    DrawFillEffect(dc, rect, area.effect, Ref(area.colors[0]), Ref(area.colors[1]), Ref(area.colors[2]));
}

// Style 0 draws nothing, not even the text. Alignment 0 puts the text at the left, 1 at the right
// and 2 in the middle; with any other value the text is dropped and the line runs through.
void DrawSeparator(wxDC& dc, int left, int right, int y, const MessageBoxArea& area, const std::wstring& text) {
    if (area.separatorStyle == 0) return;
    auto line = [&](int x0, int x1) {
        // A text wider than the room leaves a run of no or negative length, which is skipped
        // instead of drawn backwards.
        if (x1 <= x0) return;
        switch (area.separatorStyle) {
            // Style 1 looks engraved: a dark row at y and a light one just below. Style 2 is a
            // black line, and any other style a white one.
            case 1:
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
                dc.DrawLine(x0, y, x1, y);
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
                dc.DrawLine(x0, y + 1, x1, y + 1);
                break;
            case 2: dc.SetPen(*wxBLACK_PEN), dc.DrawLine(x0, y, x1, y); break;
            default: dc.SetPen(*wxWHITE_PEN), dc.DrawLine(x0, y, x1, y); break;
        }
    };
    left += kMbSeparatorGap;
    right -= kMbSeparatorGap;
    if (text.empty() || area.separatorAlignment < 0 || area.separatorAlignment > 2) {
        line(left, right);
        return;
    }
    const wxSize t = dc.GetTextExtent(text);
    // With left 10, right 210 and a text 40 wide, x is 10, 170 or (10 + 210 - 40) / 2 = 90. Each
    // side then gets its piece of line, except the side the text is pushed against.
    int x = area.separatorAlignment == 0 ? left : area.separatorAlignment == 1 ? right - t.x : (left + right - t.x) / 2;
    if (area.separatorAlignment != 0) line(left, x - kMbSeparatorGap);
    if (area.separatorAlignment != 1) line(x + t.x + kMbSeparatorGap, right);
    // Embossed, as disabled text is drawn.
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
    // The light copy goes first, one pixel right and down, and the grey text then covers most of
    // it. Half the text height upwards centres it on the line.
    dc.DrawText(text, x + 1, y - t.y / 2 + 1);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(text, x, y - t.y / 2);
}

}  // namespace

// The order of the steps matters: the texts and the icon must be ready before LayOut measures
// them, and the box can be centred only once LayOut has given it its size. The timer starts last,
// when all that a tick touches exists.
CPPMessageBoxTemplate::CPPMessageBoxTemplate(const MessageBoxParams& params)
    : m_params(params),
      m_row(BuildMessageBoxRow(params)),
      m_countdown(params.timeoutSeconds, params.disabledSeconds, params.countdownInCaption != 0),
      m_timer(this, 1) {
    const UINT style = m_params.style;
    const wxString parentTitle = m_params.parent ? m_params.parent->GetLabel() : wxString();
    m_caption = MessageBoxCaption(m_params, parentTitle.ToStdWstring());
    Create(m_params.parent, wxID_ANY, m_caption, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | ((style & PPMB_TOPMOST) ? wxSTAY_ON_TOP : 0));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Switches off wxDialog's own handling of Escape and of the affirmative button. Escape goes
    // through OnCharHook, which honours m_closeEnabled, and the buttons go through Command.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    m_countdownFormat = MessageBoxButtonCaption(m_params, PPMB_ID_CAPTION_COUNTDOWN);
    m_header = ResolveMessageBoxText(m_params, m_params.headerText);
    m_details = ResolveMessageBoxText(m_params, m_params.detailsText);
    m_headerSeparator = ResolveMessageBoxText(m_params, m_params.headerArea.separatorText);
    m_controlSeparator = ResolveMessageBoxText(m_params, m_params.controlArea.separatorText);
    m_detailsSeparator = ResolveMessageBoxText(m_params, m_params.detailsArea.separatorText);
    m_less = MessageBoxButtonCaption(m_params, PPMB_ID_LESS);
    m_more = MessageBoxButtonCaption(m_params, PPMB_ID_MORE);

    const UINT iconKind = style & PPMB_ICON_MASK;
    // iconName holds a resource number in the form of a pointer, so it is converted to a number
    // and not read as a string.
    if (iconKind == PPMB_USERICON && m_params.iconName) {
        const int size = 32;
        HBITMAP mask = nullptr;
        HBITMAP colour = LoadAlphaIconWithMask(m_params.iconsInstance, UINT(uintptr_t(m_params.iconName)), size, size,
                                               &mask);
        // An icon needs both parts. The two bitmaps are deleted in either case, while the icon
        // itself is kept until the destructor.
        if (colour && mask) {
            const ICONINFO info{TRUE, 0, 0, mask, colour};
            m_icon = CreateIconIndirect(&info);
        }
        DeleteObject(colour);
        DeleteObject(mask);
    } else {
        m_icon = CreateIconFromBitmap(SystemIcon(iconKind));
    }

    for (CPPHtmlDrawer* drawer : {&m_headerDrawer, &m_messageDrawer, &m_detailsDrawer})
        drawer->SetHotAreaNotify(this, kMessageBoxHotArea, 0);
    m_message = ResolveMessageBoxText(m_params, m_params.messageText);
    // Applied before the icon table is put around it, so only the text's cell is aligned to the
    // right and the icon stays at the left.
    if (style & PPMB_RIGHT) m_message = L"<right>" + m_message + L"</right>";
    if (m_icon) {
        wchar_t handle[32];
        // The markup carries the icon only as a number, such as handle=0x1A2B, so m_icon has to
        // live as long as the message may be painted.
        swprintf(handle, 32, L"0x%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_icon)));
        // One table row with two cells: the icon in a cell as wide as a system icon, the message
        // beside it.
        m_message = L"<table cellpadding=" + std::to_wstring(kMbSeparatorGap) + L"><tr><td width=" +
                    std::to_wstring(wxSystemSettings::GetMetric(wxSYS_ICON_X, this)) + L"><icon handle=" + handle +
                    L"></td><td>" + m_message + L"</td></tr></table>";
    }

    LayOut();

    // The caption and the close box.
    if (m_countdown.InCaption()) SetTitle(FillCountdownFormat(m_countdownFormat, m_caption, m_countdown.Remaining()));
    SetCloseEnabled(InitialCloseEnabled(m_row, m_countdown, m_params.disabledSeconds));

    if (m_params.parent)
        CentreOnParent();
    else
        CentreOnScreen();

    Bind(wxEVT_PAINT, &CPPMessageBoxTemplate::OnPaint, this);
    Bind(wxEVT_CHAR_HOOK, &CPPMessageBoxTemplate::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CPPMessageBoxTemplate::OnClose, this);
    // One handler serves every button, because LayOut gives each of them its command id as its
    // window id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { Command(UINT(e.GetId())); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CountdownTick(); });
    // The drawers were told above to report with kMessageBoxHotArea. Such a report repaints the
    // box without erasing it first.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
        if (e.Message() == kMessageBoxHotArea) Refresh(false);
    });
    auto hover = [this](wxMouseEvent& e) {
        bool link = false;
        // The call stands before the ||, so each drawer hears of the pointer. The other way round,
        // the first link found would keep the later drawers from being asked.
        for (CPPHtmlDrawer* drawer : {&m_headerDrawer, &m_messageDrawer, &m_detailsDrawer})
            link = drawer->OnSetCursor(this, e.GetPosition()) || link;
        // Over no link the pointer goes back to the default, which also undoes a link cursor set
        // by an earlier move.
        if (!link) SetCursor(wxNullCursor);
        e.Skip();
    };
    Bind(wxEVT_MOTION, hover);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        for (CPPHtmlDrawer* drawer : {&m_headerDrawer, &m_messageDrawer, &m_detailsDrawer}) drawer->ClickAt(e.GetPosition());
        e.Skip();
    });

    if (style & PPMB_SETFOREGROUND) Raise();
    // One tick a second, as the countdown is set in seconds.
    if (m_countdown.Running()) m_timer.Start(1000);
}

CPPMessageBoxTemplate::~CPPMessageBoxTemplate() {
    m_timer.Stop();
    if (m_icon) DestroyIcon(m_icon);
}

// m_buttons runs parallel to m_row.ids, because LayOut adds one button for each id in the same
// order. An id that isn't in the row gives null.
wxButton* CPPMessageBoxTemplate::Button(UINT id) const {
    for (size_t i = 0; i < m_row.ids.size(); ++i)
        if (m_row.ids[i] == id) return m_buttons[i];
    return nullptr;
}

// Works in three passes: measure all texts, let LayOutMessageBox place them, then create the
// controls at those places. Old controls are destroyed first, so it can run again without leaving
// duplicates.
void CPPMessageBoxTemplate::LayOut() {
    for (wxButton* b : m_buttons) b->Destroy();
    m_buttons.clear();
    if (m_checkBox) m_checkBox->Destroy(), m_checkBox = nullptr;
    if (m_label) m_label->Destroy(), m_label = nullptr;

    wxClientDC dc(this);
    dc.SetFont(GetFont());
    MessageBoxMeasures m;
    // A header height of 0 leaves the header out, even if there is a header text.
    if (m_params.headerHeight) {
        m.headerMinHeight = m_params.headerHeight;
        m.header = Measured(m_headerDrawer.Measure(dc, m_header));
        if (m_params.headerArea.separatorStyle) m.headerSeparatorText = dc.GetTextExtent(m_headerSeparator).x;
    }
    // Set again after each use of a drawer, so that plain text is measured in the dialog's font
    // whatever the drawer left selected.
    dc.SetFont(GetFont());
    if (!m_message.empty()) m.message = Measured(m_messageDrawer.Measure(dc, m_message));
    if (!m_details.empty()) m.details = Measured(m_detailsDrawer.Measure(dc, m_details));
    dc.SetFont(GetFont());
    // The control area counts as framed if it has a fill of its own or a separator; a negative
    // effect means no fill.
    m.controlAreaFramed = m_params.controlArea.effect >= 0 || m_params.controlArea.separatorStyle != 0;
    if (m.controlAreaFramed) m.controlSeparatorText = dc.GetTextExtent(m_controlSeparator).x;
    std::wstring checkCaption;
    if (m_params.style & PPMB_CHECKBOX) {
        std::wstring text = ResolveMessageBoxText(m_params, m_params.checkBoxText);
        checkCaption = MessageBoxButtonCaption(m_params, PPMB_ID_CHECKBOX, text);
        m.checkBox = true;
        m.checkBoxBelow = (m_params.style & PPMB_CHECKBOX_BELOW) != 0;
        m.checkBoxText = Measured(dc.GetTextExtent(checkCaption));
    }
    std::vector<std::wstring> captions;
    for (size_t i = 0; i < m_row.ids.size(); ++i) {
        const UINT id = m_row.ids[i];
        // Custom ids find their caption by their distance from the first one: PPMB_ID_CUSTOM + 2
        // takes customCaptions[2]. The range ends after four.
        std::wstring caption = id >= PPMB_ID_CUSTOM && id < PPMB_ID_CUSTOM + 4 ? m_row.customCaptions[id - PPMB_ID_CUSTOM]
                             : id == PPMB_ID_MORE                             ? m_more
                                                                              : MessageBoxButtonCaption(m_params, id);
        captions.push_back(caption);
        m.buttonTexts.push_back(Measured(dc.GetTextExtent(caption)));
        // This button switches between two labels, so both are measured and the wider one can fit.
        // buttonTexts may then be one longer than the row, which is why the count is passed on its
        // own.
        if (id == PPMB_ID_MORE) m.buttonTexts.push_back(Measured(dc.GetTextExtent(m_less)));
    }
    m.buttonCount = int(m_row.ids.size());
    m.alignment = m_params.buttonAlignment;
    m_layout = LayOutMessageBox(m);

    for (size_t i = 0; i < m_row.ids.size(); ++i) {
        const UINT id = m_row.ids[i];
        const bool isDefault = int(i) == m_row.defaultIndex;
        // The caption to show at first comes from the state and may differ from captions[i], which
        // stays the plain one.
        MessageBoxButtonState state = InitialButtonState(id, isDefault, captions[i], m_countdown,
                                                         m_params.disabledSeconds, m_params.timeoutSeconds);
        auto* button = new wxButton(this, int(id), state.caption, wxPoint(m_layout.buttons[i].x, m_layout.buttons[i].y),
                                    Size(m_layout.button));
        button->Enable(state.enabled);
        if (state.isDefault) button->SetDefault();
        if (isDefault) {
            // Keeps the plain caption, from which CountdownTick builds each numbered label and
            // which it puts back at the end.
            m_defaultCaption = captions[i];
            button->SetFocus();
        }
        m_buttons.push_back(button);
    }
    if (m.checkBox) {
        const RECT& r = m_layout.checkBox;
        m_checkBox = new wxCheckBox(this, wxID_ANY, wxString(), wxPoint(r.left, r.top),
                                    wxSize(r.right - r.left, r.bottom - r.top));
        m_checkBox->SetValue((m_params.style & PPMB_CHECKBOX_CHECKED) != 0);
        m_label = new wxStaticText(this, wxID_ANY, checkCaption, wxPoint(m_layout.label.x, m_layout.label.y),
                                   wxSize(m.checkBoxText.cx, kMbCheckBoxSize));
        // The label stands beside the box: a click on it ticks the box.
        m_label->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_checkBox->SetValue(!m_checkBox->GetValue()); });
    }
    // The details aren't part of this size: they begin right below it and come into view when
    // Command makes the window taller.
    SetClientSize(Size(m_layout.client));
    // An invalid bitmap makes the next Render build the background anew for the new sizes.
    m_background = wxBitmap();
}

// Starts at the height of the collapsed box: with client.cy 200 and detailsHeight 80 it covers
// rows 200 to 279.
wxRect CPPMessageBoxTemplate::DetailsRect() const {
    const int top = m_layout.client.cy;
    return wxRect(0, top, m_layout.client.cx, m_layout.detailsHeight);
}

void CPPMessageBoxTemplate::BuildBackground() {
    // Tall enough for the details, so that one cache serves both states.
    const int w = m_layout.client.cx, h = m_layout.client.cy + m_layout.detailsHeight;
    // A bitmap can't have a side of 0, hence at least one pixel. The composition gets the same
    // size, so the background covers it completely.
    m_background = wxBitmap(std::max(w, 1), std::max(h, 1), 24);
    m_composition = wxBitmap(m_background.GetWidth(), m_background.GetHeight(), 24);
    wxMemoryDC dc(m_background);
    dc.SetFont(GetFont());
    // The message area's fill goes under everything, and the other areas are painted over it.
    FillArea(dc, wxRect(0, 0, w, h), m_params.messageArea);
    if (m_layout.headerHeight) {
        FillArea(dc, wxRect(0, 0, w, m_layout.headerHeight), m_params.headerArea);
        // The header's line is in its own last row; the line of the buttons, further down, is in
        // the first row of theirs.
        DrawSeparator(dc, 0, w, m_layout.headerHeight - 1, m_params.headerArea, m_headerSeparator);
    }
    const int buttonTop = m_layout.headerHeight + m_layout.messageHeight;
    // FillArea would paint the button face for a negative effect. Skipping the call lets the
    // message area's fill show through instead.
    if (m_params.controlArea.effect >= 0)
        FillArea(dc, wxRect(0, buttonTop, w, m_layout.buttonAreaHeight), m_params.controlArea);
    DrawSeparator(dc, 0, w, buttonTop, m_params.controlArea, m_controlSeparator);
    if (m_layout.detailsHeight) {
        if (m_params.detailsArea.effect >= 0) FillArea(dc, DetailsRect(), m_params.detailsArea);
        DrawSeparator(dc, 0, w, m_layout.client.cy, m_params.detailsArea, m_detailsSeparator);
    }
}

// Puts the box together off-screen and copies it once, so a repaint for a link under the pointer
// shows no half-drawn state and doesn't compute the fills again.
void CPPMessageBoxTemplate::Render(wxDC& target) {
    if (!m_background.IsOk()) BuildBackground();
    wxMemoryDC dc(m_composition);
    dc.DrawBitmap(m_background, 0, 0);
    const int w = m_layout.client.cx;
    if (m_layout.headerHeight)
        m_headerDrawer.Paint(dc, wxRect(kMbMargin, kMbMargin, w - 2 * kMbMargin, m_layout.headerHeight - 2 * kMbMargin));
    if (m_layout.messageHeight)
        m_messageDrawer.Paint(dc, wxRect(kMbMargin, m_layout.headerHeight + kMbMargin, w - 2 * kMbMargin,
                                         m_layout.messageHeight - 2 * kMbMargin));
    if (m_expanded && m_layout.detailsHeight)
        m_detailsDrawer.Paint(dc, DetailsRect().Deflate(kMbMargin, kMbMargin));
    // The composition is taller than the window while the details are hidden, so only the part
    // both have in common is copied.
    const wxSize client = GetClientSize();
    target.Blit(0, 0, std::min(client.x, m_composition.GetWidth()), std::min(client.y, m_composition.GetHeight()), &dc,
                0, 0);
}

void CPPMessageBoxTemplate::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Render(dc);
}

// The flag is kept beside the button's state because Escape and OnClose test it too.
void CPPMessageBoxTemplate::SetCloseEnabled(bool enabled) {
    m_closeEnabled = enabled;
    EnableCloseButton(enabled);
}

void CPPMessageBoxTemplate::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // Escape is consumed even while closing is locked, so no control or default handling gets
        // to act on it.
        if (m_closeEnabled) Command(PPMB_ID_CANCEL);
        return;
    }
    event.Skip();
}

// The event isn't skipped, so the dialog's default close handling doesn't run: the box ends
// through Command as a cancel, or the close is vetoed while it is locked.
void CPPMessageBoxTemplate::OnClose(wxCloseEvent& event) {
    if (m_closeEnabled)
        Command(PPMB_ID_CANCEL);
    else if (event.CanVeto())
        event.Veto();
}

// A return inside the switch leaves the box open; whatever gets past the switch ends it with the
// id as its result.
void CPPMessageBoxTemplate::Command(UINT id) {
    // The test stands here so that it covers a button, Escape and the close box alike.
    if (id == 0 || (id == PPMB_ID_CANCEL && !m_row.closeAllowed)) return;
    switch (id) {
        case PPMB_ID_HELP: OpenHelpTopic(DWORD(m_params.helpContext), this); return;
        case PPMB_ID_REPORT: {
            CControlEvent report(m_params.reportMessage, this);
            NotifyOwner(report, m_params.parent);
            return;
        }
        case PPMB_ID_LESS:
        case PPMB_ID_MORE: {
            // Both ids toggle the same state. The row's one button keeps the id PPMB_ID_MORE and
            // only changes its label.
            m_expanded = !m_expanded;
            const wxSize client = Size(m_layout.client);
            // With a client height of 200 and details of 80, the window goes to 280 and back to
            // 200. The controls stay where they are, as the details lie below them.
            SetClientSize(client.x, client.y + (m_expanded ? m_layout.detailsHeight : 0));
            if (wxButton* more = Button(PPMB_ID_MORE)) more->SetLabel(m_expanded ? m_less : m_more);
            Refresh(false);
            return;
        }
        default: break;
    }
    // Stopped before the box ends, so no later tick can press the default button.
    m_timer.Stop();
    int result = int(id);
    // StoreAnswer runs only with the box ticked, and what it returns replaces the result.
    if (m_checkBox && m_checkBox->GetValue()) result = StoreAnswer(m_params, result);
    // EndModal is valid only during ShowModal; otherwise just the return code is set.
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}

// m_countdown decides what a second brings, and this method carries it out on the caption, the
// buttons and the timer.
void CPPMessageBoxTemplate::CountdownTick() {
    using Step = CMessageBoxCountdown::Step;
    // The default index is used without a range check, so it has to be valid whenever the row has
    // buttons.
    wxButton* defaultButton = m_buttons.empty() ? nullptr : m_buttons[size_t(m_row.defaultIndex)];
    switch (m_countdown.Tick()) {
        case Step::None: return;
        // The seconds left appear in one place only, the title or the default button. With 5
        // seconds left, a button "OK" reads "OK = 5".
        case Step::Refresh:
            if (m_countdown.InCaption())
                SetTitle(FillCountdownFormat(m_countdownFormat, m_caption, m_countdown.Remaining()));
            else if (defaultButton)
                defaultButton->SetLabel(FillCountdownFormat(L"%s = %d", m_defaultCaption, m_countdown.Remaining()));
            return;
        // The waiting time is over. With the countdown in the caption all buttons are enabled,
        // otherwise just the default one; closing is unlocked only if the row allows it at all.
        case Step::Enable:
            m_timer.Stop();
            if (m_row.closeAllowed) SetCloseEnabled(true);
            if (m_countdown.InCaption()) {
                SetTitle(m_caption);
                for (wxButton* b : m_buttons) b->Enable();
            } else if (defaultButton) {
                defaultButton->SetLabel(m_defaultCaption);
            }
            if (defaultButton) {
                defaultButton->Enable();
                defaultButton->SetDefault();
            }
            return;
        // The time has run out, which counts as a press of the default button. It goes through
        // Command, so a ticked check box stores this answer as well. The timer is stopped here
        // because Command leaves it running for help, report and details.
        case Step::Press:
            m_timer.Stop();
            if (defaultButton) defaultButton->SetLabel(m_defaultCaption);
            Command(m_row.ids[size_t(m_row.defaultIndex)]);
            return;
    }
}

// These arguments replace the same fields of params, a null text or caption included. The other
// settings come from params, or are defaults without it, and the caller's structure isn't changed.
int ShowMessageBox(wxWindow* parent, const wchar_t* text, const wchar_t* caption, UINT style,
                   const MessageBoxParams* params) {
    MessageBoxParams p = params ? *params : MessageBoxParams();
    p.parent = parent;
    p.messageText = text;
    p.caption = caption;
    p.style = style;
    return ShowMessageBoxIndirect(p);
}

int ShowMessageBoxIndirect(const MessageBoxParams& params) {
    // A copy, so that the active window can be filled in as the parent when the caller names none.
    MessageBoxParams p = params;
    if (!p.parent) p.parent = wxGetActiveWindow();
    // A remembered answer comes before everything else: no handler is asked, no bell rings and no
    // window appears.
    if (std::optional<int> stored = ReadStoredAnswer(p)) return *stored;
    if (MessageBoxHandler handler = CurrentMessageBoxHandler()) {
        // Unattended: the handler answers for a user who leaves the check box as it is.
        const wxString parentTitle = p.parent ? p.parent->GetLabel() : wxString();
        int result = handler(p.parent, ResolveMessageBoxText(p, p.messageText),
                             MessageBoxCaption(p, parentTitle.ToStdWstring()), p.style);
        if ((p.style & PPMB_CHECKBOX) && (p.style & PPMB_CHECKBOX_CHECKED)) result = StoreAnswer(p, result);
        return result;
    }
    if (!(p.style & PPMB_NOSOUND)) wxBell();
    // p is declared before the box and therefore outlives it, so the box can use its fields until
    // it is destroyed on return.
    CPPMessageBoxTemplate box(p);
    return box.DoModal();
}
