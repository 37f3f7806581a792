/*
 * Runs fs::wildcardMatch over a table of pattern, name and expected result, then checks that
 * patterns with many "*" give correct answers on a long name. Each row is checked on its own, so
 * one failing row does not hide the rest.
 */
#include "platform/fs/Wildcard.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the pattern, the file name it is tried on, and whether they must match.
struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// The rows are grouped by feature. A "?" or "*" next to a "." may also match nothing, so "a?.txt"
// matches "a.txt" and "x.*" matches "x".
const MatchCase kCases[] = {
    // Letter case of A to Z is ignored, other bytes compare exactly.
    {"Demo*.txt", "Demo1033.txt", true},
    {"Demo*.txt", "demo1033.TXT", true},
    {"VC*.LNG", "vc0409.lng", true},
    {"Demo.txt", "DEMO.TXT", true},
    {"\xC3\xA4*", "\xC3\x84", false},  // ä and Ä: only ASCII letters fold
    {"Demo.txt", "Demo_txt", false},   // "." is not "any character"
    // "*"
    {"Demo*.txt", "Demo.txt", true},
    {"Demo*.txt", "DemoBackup.txt", true},
    {"Demo*.txt", "Demo.old.txt", true},
    {"Demo*.txt", "Demo1033.txt.bak", false},
    {"Demo*.txt", "Demo1033txt", false},
    {"Demo*.txt", "XDemo1.txt", false},
    {"*", "anything.at.all", true},
    {"*1033*", "Demo1033.txt", true},
    {"a*b*c", "aXbYbZc", true},
    {"a*b*c", "aXbYcZ", false},
    // "?"
    {"?", "a", true},
    {"?", "ab", false},
    {"Demo????.txt", "Demo1033.txt", true},
    {"Demo????.txt", "Demo7.txt", true},  // "?" matches nothing before "."
    {"Demo????.txt", "Demo10330.txt", false},
    {"a?.txt", "a.txt", true},
    {"a?.txt", "abc.txt", false},
    {"??", "a", true},
    {"a?c", "a.c", false},  // "?" never takes a "."
    // dots
    {"*.*", "noextension", true},
    {"*.*", "a.b.c", true},
    {"*.", "noextension", true},
    {"*.", "name.txt", false},
    {"x.*", "x", true},
    {"x.*", "x.lng", true},
    {"x.*", "xy", false},
    {"*.lng", ".lng", true},
    // empty
    {"", "", true},
    {"", "a", false},
    {"*", "", true},
    {"?", "", true},
    {"a", "", false},
};

// EXPECT_EQ keeps the loop going after a mismatch. The message names the pattern and the name, so
// the failing row can be found.
TEST(WildcardTest, MatchesLikeAWindowsDirectorySearch) {
  for (const MatchCase& c : kCases)
    EXPECT_EQ(fs::wildcardMatch(c.pattern, c.name), c.matches) << "pattern '" << c.pattern << "' name '" << c.name << "'";
}

// The name is 2000 letters "a" and never contains "b", so the second pattern must fail. The test
// checks only the results, not how long they take.
TEST(WildcardTest, ManyStarsOnALongNameStayCorrect) {
  std::string name(2000, 'a');
  EXPECT_TRUE(fs::wildcardMatch("*a*a*a*a*a*a*a*a*", name));
  EXPECT_FALSE(fs::wildcardMatch("*a*a*a*a*a*a*a*a*b", name));
}

}  // namespace
