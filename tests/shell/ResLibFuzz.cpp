// libFuzzer target: any bytes as a resource library must be refused or read without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CursorFile.h"
#include "platform/ResLib.h"

static size_t g_found;  // keeps the lookups from being optimised away

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The last four bytes made the checksum of the rest, so that mutations reach the entries.
  std::string library = bytes;
  if (library.size() >= 4) {
    library.resize(library.size() - 4);
    const uint32_t sum = pf::ResArchive::checksum(library);
    for (int i = 0; i < 4; ++i) library.push_back(static_cast<char>(sum >> (8 * i)));
  }
  if (auto a = pf::ResArchive::parse(library)) {
    for (const char* name : {"IDB_BUTTON", "idb_button_queding", "IDB_BACK_S"})
      if (const std::string_view* d = a->find(name)) g_found += d->size();
  }
  pf::CursorImage c;
  pf::readCursor(bytes, c);
  return 0;
}
