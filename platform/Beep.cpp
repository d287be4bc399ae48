/*
 * Counts every warning beep and passes its type on to the handler, when one is set.
 */
#include "platform/Beep.h"

namespace pf {
namespace {
BeepHandler gHandler = nullptr;
int gCount = 0;
}  // namespace

void messageBeep(unsigned type) {
  ++gCount;
  if (gHandler) gHandler(type);
}

void setBeepHandler(BeepHandler handler) { gHandler = handler; }
int beepCount() { return gCount; }

}  // namespace pf
