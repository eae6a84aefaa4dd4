// The five effects that fill the result caches of the filter base, registered by class name.
#pragma once

void RegisterCacheEffects();
