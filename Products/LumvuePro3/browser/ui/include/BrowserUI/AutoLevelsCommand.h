// Tools › Auto Exposure: the one selected picture's file rewritten in place with automatic levels
// (it asks first, as no copy is kept), then shown again from the new file.
#pragma once

class IBrowserCommandHost;
class CBoundCommandGroup;

inline constexpr int kAutoExposureCommand = 2163;

void BindAutoLevelsCommand(IBrowserCommandHost& host, CBoundCommandGroup& commands);
