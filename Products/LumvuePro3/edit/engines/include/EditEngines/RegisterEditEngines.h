// Registers the edit engines with the image library's filter registry, so that pages and controls
// that create them by class name ("CBorder") find them. The program calls it once at start-up.
#pragma once

void RegisterEditEngines();
