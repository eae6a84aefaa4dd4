/* Every plug-in kind's records and entry points. */
#ifndef PLUGINABI_PLUGINABI_H
#define PLUGINABI_PLUGINABI_H

#include "PlugInABI/PlugInCommon.h"
#include "PlugInABI/DecoderPlugIn.h"
#include "PlugInABI/EncoderPlugIn.h"
#include "PlugInABI/CommandPlugIn.h"
#include "PlugInABI/PanePlugIn.h"
#include "PlugInABI/CameraPlugIn.h"
#if defined(__has_include)
#if __has_include("PlugInABI/ArchivePlugIn.h")
#include "PlugInABI/ArchivePlugIn.h"
#endif
#endif

#endif
