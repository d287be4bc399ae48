#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// Whole-file reads and writes over game paths (see Path.h).

// Reads the whole file into `out`. False when it cannot be opened or read, or when it holds more
// than `limit` bytes (then `out` holds the first limit + 1 bytes, enough to tell "too long").
bool readFile(std::string_view gamePath, std::string& out, size_t limit = 64u << 20);

// Replaces the file with `bytes` so that no reader ever sees a partial file: the bytes go to a
// temporary file beside it, reach the disk, and only then take the old file's name. On any failure
// the old file (or its absence) stays as it was and the result is false. The folder must exist.
bool writeFileAtomic(std::string_view gamePath, std::string_view bytes);

}  // namespace pf
