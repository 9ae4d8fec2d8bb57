#pragma once

#include <cstddef>
#include <vector>

#include "graph/source_facts.h"

namespace kaltor {

// Keeps a unit's structure statements only where they can change what runs after them. A
// block (IF, DO CASE, a loop) that holds no DO, SET PROCEDURE or CLOSE, no RETURN, QUIT, LOOP
// or EXIT, and no such block, runs its statements with what came in and leaves it as it was:
// its own structure statements are let go of once it ends, and what it names stays. Most
// blocks of real code are such; in one case (a closer that does not fit the open block) the
// rest of the unit is kept as written.
class KeptStructure {
 public:
  // A new unit begins.
  void startUnit();
  // `reference` was just appended to `references`, the unit's statements so far.
  void added(std::vector<Reference>& references);

 private:
  struct Block {
    ReferenceKind opener;
    std::size_t at;         // where its opener stands in the unit's references
    bool matters = false;   // it holds something that can change what runs after it
    bool inBranch = false;  // a DO CASE past its first CASE
  };
  void matter();

  std::vector<Block> open_;
  bool keepAll_ = false;
};

}  // namespace kaltor
