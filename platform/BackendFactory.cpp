// The one place that knows the backends by name: start-up asks for a kind and gets the seam.
#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/Presenter.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/headless/Headless.h"
#if MJ_HAVE_SDL_BACKEND
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlUrl.h"
#endif

namespace pf {
namespace {

// The presenter and the event source are let go only by whoever still holds them.
void uninstall(Presenter* presenterOf, EventSource* sourceOf) {
  if (messageQueue().eventSource() == sourceOf) messageQueue().setEventSource(nullptr);
  if (presenter() == presenterOf) setPresenter(nullptr);
}

#if MJ_HAVE_SDL_BACKEND
class SdlSystem final : public Backend {
 public:
  ~SdlSystem() override { uninstall(&sdl_, &sdl_); }
  void installDesktopServices() override {
    sdl::installMessageBoxes();
    sdl::installUrlOpener();
  }
  bool start(std::string* error) override { return sdl_.start(error); }
  void setCursor(const CursorImage& c) override { sdl_.setCursor(c); }
  bool attach(Window& w, std::string* error) override {
    if (!sdl_.attach(w, error)) return false;
    setPresenter(&sdl_);
    messageQueue().setEventSource(&sdl_);
    return true;
  }
  void detach(Window& w) override {
    uninstall(&sdl_, &sdl_);
    sdl_.windowDestroyed(w);
  }
  void setIcon(const uint8_t* bmp, size_t size) override { sdl_.setIcon(bmp, size); }
  void screenSize(int& w, int& h) const override { sdl_.screenSize(w, h); }
  bool setFullScreen(bool on) override { return sdl_.setFullScreen(on); }
  bool openAudio(std::string* error) override {
    audio_ = std::make_unique<sdl::SdlAudio>();
    return audio_->open(error);
  }

 private:
  sdl::SdlBackend sdl_;
  std::unique_ptr<sdl::SdlAudio> audio_;  // closes before video goes
};
#endif

// No screen: the headless backend installs its clock, presenter and event source as it is made;
// the window only tells it where scripted input goes.
class HeadlessSystem final : public Backend {
 public:
  bool start(std::string*) override { return true; }
  bool attach(Window& w, std::string*) override {
    setPresenter(&headless_.frames());
    messageQueue().setEventSource(&headless_);
    headless_.setWindow(&w);
    return true;
  }
  void detach(Window&) override {
    uninstall(&headless_.frames(), &headless_);
    headless_.setWindow(nullptr);
  }
  void screenSize(int& w, int& h) const override { headless_.screenSize(w, h); }
  bool setFullScreen(bool on) override { return headless_.setFullScreen(on); }
  bool openAudio(std::string*) override {
    if (!audio_) audio_ = std::make_unique<headless::AudioRecorder>();
    return true;
  }

 private:
  headless::Backend headless_;
  std::unique_ptr<headless::AudioRecorder> audio_;  // made after the clock it mixes on
};

}  // namespace

std::unique_ptr<Backend> createBackend(BackendKind kind) {
  switch (kind) {
    case BackendKind::Sdl:
#if MJ_HAVE_SDL_BACKEND
      return std::make_unique<SdlSystem>();
#else
      return nullptr;
#endif
    case BackendKind::Headless:
      return std::make_unique<HeadlessSystem>();
  }
  return nullptr;
}

}  // namespace pf
