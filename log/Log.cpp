#include "log/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Gbk.h"
#include "platform/Path.h"

CLog Log;

void CLog::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  va_end(args);

  std::string path = pf::programFolder() + "ErrLog.txt";
  std::FILE* f = pf::openFile(path, "a+");
  bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) written = false;  // the bytes reach the file only now
  // A line the file cannot take (a full disk, a size limit, a folder that cannot be written) is
  // not lost without a word: it goes to standard error, in the terminal's UTF-8.
  if (!written) {
    const std::string shown = pf::gbkToUtf8(text);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
  }
}

void CLog::Trace(const char*, ...) {}
