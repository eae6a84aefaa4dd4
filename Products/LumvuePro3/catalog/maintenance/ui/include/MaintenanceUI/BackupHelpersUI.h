// The backup and restore pages' pieces that need windows (the rest: Maintenance/BackupHelpers.h).
#pragma once

#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/font.h>

#include "Foundation/TestEvents.h"

class CWizard97Page;
class wxBoxSizer;
class wxChoice;
class wxFlexGridSizer;
class wxString;
class wxWindow;
struct BackupUnitTexts;

// The wizards' title: the system's message font, bold, "Verdana Bold" where installed, 12 points.
wxFont MakeTitleFont();

// The step icons of the progress pages, 6056 running, 6057 done, 6058 failed (another id: none),
// as the toolkit's art; and `SetStepIcon` puts one on the static bitmap `control` of `window`.
wxBitmap StepIconBitmap(int icon);
void SetStepIcon(wxWindow* window, int icon, int control);

// Lets the page live while its work runs on the user-interface thread: what waits of painting,
// timers and input is handled; events that workers post wait for the work's end, so that none
// of them runs inside it.
void PumpDialogMessages(wxWindow* window);

// FormatBackupDateTime with the user's month names (wxDateTime in the program's locale).
void InstallBackupDateFormatter();

// The wizards' pages: a details grid of "caption: value" rows (a long path keeps its ends), a
// choice under its caption, a text of the page set and laid out again for its new width, and the
// database, contents and file scope of a unit (the scope and its caption hidden with the catalog
// alone).
wxFlexGridSizer* MakeDetailsGrid();
void AddDetailsRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& caption, int valueId, int captionId = -1);
wxChoice* CaptionedChoice(wxWindow* parent, wxBoxSizer* column, const wxString& caption, int id);
void SetPageText(wxWindow* page, int id, const std::wstring& text);
void ShowUnitTexts(wxWindow* page, const BackupUnitTexts& texts, int database, int contents, int scope, int scopeLabel);

// Tells the test event log `name` once the page shows in its place: its template id, where the
// sheet's Next, Back and Help are and what `describe` adds.
void TellWizardPage(CWizard97Page& page, const char* name, std::function<void(test_events::Event&)> describe);
// The middle of `window` in the sheet's coordinates, as "<key>x" and "<key>y".
void AddWizardPlace(test_events::Event& event, const std::string& key, const wxWindow& sheet, wxWindow* window);
