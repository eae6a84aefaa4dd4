// The noise group's pages, registered with the page factory by class name so that the group
// dialog finds them: "CNoiseRemoveDlg" and "CNoiseAddDlg". The program calls it once at start.
#pragma once

void RegisterNoiseSharpnessPages();
