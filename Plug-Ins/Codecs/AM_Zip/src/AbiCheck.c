/* The archive interface is a C header: compiling it as C here keeps it so. */
#include "PlugInABI/ArchivePlugIn.h"
