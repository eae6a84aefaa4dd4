// The editor's own one-click effects, registered by class name for the effect pages.
#pragma once

void RegisterEditorEffects();
