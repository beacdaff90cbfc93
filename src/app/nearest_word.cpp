#include "app/nearest_word.h"

#include <algorithm>

namespace app {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The optimal string alignment distance: Levenshtein's, with the swap of two neighbouring
// letters as one edit, as a typist makes it ("pirv").
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string NearestWord(std::string_view typed, const std::vector<std::string>& known) {
  // Far longer than any word known: no typing error of one, and not worth the table.
  if (typed.size() > 64) return "";
  const size_t nearEnough = typed.size() <= 4 ? 1 : 2;
  std::string nearest;
  size_t best = nearEnough + 1;
  bool tied = false;  // two words as near: no telling which was meant ("l.text")
  for (const std::string& word : known) {
    size_t distance = EditDistance(typed, word);
    if (distance == 0 && word == typed) return "";
    if (distance == best) tied = true;
    if (distance < best) {
      best = distance;
      nearest = word;
      tied = false;
    }
  }
  return tied ? "" : nearest;
}

}  // namespace app
