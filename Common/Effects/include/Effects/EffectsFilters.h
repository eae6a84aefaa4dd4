// Start-up registration of the effect library's filters with the image library's registry, so
// that the band runner and the result caches can build them by type id or class name.
#pragma once

void RegisterEffectsFilters();
