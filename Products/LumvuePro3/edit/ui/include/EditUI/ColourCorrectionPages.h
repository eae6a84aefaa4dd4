// The colour group's automatic colour and colour cast pages, registered with the page factory by
// class name so that the group dialog finds them: "CColorAutoDlg" and "CColorCastDlg". The
// program calls it once at start.
#pragma once

void RegisterColourCorrectionPages();
