// The question of the file-type check (shell::AssociationCheck): which picture types the fast
// viewer is not the default program of, and whether to check them at every start. It is asked on
// the user-interface thread while the check's thread waits; a shut-down that begins meanwhile
// answers "cancel".
#pragma once

#include <string>

#include "Shell/Associations.h"

// The question for the program titled `programTitle`.
shell::AssociationQuestion AssociationQuestionFor(std::wstring programTitle);
