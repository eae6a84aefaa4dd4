// A style sheet of one widget's own, replaced as a whole on each call.
#pragma once

#include <string>

// `widget` is a GtkWidget*, `provider` the widget's slot for its provider (null at first); an
// empty style removes it. False when the style does not parse.
bool SetWidgetCss(void* widget, void** provider, const std::string& css);
// Drops the provider of a widget that is going away.
void ReleaseWidgetCss(void** provider);
