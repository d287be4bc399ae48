#include "log/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Path.h"

CLog Log;

void CLog::Write(const char* format, ...) {
  std::string path = pf::programFolder() + "ErrLog.txt";
  std::FILE* f = pf::openFile(path, "a+");
  m_pFile = f;
  if (!f) return;  // a log that cannot be opened is silently skipped
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
}

void CLog::Trace(const char*, ...) {}
