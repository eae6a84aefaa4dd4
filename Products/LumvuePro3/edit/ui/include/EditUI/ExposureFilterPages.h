// The exposure group's pages, registered with the page factory by class name so that the group
// dialog finds them: "CCurvesDlg" and "CExposureLevelsDlg". The program calls it once at start.
#pragma once

void RegisterExposureFilterPages();
