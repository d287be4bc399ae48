#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MjPlayer.h"
#include "core/Tiles.h"

// Hands written as text: ranks followed by their suit letter, w wan, t tiao, b tong, spaces
// ignored: "1112345678999w", "11w 22t 5b".
inline std::vector<tagMj> Tiles(const std::string& text) {
  std::vector<tagMj> out;
  std::string ranks;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ranks += c;
    } else if (c == 'w' || c == 't' || c == 'b') {
      int8_t suit = c == 'w' ? 0 : c == 't' ? 1 : 2;
      for (char r : ranks) out.push_back(tagMj{static_cast<int8_t>(r - '0'), suit});
      ranks.clear();
    } else if (c != ' ') {
      throw std::invalid_argument("bad hand text: " + text);
    }
  }
  if (!ranks.empty()) throw std::invalid_argument("ranks without a suit: " + text);
  return out;
}

inline tagMj Tile(const std::string& text) { return Tiles(text).at(0); }

inline std::vector<tagMj> Sorted(std::vector<tagMj> v) {
  SortMj(v.data(), static_cast<int>(v.size()));
  return v;
}

inline std::string Text(const tagMj* mj, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    s += static_cast<char>('0' + mj[i].rank);
    s += mj[i].suit == 0 ? 'w' : mj[i].suit == 1 ? 't' : mj[i].suit == 2 ? 'b' : '?';
  }
  return s;
}
inline std::string Text(const std::vector<tagMj>& v) { return Text(v.data(), static_cast<int>(v.size())); }

// Melds written as "5t:3 1w:4".
inline void SetMelds(CMjPlayer& p, const std::string& text) {
  p.nMeldCount = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      i++;
      continue;
    }
    p.meld[p.nMeldCount].mj = Tile(text.substr(i, 2));
    p.meld[p.nMeldCount].nCount = text.at(i + 3) - '0';
    p.nMeldCount++;
    i += 4;
  }
}

// The player's hand set from text, sorted by the record's own sort.
inline void SetHand(CMjPlayer& p, const std::string& text) {
  auto v = Tiles(text);
  p.nMjCount = static_cast<int>(v.size());
  for (size_t i = 0; i < v.size(); i++) p.mjHand[i] = v[i];
  p.SortMj();
}
