// The wizard's pages after the main page, as far as the run has them: each shows its header; the
// output options come with their own work. The progress and finish pages have their own files.
#pragma once

#include <wx/wizard.h>

#include "Win/WinTypes.h"

class CBatchContext;
class CDirRefTable;
class IBrowser;

class CBatchProcessPage : public wxWizardPageSimple {
public:
    CBatchProcessPage(wxWizard* wizard, const char* name, UINT title, UINT subtitle, int templateId);
    int GetTemplateId() const { return m_templateId; }

private:
    int m_templateId;
};

class CBatchProcessOption : public CBatchProcessPage {
public:
    CBatchProcessOption(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);
};

