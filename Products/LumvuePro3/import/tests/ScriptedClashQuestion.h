// The clash dialog as a script: its answer, whether it is accepted, and how often it was asked.
#pragma once

#include "Import/AcquireNaming.h"

struct ScriptedQuestion : IAcquireClashQuestion {
    bool Ask(int& choice) override {
        ++asked;
        if (!accept) return false;
        choice = answer;
        return true;
    }
    bool accept = true;
    int answer = kClashKeepBoth;
    int asked = 0;
};
