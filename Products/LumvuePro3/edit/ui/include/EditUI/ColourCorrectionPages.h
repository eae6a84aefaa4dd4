// The colour group's automatic colour, colour cast, HSL, RGB, channel mixer and advanced HSL
// pages, registered with the page factory by class name so that the group dialog finds them:
// "CColorAutoDlg", "CColorCastDlg", "CColorHSLDlg", "CColorRGBDlg", "CChannelMixerDlg" and
// "CAdvancedHSLDlg". The program calls it once at start.
#pragma once

void RegisterColourCorrectionPages();
