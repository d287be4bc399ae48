#pragma once

namespace pf {

// The system's short warning sound. Without a handler (tests, the headless backend) it is only
// counted.
void messageBeep(unsigned type);

using BeepHandler = void (*)(unsigned type);
void setBeepHandler(BeepHandler handler);
int beepCount();

}  // namespace pf
