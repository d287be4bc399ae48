/*
 * Gates web addresses by scheme, then hands them to the installed opener or, with none, appends
 * them to a record that tests can read and clear.
 */
#include "platform/Url.h"

namespace pf {
namespace {
UrlOpener gOpener = nullptr;
std::vector<std::string> gRecorded;

bool startsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool openUrl(std::string_view url) {
  if (!startsWith(url, "http://") && !startsWith(url, "https://")) return false;
  std::string u(url);
  if (!gOpener) {
    gRecorded.push_back(u);
    return true;
  }
  return gOpener(u);
}

void setUrlOpener(UrlOpener opener) { gOpener = opener; }
const std::vector<std::string>& recordedUrls() { return gRecorded; }
void clearRecordedUrls() { gRecorded.clear(); }

}  // namespace pf
