#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Opens a web page in the default browser through the installed opener. Only http:// and https://
// addresses are handed on: anything else could start a program. Without an opener (tests, the
// headless backend) the address is only recorded. True when the address was handed on or recorded.
bool openUrl(std::string_view url);

using UrlOpener = bool (*)(const std::string& url);
void setUrlOpener(UrlOpener opener);  // nullptr: record only

const std::vector<std::string>& recordedUrls();
void clearRecordedUrls();

}  // namespace pf
