#include "platform/fs/Wildcard.h"

#include <cstddef>
#include <vector>

namespace fs {

namespace {

enum class Token : unsigned char { Literal, Star, StarToLastDot, OneOrDot, DotOrEnd };

struct Step {
  Token token;
  char literal;
};

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The pattern's characters, each read by what follows it (the way Windows turns
// a search pattern into its matching expression).
std::vector<Step> compile(std::string_view pattern) {
  std::vector<Step> steps;
  steps.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    bool atEnd = i + 1 == pattern.size();
    if (c == '?')
      steps.push_back({Token::OneOrDot, 0});
    else if (c == '*')
      steps.push_back({next == '.' ? Token::StarToLastDot : Token::Star, 0});
    else if (c == '.' && (atEnd || next == '*' || next == '?'))
      steps.push_back({Token::DotOrEnd, 0});
    else
      steps.push_back({Token::Literal, foldAscii(c)});
  }
  return steps;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*")
    return true;
  const std::vector<Step> steps = compile(pattern);
  const std::size_t n = name.size();
  const std::size_t lastDot = name.rfind('.');

  // Dynamic programme from the end: next[j] says whether the steps after the
  // current one match name[j..]; row[j] the same for the current step.
  std::vector<char> next(n + 1, 0);
  std::vector<char> row(n + 1, 0);
  next[n] = 1;  // no steps left matches only the empty rest
  for (std::size_t s = steps.size(); s-- > 0;) {
    const Step& step = steps[s];
    for (std::size_t j = n + 1; j-- > 0;) {
      bool atEnd = j == n;
      bool match = false;
      switch (step.token) {
        case Token::Literal:
          match = !atEnd && foldAscii(name[j]) == step.literal && next[j + 1];
          break;
        case Token::Star:
          match = next[j] || (!atEnd && row[j + 1]);
          break;
        case Token::StarToLastDot:
          match = next[j] || (!atEnd && j != lastDot && row[j + 1]);
          break;
        case Token::OneOrDot:
          if (atEnd || name[j] == '.')
            match = next[j];
          else
            match = next[j + 1];
          break;
        case Token::DotOrEnd:
          if (atEnd)
            match = next[j];
          else
            match = name[j] == '.' && next[j + 1];
          break;
      }
      row[j] = match ? 1 : 0;
    }
    next.swap(row);
  }
  return next[0] != 0;
}

}  // namespace fs
