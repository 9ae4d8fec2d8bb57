#pragma once

#include <string>
#include <vector>

#include "app_model.h"

namespace kaltor::bench {

// A small generated application, made once: 120 programs whose scan reads about 8 MB.
const GeneratedApp& sampleApp();
// The program files of the sample application one after another, as one source text.
const std::string& samplePrograms();
// Every line of the sample programs, leading blanks removed, as the statement table sees them.
const std::vector<std::string>& sampleLines();

}  // namespace kaltor::bench
