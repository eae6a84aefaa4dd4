// The scanner wizard's first page (template 117): the TWAIN sources the source manager knows,
// sorted by name, with the one used last selected. Next opens the chosen source through the
// sheet's connection (again only when another one was chosen) and makes its controller, then
// moves to the mode page; a source that does not open says so and the page stays. With no
// source manager or no source the list is empty and Next stays off.
#pragma once

#include <memory>

#include <wx/imaglist.h>

#include "ControlsUI/PropertySheetWithHelp.h"

class CAcquireFLControllerTwain;
class CAcquireWizard;
class CTwainSession;
class IBrowser;
class wxListCtrl;
class wxListEvent;

class CAcquireSource : public CWizard97Page {
public:
    static constexpr int kListId = 3132, kCameraSettingsId = 3349;
    static constexpr unsigned kIcon = 2859, kColumnText = 677, kOpenFailedText = 679;
    static constexpr unsigned kHeaderTitle = 607, kHeaderSubtitle = 610;

    CAcquireSource(CAcquireWizard& sheet, IBrowser* frame, CTwainSession& session, int parameter);
    ~CAcquireSource() override;

    CAcquireFLControllerTwain* GetController() const { return m_controller.get(); }
    wxListCtrl* GetList() const { return m_list; }

    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnHelp() override;

private:
    void FillSourceList();
    // Posted, as the sheet's buttons are: after the list's own handling of the change.
    void UpdateWizardButtons();
    void OnItemActivated(wxListEvent& event);
    void OnCameraSettings();

    CAcquireWizard& m_wizard;
    IBrowser* m_frame;
    CTwainSession& m_session;
    const int m_parameter;
    std::unique_ptr<CAcquireFLControllerTwain> m_controller;
    int m_controllerSource = -1;
    wxImageList m_images;
    wxListCtrl* m_list = nullptr;
    bool m_noSources = true;
};
