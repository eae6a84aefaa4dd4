// Whether the toolkit draws its own widgets (dialogs, entries, lists, scroll bars) in the light or
// the dark form of the desktop's theme, so that they agree with the program's own colour scheme.
#pragma once

enum class ThemeVariant {
    kLight,
    kDark,
    kDesktop,  // as the desktop prefers: a variant named in GTK_THEME, else its colour-scheme setting
};

// Switches the running program's widgets at once; the theme itself (Adwaita, ...) stays the one
// the user chose. False when the toolkit has no settings (no display).
bool SetThemeVariant(ThemeVariant variant);

// The desktop's own preference as SetThemeVariant(kDesktop) reads it: true for dark.
bool DesktopPrefersDark();
