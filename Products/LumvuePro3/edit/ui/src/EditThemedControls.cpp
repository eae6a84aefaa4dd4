/*
 * Gives the edit panels' buttons and sliders a common look taken from the application's colour
 * scheme. GetEditPanelColors keeps one cached set of colours and reads it again when the scheme's
 * change counter moves; each button function takes its colours from there and applies them at
 * once. A button is not tied to the scheme afterwards, so following a colour change means calling
 * the theme function again.
 */
#include "EditUI/EditThemedControls.h"

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FancySlider.h"
#include "Foundation/BitmapHelpers.h"

namespace {

EditPanelColors ReadColors() {
    const EditorColorRecord& record = EditorColorRecord::Instance();
    EditPanelColors c;
    c.panelBack = record.Color(1);
    c.panelAccent = record.Color(2);
    c.entry145 = record.Color(3);
    c.groupBack = record.Color(4);
    c.editBack = record.Color(5);
    c.panelText = record.Plain(1);
    c.panelLight = record.Plain(2);
    c.panelShadow = record.Plain(3);
    c.editText = record.Plain(5);
    // The button colours are not in the record. They are mixed from entries read above, so those
    // have to be filled in first.
    c.buttonFace = BlendColors(c.panelBack, c.panelText, 0.8);
    c.buttonShadow = BlendColors(c.panelShadow, c.panelBack, 0.7);
    return c;
}

// An id of 0 means no tooltip: whatever the button has is left alone.
void SetTip(CVykButtonST* button, unsigned tooltip) {
    if (tooltip) button->SetTooltipText(UINT(tooltip));
}

}  // namespace

const EditPanelColors& GetEditPanelColors() {
    // User-interface thread only, as the scheme itself.
    static EditPanelColors colors;
    // A starting value the counter is not expected to hold, so that the first call reads the
    // colours.
    static unsigned readAt = ~0u;
    // The returned reference is to this one static set. A caller holding it across a scheme change
    // sees the new values after the next call, so copy a colour that must stay as it was.
    if (readAt != EditorColorRecord::Instance().changes) {
        colors = ReadColors();
        readAt = EditorColorRecord::Instance().changes;
    }
    return colors;
}

void InitFancySlider(CFancySlider* slider, int minimum, int maximum, int defaultValue, int layout) {
    if (!slider) return;
    FancySliderParams params;
    // The caption comes from the window's label, so the label must be set before this function is
    // called.
    params.caption = slider->GetLabel().ToStdWstring();
    params.minimum = float(minimum);
    params.maximum = float(maximum);
    params.defaultValue = float(defaultValue);
    params.decimalPlaces = 0;
    // The parameters go in before the slider's own Create, which is given only the layout.
    slider->SetParams(params);
    slider->Create(layout);
}

void ApplyThemeToButton(CVykButtonST* button, unsigned tooltip, bool derivedColors) {
    const EditPanelColors& c = GetEditPanelColors();
    button->SetColorScheme(c.buttonFace, c.panelText, c.buttonShadow, c.panelLight);
    button->SetRoundBorder(false);
    button->SetDerivedColors(derivedColors, true);
    SetTip(button, tooltip);
}

// Leaves the borders and the label as they are, unlike the icon versions below.
void ApplyThemeToPlainButton(CVykButtonST* button, int icon, unsigned tooltip, int iconWidth, int iconHeight) {
    const EditPanelColors& c = GetEditPanelColors();
    button->SetColorScheme(c.buttonFace, c.panelText, c.buttonShadow, c.panelLight);
    SetTip(button, tooltip);
    button->SetIcon(icon, iconWidth, iconHeight);
}

void ApplyThemeToIconButton(CVykButtonST* button, int icon, unsigned tooltip, bool light, int iconWidth, int iconHeight) {
    const EditPanelColors& c = GetEditPanelColors();
    if (light) {
        // Flat on the panel: only the pressed, rounded and hot borders show.
        button->SetPressedBackground(true, false);
        button->SetDrawBorder(false);
        button->SetFocusBorder(false);
        button->SetPressedBorder(true);
        button->SetRoundBorder(true);
        button->SetHotBorder(true);
        button->SetColorScheme(c.panelLight, c.panelText, c.buttonShadow, c.panelLight);
    } else {
        button->SetColorScheme(c.buttonFace, c.panelText, c.buttonShadow, c.panelLight);
    }
    SetTip(button, tooltip);
    button->SetIcon(icon, iconWidth, iconHeight);
    // Any text given when the button was created is dropped here, so a text such as the survey
    // button's "<>" does not appear beside the icon.
    button->SetLabel(wxEmptyString);
}

// For a button whose icon tells its state: the pressed and released icons each have their own
// size, and the pressed background is turned off.
void ApplyThemeToTwoIconButton(CVykButtonST* button, int pressedIcon, int releasedIcon, unsigned tooltip, int pressedWidth,
                               int pressedHeight, int releasedWidth, int releasedHeight) {
    const EditPanelColors& c = GetEditPanelColors();
    button->SetPressedBackground(false, false);
    button->SetDrawBorder(false);
    button->SetFocusBorder(false);
    button->SetPressedBorder(false);
    SetTip(button, tooltip);
    button->SetIcon(pressedIcon, pressedWidth, pressedHeight, releasedIcon, releasedWidth, releasedHeight);
    button->SetLabel(wxEmptyString);
    button->SetRoundBorder(true);
    button->SetHotBorder(true);
    button->SetColorScheme(c.panelLight, c.panelText, c.panelShadow, c.panelLight);
}

void ApplyThemeToToggleButton(CVykButtonST* button, int message, unsigned tooltip) {
    // Must come first: it sets the whole colour scheme, and the single colours below then replace
    // parts of it.
    ApplyThemeToButton(button, tooltip, false);
    // Stores the message number on the button itself.
    button->m_nPressMessage = message;
    const EditPanelColors& c = GetEditPanelColors();
    button->SetColor(BTNST_COLOR_FG_IN, c.panelText);
    button->SetColor(BTNST_COLOR_BK_IN, BlendColors(c.panelText, c.panelAccent, 0.25));
    // The text in full: half mixed into the accent it stood on, it read at under 3:1.
    button->SetColor(BTNST_COLOR_FG_OUT, c.panelText);
    button->SetColor(BTNST_COLOR_BK_OUT, c.panelAccent);
    button->SetColor(BTNST_COLOR_FG_FOCUS, c.panelText);
    button->SetColor(BTNST_COLOR_BK_FOCUS, c.panelAccent);
}
