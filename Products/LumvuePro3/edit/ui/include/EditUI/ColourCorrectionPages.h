// The colour group's automatic colour, colour cast, HSL and RGB pages, registered with the page
// factory by class name so that the group dialog finds them: "CColorAutoDlg", "CColorCastDlg",
// "CColorHSLDlg" and "CColorRGBDlg". The program calls it once at start.
#pragma once

void RegisterColourCorrectionPages();
