// Shows the ticks since StartTickTimer in a message box ("Elapsed Time").
#pragma once

void ShowElapsedTime();
