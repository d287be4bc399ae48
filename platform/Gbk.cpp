#include "platform/Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "platform/Font.h"

namespace pf {
namespace {

std::string convert(std::string_view in, const char* to, const char* from, std::string_view bad) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[256];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: skip one byte of the bad sequence and go on.
      out.append(bad);
      ++src;
      --srcLeft;
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) { return convert(gbk, "UTF-8", "CP936", "\xEF\xBF\xBD"); }
std::string utf8ToGbk(std::string_view utf8) { return convert(utf8, "CP936", "UTF-8", "?"); }

std::string gbkCut(std::string_view gbk, size_t maxBytes) {
  // Characters are split as the text is drawn; a lead byte with nothing after it in the cut is
  // half a character (or a stray byte), and goes.
  const int n = static_cast<int>(std::min(gbk.size(), maxBytes));
  int end = 0;
  while (end < n) {
    uint16_t code;
    const int len = gbkChar(gbk.data(), n, end, code);
    if (len == 1 && end + 1 == n && isGbkLead(static_cast<unsigned char>(gbk[end]))) break;
    end += len;
  }
  return std::string(gbk.substr(0, static_cast<size_t>(end)));
}

}  // namespace pf
