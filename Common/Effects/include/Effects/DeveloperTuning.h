// Developer tuning values of the image routines. They are read only from the INI file that the
// environment variable LUMVUE_TUNING_INI names; without it (the default) every value is the
// caller's default, so no file in a shared folder can change another user's renders.
#pragma once

int DeveloperTuningInt(const wchar_t* section, const wchar_t* key, int defaultValue);
