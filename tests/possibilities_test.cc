/*
 * Checks that equal sets of context ids share one SetId, so that comparing two ids is enough to
 * compare the sets, and that a join gives the same id as listing the union directly.
 */
#include "graph/possibilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaltor {
namespace {

// A set is one number whatever the order and repeats of its members; another set another.
TEST(Possibilities, EqualSetsAreOneNumber) {
  Possibilities possibilities;
  const SetId sorted = possibilities.set({1, 2, 5});
  EXPECT_EQ(possibilities.set({5, 1, 2, 1}), sorted);
  EXPECT_EQ(possibilities.set({2, 5, 1}), sorted);
  // Read after the unsorted and repeated lists went in, so those must have left the stored members
  // as they were.
  const std::vector<ContextId> members(possibilities.members(sorted).begin(),
                                       possibilities.members(sorted).end());
  EXPECT_EQ(members, (std::vector<ContextId>{1, 2, 5}));
  EXPECT_NE(possibilities.set({1, 2, 6}), sorted);
  EXPECT_NE(possibilities.set({1, 2}), sorted);
  EXPECT_EQ(possibilities.set({}), Possibilities::kNone);
}

TEST(Possibilities, AJoinIsTheSetOfBoth) {
  Possibilities possibilities;
  const SetId a = possibilities.set({1, 4});
  const SetId b = possibilities.set({2, 4, 7});
  // The shared 4 counts once: {1, 4} and {2, 4, 7} give {1, 2, 4, 7}.
  const SetId both = possibilities.join(a, b);
  EXPECT_EQ(both, possibilities.set({7, 4, 2, 1}));
  EXPECT_EQ(possibilities.join(b, a), both);
  // The empty set adds nothing on either side, so the other operand's own id comes back.
  EXPECT_EQ(possibilities.join(a, Possibilities::kNone), a);
  EXPECT_EQ(possibilities.join(Possibilities::kNone, b), b);
}

}  // namespace
}  // namespace kaltor
