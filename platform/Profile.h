#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

// INI files ("profiles") as the game's settings use them. Files are game paths (Path.h); every
// call reads the file afresh and every write reaches the disk before it returns, so nothing is
// lost when the process dies (writes grouped in a Batch reach it together when the batch closes).
// Names and values are bytes (GBK passes through unchanged).
//
// Reading: a line whose first non-blank byte is '[' opens a section (its name runs to ']');
// a line with '=' in a section is a key. Section and key names match without regard to ASCII case;
// the first matching section and, within it, the first matching key win. Blanks around names and
// values are trimmed. A missing file reads as empty.
class Profile {
 public:
  // The value (quotes removed as for strings) as written: signed decimal, or hexadecimal after
  // "0x", read up to the first byte that is not a digit; a value that does not start with a number
  // gives 0. A missing key or an empty value gives `def`. Negative numbers come back negative.
  static int getInt(std::string_view file, std::string_view section, std::string_view key, int def);

  // The value with one pair of surrounding quotes removed, or `def` when the key is missing.
  static std::string getString(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view def);
  // The same into a caller's buffer of `size` bytes: at most size - 1 bytes and a zero; returns
  // the number of bytes copied.
  static size_t getString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view def, char* buf, size_t size);

  // Sets a key: an existing key's line is rewritten in place, a new key goes after the last line
  // of its section, a new section goes at the end, a missing file is created. New lines end in
  // CRLF; every other byte of the file stays. Bytes below 0x20 in the value become blanks, as a
  // value cannot span lines. False when the file cannot be written (the old one then stays); in a
  // batch, false only when it cannot be read, and a file that cannot be written when the batch
  // closes stays as it was.
  static bool writeString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value);

  // Creates a missing file holding `contents`; an existing one stays as it is. False when it
  // cannot be created.
  static bool create(std::string_view file, std::string_view contents);

  // Writes made while a batch is open go to a copy of each file in memory, which every read sees
  // as it would see the file; each changed file is then replaced once, as a whole, when the
  // outermost batch closes. A process that dies before that leaves the files as they were, so
  // settings written together are never found half old and half new. Batches nest; one thread.
  //
  // A file that takes nothing of a batch (it could not be read, or not be replaced) is told to
  // `report` when the outermost batch closes: once per file, with its game path and the reason.
  // So is a file that was replaced but whose folder could not be synced after it, with `replaced`
  // true: it holds the batch's writes, which a power cut may still undo.
  // The first report given to any of the open batches hears of the failures of them all.
  class Batch {
   public:
    using Report = void (*)(const std::string& file, const std::string& reason, bool replaced);
    explicit Batch(Report report = nullptr);
    ~Batch();  // the outermost one writes the files
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // The same rules over file contents in memory.
  static std::optional<std::string> find(std::string_view contents, std::string_view section,
                                         std::string_view key);
  static std::string update(std::string_view contents, std::string_view section, std::string_view key,
                            std::string_view value);
  static int parseInt(std::string_view value);
};

}  // namespace pf
