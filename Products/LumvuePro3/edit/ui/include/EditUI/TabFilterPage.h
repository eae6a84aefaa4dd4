// The window of a filter page: a child panel without a frame that shows one filter's controls
// inside a filter sheet. Its operations, members and preset hooks are CFilterPageBase's; the
// window adds the key hook (RoutePageKey), the accelerator table, the scheme colours and the
// end of the view tool when the window goes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/panel.h>

#include "Edit/FilterPageBase.h"
#include "Edit/PageKeys.h"

class CPresetControlsDialog;

class CTabFilterPage : public wxPanel, public CFilterPageBase {
public:
    // The preset controls' template, created above pages that have presets.
    static constexpr int kPresetControlsTemplate = 26010;

    explicit CTabFilterPage(int templateId);
    ~CTabFilterPage() override;

    int GetTemplateId() const { return m_templateId; }

    // Makes the panel as a child of `parent` with the preset strip at its top-left corner when
    // it has presets, and runs InitDialog; pages call it from CreatePage and add their controls
    // in OnInitDialog.
    bool CreatePanel(wxWindow* parent);
    virtual void OnInitDialog();

    // Loads the accelerator table `resourceId` once; 0 or a table the loader lacks leaves none.
    void LoadAccelerators(int resourceId);
    bool HasAccelerators() const { return m_accel != nullptr; }
    // The preset strip; null without presets or before the window exists.
    CPresetControlsDialog* GetPresetStrip() const { return m_strip; }
    // A sheet shows one page at a time: its pages make their strips when first shown (the
    // strips of a group's fourteen pages were a fifth of its opening), not with their windows.
    void DeferPresetStrip() { m_deferStrip = true; }
    // The strip of a page with presets, made now unless it is there.
    void EnsurePresetStrip();
    // Where accelerator tables come from (the language resources); none by default.
    using AcceleratorLoader = std::function<std::vector<wxAcceleratorEntry>(int resourceId)>;
    static void SetAcceleratorLoader(AcceleratorLoader loader);

    // The page's answer to a key: the window's state read into RoutePageKey's, and the action
    // carried out. True when the key was consumed.
    bool HandleKey(const PageKeyEvent& event);
    // Only the page's zoom keys and Ctrl+Z and Ctrl+Y, wherever the focus is (the preset strip's).
    bool HandleZoomAndUndoKey(const PageKeyEvent& event);
    PageKeyState ReadKeyState() const;

    // Visual styles have no meaning here: kept so that the pages' calls read as they do.
    static void SetWindowTheme(wxWindow*) {}
    static void EnableDialogTexture(wxWindow*, int /*flags*/) {}

    // Follows the scheme's colours: colour D behind the controls and the scheme's text colour
    // while themed, the system's otherwise.
    void ApplySchemeColours();

private:
    void OnCharHook(wxKeyEvent& event);
    void OnDestroyWindow(wxWindowDestroyEvent& event);
    bool TranslateAccelerator(const PageKeyEvent& event);
    bool CarryOut(const PageKeyRoute& route, const PageKeyEvent& event);

    int m_templateId;
    CPresetControlsDialog* m_strip = nullptr;  // a child window; its window goes with the page's
    bool m_deferStrip = false;
    std::unique_ptr<std::vector<wxAcceleratorEntry>> m_accel;
    class KeyUpFilter;
    std::unique_ptr<KeyUpFilter> m_keyUps;
};

// The toolkit's key code as the pages' virtual-key code (0 when it has none).
int VirtualKeyOf(const wxKeyEvent& event);
// Whether the focus is a text field (a text control, a combo box or its own edit): it takes + and -
// and letters as text, and keeps its accelerators from the page.
bool FocusIsTextField();
