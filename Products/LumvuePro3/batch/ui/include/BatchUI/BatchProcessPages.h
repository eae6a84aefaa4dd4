// The base of the wizard's pages after the main page: each shows its header above its controls.
#pragma once

#include <wx/wizard.h>

#include "Win/WinTypes.h"


class CBatchProcessPage : public wxWizardPageSimple {
public:
    CBatchProcessPage(wxWizard* wizard, const char* name, UINT title, UINT subtitle, int templateId);
    int GetTemplateId() const { return m_templateId; }

private:
    int m_templateId;
};

