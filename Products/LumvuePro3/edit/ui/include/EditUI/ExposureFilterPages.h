// The exposure group's pages, registered with the page factory by class name so that the group
// dialog finds them: "CCurvesDlg" and "CExposureLevelsDlg". The program calls it once at start.
#pragma once

void RegisterExposureFilterPages();
// The exposure group's brightness and automatic pages: "CExposureBrightnessDlg" and
// "CExposureAutoDlg". The program calls it once at start, beside the one above.
void RegisterExposureBrightnessAutoPages();
