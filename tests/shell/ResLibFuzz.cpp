// libFuzzer target: any bytes as a resource library must be refused or read without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CursorFile.h"
#include "platform/ResLib.h"

static size_t g_found;  // keeps the lookups from being optimised away

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto a = pf::ResArchive::parse(bytes)) {
    for (const char* name : {"IDB_BUTTON", "idb_button_queding", "IDB_BACK_S"})
      if (const std::string_view* d = a->find(name)) g_found += d->size();
  }
  pf::CursorImage c;
  pf::readCursor(bytes, c);
  return 0;
}
