// The colour group's automatic colour, colour cast, HSL, RGB, channel mixer, advanced HSL and
// colour temperature pages, registered with the page factory by class name so that the group
// dialog finds them: "CColorAutoDlg", "CColorCastDlg", "CColorHSLDlg", "CColorRGBDlg",
// "CChannelMixerDlg", "CAdvancedHSLDlg" and "CColorTemperatureDlg". The program calls it once at start.
#pragma once

void RegisterColourCorrectionPages();
