#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pf {

// Whole-file reads and writes over game paths (see Path.h).

// Reads the whole file into `out`. False when it cannot be opened or read, or when it holds more
// than `limit` bytes (then `out` holds the first limit + 1 bytes, enough to tell "too long", and
// errno is EFBIG). On failure errno holds the reason.
bool readFile(std::string_view gamePath, std::string& out, size_t limit = 64u << 20);

// Replaces the file with `bytes` so that no reader ever sees a partial file: the bytes go to a
// temporary file beside it, reach the disk, and only then take the old file's name; the folder is
// synced after the rename, so that a success survives a power cut. A symbolic link stays: the file
// it leads to is replaced, in that file's folder. A file with no write bit at all is read-only and
// stays as it is, whoever runs the program (EACCES). On any failure before the rename the old file
// (or its absence) stays as it was and the result is false, with the reason in errno (EISDIR for a
// folder in the file's place). The folder must exist. `replaced`, when given, tells whether the
// file took the new bytes: true with a false result when only the folder's sync failed.
bool writeFileAtomic(std::string_view gamePath, std::string_view bytes, bool* replaced = nullptr);

// Removes what killed writers left in these folders: regular files named as writeFileAtomic
// names its temporary files (a name, ".tmp-", a process id, "-", a count) whose process is no
// longer running. Call it while the single-instance guard is held, so that no other copy of the
// program is writing there. Returns how many were removed; other names are never touched.
int removeStaleTemporaries(std::initializer_list<std::string_view> gameFolders);

// Tests: a process killed in the middle of a write. Once `killWriteAfter` more atomic writes have
// completed, every later one stops half-way through its temporary file and fails, leaving the
// temporary file and the target as a kill would leave them (-1: never). While `folderSyncError` is
// not 0, the sync of the folder after each rename fails with that error number.
struct FileFaults {
  int killWriteAfter = -1;
  int folderSyncError = 0;
};
FileFaults& fileFaults();

}  // namespace pf
