#pragma once

#include <map>
#include <string>

namespace kaltor::testing {

// The files of tests/tables/fixtures by their path under it ("CUSTEDIT.SCX",
// "broken/PASTEND.SCX"), as bytes.
const std::map<std::string, std::string>& tableFixtures();

}  // namespace kaltor::testing
