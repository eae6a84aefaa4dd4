// libzip, loaded when the first archive is opened or made (see LazyZip.cpp).
#pragma once

namespace amzip {

// Loads libzip once; false when it or one of the functions the plug-in calls is missing.
bool LibzipReady();

}  // namespace amzip
