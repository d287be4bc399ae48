/*
 * Each box is recorded in a function-local list, then answered by the installed handler if any,
 * else with kIdOk.
 */
#include "platform/MessageBox.h"

namespace pf {
namespace {
MessageBoxHandler g_handler = nullptr;
std::vector<MessageBoxCall>& records() {
  static std::vector<MessageBoxCall> r;
  return r;
}
}  // namespace

int messageBox(std::string_view text, std::string_view caption, unsigned flags) {
  MessageBoxCall call{std::string(text), std::string(caption), flags};
  // Every call is recorded, handler or not, until clearRecordedMessageBoxes empties the list.
  records().push_back(call);
  return g_handler ? g_handler(call) : kIdOk;
}

void setMessageBoxHandler(MessageBoxHandler handler) { g_handler = handler; }
const std::vector<MessageBoxCall>& recordedMessageBoxes() { return records(); }
void clearRecordedMessageBoxes() { records().clear(); }

}  // namespace pf
