// A style sheet for every widget of the default screen (pop-up menus are windows of their own,
// which no widget's sheet reaches), replaced as a whole on each call.
#pragma once

#include <string>

// False when there is no screen or the style does not parse.
bool SetScreenCss(const std::string& css);
