// The colour group's automatic colour, colour cast, HSL, RGB and channel mixer pages, registered
// with the page factory by class name so that the group dialog finds them: "CColorAutoDlg",
// "CColorCastDlg", "CColorHSLDlg", "CColorRGBDlg" and "CChannelMixerDlg". The program calls it
// once at start.
#pragma once

void RegisterColourCorrectionPages();
