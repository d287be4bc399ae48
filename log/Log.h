#pragma once

// The error log: every write appends the caller's printf-formatted text, unchanged, to ErrLog.txt
// in the program folder. The file is opened and closed on each write, so nothing is lost when the
// process ends abruptly. Text that is not a format goes through "%s". A text the file cannot take
// goes to standard error instead.
class CLog {
 public:
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

extern CLog Log;
