#pragma once
#include <string>
#include <string_view>

namespace pf {

// The game's texts are GBK bytes; the outside world (window title, file names, typed text) is UTF-8.
// Invalid or cut sequences never fail: they come out as U+FFFD (to UTF-8) or '?' (to GBK).
std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);

// A byte that starts a double-byte GBK character.
inline bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The longest start of the text, at most maxBytes long, that ends on a whole character: a cut
// never leaves the lead byte of a double-byte character at the end, where it would join whatever
// is drawn or written after it.
std::string gbkCut(std::string_view gbk, size_t maxBytes);

}  // namespace pf
