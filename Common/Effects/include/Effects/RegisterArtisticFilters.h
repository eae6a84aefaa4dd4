// Registers the artistic and distortion effects of this library with the image library's filter
// registry (by type id for the band workers and by class name for the result caches). Call at
// start-up.
#pragma once

void RegisterArtisticFilters();
