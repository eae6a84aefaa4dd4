// Registers the local-contrast group's pages with the filter page factory.
#pragma once

void RegisterLocalContrastPages();
