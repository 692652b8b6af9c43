#pragma once

#include <string>

// Why Qt could not open a display, or empty when it can. Qt itself would abort the process.
std::string DisplayProblem();
