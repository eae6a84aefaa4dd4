// The back ends behind CreateTrayIcon.
#pragma once

#include "TrayUI/TrayIcon.h"

namespace tray {

std::unique_ptr<TrayIcon> CreateStatusIcon(Handlers handlers);
std::unique_ptr<TrayIcon> CreateIndicator(Handlers handlers, const std::string& id, const std::string& iconFolder);
// A menu item's label as the panel shows it: the mnemonic marks of our texts ("&File") dropped.
std::string PlainMenuLabel(const std::wstring& text);

}  // namespace tray
