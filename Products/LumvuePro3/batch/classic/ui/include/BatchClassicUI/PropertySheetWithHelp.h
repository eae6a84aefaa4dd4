// The wizard sheet moved to the shared controls; batch wizards written against this path still build.
#pragma once

#include "ControlsUI/PropertySheetWithHelp.h"
