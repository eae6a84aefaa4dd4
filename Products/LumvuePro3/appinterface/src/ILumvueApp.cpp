#include "AppInterface/ILumvueApp.h"

namespace {
ILumvueApp* g_app = nullptr;
}

ILumvueApp* GetLumvueApp() { return g_app; }
void SetLumvueApp(ILumvueApp* app) { g_app = app; }
