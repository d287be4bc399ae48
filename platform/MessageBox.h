#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Message boxes: modal, one OK button. Text and caption are the game's GBK bytes.
enum : unsigned {
  kMbOk = 0x00,
  kMbIconError = 0x10,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
constexpr int kIdOk = 1;

struct MessageBoxCall {
  std::string text, caption;  // GBK
  unsigned flags;
};

// Shows the box through the installed handler and returns its answer (kIdOk). Without a handler
// (tests, the headless backend) the box is only recorded.
int messageBox(std::string_view text, std::string_view caption, unsigned flags);

using MessageBoxHandler = int (*)(const MessageBoxCall& call);
void setMessageBoxHandler(MessageBoxHandler handler);  // nullptr: record only

const std::vector<MessageBoxCall>& recordedMessageBoxes();
void clearRecordedMessageBoxes();

}  // namespace pf
