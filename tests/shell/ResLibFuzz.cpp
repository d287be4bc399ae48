// libFuzzer target: any bytes as a resource library must be refused or read without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CursorFile.h"
#include "platform/ResLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto a = pf::ResArchive::parse(bytes)) {
    volatile size_t sink = 0;
    for (const char* name : {"IDB_BUTTON", "idb_button_queding", "IDB_BACK_S"})
      if (const std::string_view* d = a->find(name)) sink += d->size();
  }
  pf::CursorImage c;
  pf::readCursor(bytes, c);
  return 0;
}
