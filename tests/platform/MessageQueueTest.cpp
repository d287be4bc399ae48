/*
 * Drives the message queue through the headless backend, whose fake clock lets tests step time
 * with advance() or runFor() instead of waiting. The fixture routes every message of one window
 * into a log, stamped with the clock's ticks at dispatch, and tests compare that log, or what
 * peek() hands back, against the expected order. A global hook lets a test act inside the window
 * procedure, for example by sleeping or posting quit. A last test checks the memory presenter's
 * frame keeping, trimming and PNG output.
 */
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"

namespace {

using namespace pf;

// Records what the window procedure receives.
std::vector<Msg>* g_log = nullptr;
std::function<void(const Msg&)> g_onMessage;

// Each received message is copied and stamped with the clock at dispatch time, which the time
// checks rely on; it then goes on to defWindowProc, so default handling such as validating a paint
// still happens.
LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  Msg m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  m.time = pf::clock().ticks();
  if (g_log) g_log->push_back(m);
  if (g_onMessage) g_onMessage(m);
  return defWindowProc(hwnd, msg, w, l);
}

class QueueTest : public ::testing::Test {
 protected:
  // backend is declared before win, so it is built before the window and outlives it; the log
  // pointer is set here and cleared in the destructor, together with the hook, so no later test
  // writes into a dead fixture.
  QueueTest() : win("test", recordingProc) {
    g_log = &log;
    backend.setWindow(&win);
  }
  ~QueueTest() override {
    g_log = nullptr;
    g_onMessage = nullptr;
  }
  MessageQueue& q() { return messageQueue(); }
  std::vector<UINT> ids() const {
    std::vector<UINT> v;
    for (const auto& m : log) v.push_back(m.message);
    return v;
  }
  int countOf(UINT msg, WPARAM w) const {
    int n = 0;
    for (const auto& m : log) n += m.message == msg && m.wParam == w;
    return n;
  }

  headless::Backend backend;
  Window win;
  std::vector<Msg> log;
};

// The timer is armed first and is due after 50 ms, yet it comes last: posted messages in their
// order, then quit, input, paint and timers.
TEST_F(QueueTest, RetrievalOrderIsPostedQuitInputPaintTimers) {
  q().setTimer(&win, 7, 10);
  backend.clock().advance(50);
  q().invalidate(&win);
  q().pushMouse(&win, WM_LBUTTONDOWN, 5, 5);
  q().postQuit(3);
  q().post(&win, WM_USER + 1);
  q().post(&win, WM_USER + 2);

  std::vector<UINT> got;
  Msg m;
  while (q().peek(m, true)) {
    got.push_back(m.message);
    if (m.message == WM_QUIT) {
      EXPECT_EQ(m.wParam, 3u);
    }
    // Paint keeps coming until validated, so the loop validates it; the size guard ends the loop
    // if a message repeats endlessly.
    if (m.message == WM_PAINT) q().validate(&win);
    if (got.size() > 10) break;
  }
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, PaintStaysUntilValidated) {
  q().invalidate(&win);
  Msg m;
  ASSERT_TRUE(q().peek(m, true));
  EXPECT_EQ(m.message, WM_PAINT);
  ASSERT_TRUE(q().peek(m, true));
  EXPECT_EQ(m.message, WM_PAINT);
  q().dispatch(m);  // the default handling validates
  EXPECT_FALSE(q().peek(m, true));
}

TEST_F(QueueTest, ShowingOrRestylingTheWindowAsksForAPaint) {
  win.setStyle(WindowStyle::Borderless);  // hidden: nothing to paint
  EXPECT_FALSE(q().isInvalid(&win));
  win.show(true);
  EXPECT_TRUE(q().isInvalid(&win));
  backend.runFor(1);
  EXPECT_FALSE(q().isInvalid(&win));
  win.setStyle(WindowStyle::Captioned);
  EXPECT_TRUE(q().isInvalid(&win));
}

// At 1050 the expiries at 100, 200, …, 1000 have passed, yet one WM_TIMER comes; the next is still
// due at 1100, so 1100 - 1050 = 50.
TEST_F(QueueTest, LateTimerFiresOnceAndKeepsItsPhase) {
  q().setTimer(&win, 1, 100);
  backend.clock().advance(1050);  // ten expiries while nobody looked
  Msg m;
  ASSERT_TRUE(q().peek(m, true));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_FALSE(q().peek(m, true));
  EXPECT_EQ(q().msUntilNextTimer(), 50u);
  backend.clock().advance(50);
  EXPECT_TRUE(q().peek(m, true));
}

// 0, 1 and 9 become 10, while 10 and 11 stay; a 1 ms timer over 1000 ms thus fires 1000 / 10 = 100
// times.
TEST_F(QueueTest, IntervalsBelowTenMillisecondsCountAsTen) {
  for (uint32_t ms : {0u, 1u, 9u, 10u, 11u}) {
    q().setTimer(&win, 104, ms);
    EXPECT_EQ(q().timerInterval(&win, 104), std::max(ms, 10u)) << ms;
  }
  q().setTimer(&win, 104, 1);
  backend.runFor(1000);
  EXPECT_EQ(countOf(WM_TIMER, 104), 100);
}

// The tick is due once 100 ms have passed but is never taken; the second kill finds no timer and
// returns false.
TEST_F(QueueTest, KillTimerDropsTheTickNotYetTaken) {
  q().setTimer(&win, 5, 100);
  backend.clock().advance(100);
  EXPECT_TRUE(q().killTimer(&win, 5));
  EXPECT_FALSE(q().killTimer(&win, 5));
  Msg m;
  EXPECT_FALSE(q().peek(m, true));
}

// Re-arming at 90 moves the deadline to 190, so at 180 nothing is due and at 190 the tick comes.
TEST_F(QueueTest, SettingATimerAgainRestartsItsCountdown) {
  q().setTimer(&win, 2, 100);
  backend.clock().advance(90);
  q().setTimer(&win, 2, 100);
  backend.clock().advance(90);
  Msg m;
  EXPECT_FALSE(q().peek(m, true));
  backend.clock().advance(10);
  EXPECT_TRUE(q().peek(m, true));
}

// Timers 20 and 21 are both due at 20 and keep their arming order; 30 is due later and comes last.
TEST_F(QueueTest, DueTimersComeEarliestFirstThenByArming) {
  q().setTimer(&win, 30, 30);
  q().setTimer(&win, 20, 20);
  q().setTimer(&win, 21, 20);
  backend.clock().advance(30);
  std::vector<WPARAM> order;
  Msg m;
  while (q().peek(m, true)) order.push_back(m.wParam);
  EXPECT_EQ(order, (std::vector<WPARAM>{20, 21, 30}));
}

// 1,1 is replaced by 2,2; the button press ends that run; 3,3 is replaced by 799,599, and the two
// out-of-area moves replace nothing.
TEST_F(QueueTest, ConsecutiveMouseMovesMergeIntoTheLast) {
  q().pushMouse(&win, WM_MOUSEMOVE, 1, 1);
  q().pushMouse(&win, WM_MOUSEMOVE, 2, 2);
  q().pushMouse(&win, WM_LBUTTONDOWN, 2, 2);
  q().pushMouse(&win, WM_MOUSEMOVE, 3, 3);
  q().pushMouse(&win, WM_MOUSEMOVE, 799, 599);
  q().pushMouse(&win, WM_MOUSEMOVE, 800, 10);  // outside the client area: never arrives
  q().pushMouse(&win, WM_MOUSEMOVE, -1, 10);
  std::vector<std::tuple<UINT, int, int>> got;
  Msg m;
  while (q().peek(m, true)) got.emplace_back(m.message, pointX(m.lParam), pointY(m.lParam));
  EXPECT_EQ(got, (std::vector<std::tuple<UINT, int, int>>{
                     {WM_MOUSEMOVE, 2, 2}, {WM_LBUTTONDOWN, 2, 2}, {WM_MOUSEMOVE, 799, 599}}));
}

// nested counts messages reaching the procedure while the sleep runs; it stays 0, so sleepMs moves
// the clock without dispatching.
TEST_F(QueueTest, SleepInsideAHandlerDelaysTicksWithoutDispatching) {
  q().setTimer(&win, 1, 100);
  bool inside = false;
  int nested = 0;
  g_onMessage = [&](const Msg& m) {
    if (inside) ++nested;
    if (m.message == WM_TIMER && countOf(WM_TIMER, 1) == 1) {
      inside = true;
      sleepMs(1000);
      inside = false;
    }
  };
  backend.runFor(1050);
  EXPECT_EQ(nested, 0);
  // The first tick at 100 sleeps to 1100; the loop's deadline (1050) has passed by then, one late
  // tick is pending and comes once.
  EXPECT_EQ(countOf(WM_TIMER, 1), 1);
  backend.runFor(1);
  EXPECT_EQ(countOf(WM_TIMER, 1), 2);
  EXPECT_EQ(log.back().time, 1100u);
}

// Translation puts each WM_CHAR right after its key message: RETURN gives 13, the flagged 'J'
// gives 10, the plain 'J' and F2 give none, and each of the two bytes from chars() becomes one
// WM_CHAR.
TEST_F(QueueTest, TranslateAddsControlCharactersAheadOfFurtherInput) {
  backend.keyDown(VK_RETURN);
  backend.keyDown('J', 0, true);
  backend.keyDown('J');
  backend.keyDown(VK_F2);
  backend.chars("\xC4\xE3");
  backend.runFor(10);
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const auto& m : log) got.emplace_back(m.message, m.wParam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_RETURN},
                                                        {WM_CHAR, 13},
                                                        {WM_KEYDOWN, 'J'},
                                                        {WM_CHAR, 10},
                                                        {WM_KEYDOWN, 'J'},
                                                        {WM_KEYDOWN, VK_F2},
                                                        {WM_CHAR, 0xC4},
                                                        {WM_CHAR, 0xE3}}));
}

// Ticks at 10, 20 and 30 come before the close at 35; the destroy handler posts quit, which ends
// the loop, and the window's timer is gone afterwards.
TEST_F(QueueTest, CloseDestroysTheWindowAndQuitEndsTheLoop) {
  g_onMessage = [](const Msg& m) {
    if (m.message == WM_DESTROY) postQuitMessage(0);
  };
  q().setTimer(&win, 9, 10);
  backend.close(35);
  backend.runFor(1000);
  EXPECT_TRUE(backend.quitTaken());
  EXPECT_EQ(backend.exitCode(), 0);
  EXPECT_TRUE(win.destroyed());
  EXPECT_EQ(ids().back(), WM_DESTROY);
  EXPECT_EQ(countOf(WM_TIMER, 9), 3);
  EXPECT_FALSE(q().hasTimer(&win, 9));
}

// 600000 / 100 = 6000 and 600000 / 120000 = 5; the clock stops at the run's deadline, not past it.
TEST_F(QueueTest, FakeClockRunsMinutesOfTimersAtOnce) {
  q().setTimer(&win, 108, 100);
  q().setTimer(&win, 106, 120000);
  backend.runFor(10 * 60 * 1000);
  EXPECT_EQ(countOf(WM_TIMER, 108), 6000);
  EXPECT_EQ(countOf(WM_TIMER, 106), 5);
  EXPECT_EQ(backend.now(), 600000u);
}

// Ticks at 100 and 200, the click's press and release at 250, then ticks at 300 and 400.
TEST_F(QueueTest, ScriptedInputArrivesAtItsTimeBetweenTicks) {
  q().setTimer(&win, 1, 100);
  backend.click(10, 20, 250);
  backend.runFor(400);
  std::vector<UINT> got = ids();
  std::vector<UINT> want{WM_TIMER, WM_TIMER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_TIMER, WM_TIMER};
  EXPECT_EQ(got, want);
  EXPECT_EQ(log[2].time, 250u);
}

// With nothing pending and no timer, get() returns false and the backend marks itself stalled
// instead of blocking.
TEST_F(QueueTest, WaitWithNothingToComeEndsInsteadOfHanging) {
  Msg m;
  EXPECT_FALSE(q().get(m));
  EXPECT_TRUE(backend.stalled());
}

// The backend's clock starts at 500, so frames are stamped 500 and, after 20 ms, 520.
TEST(PresenterTest, MemoryPresenterCountsAndKeepsFrames) {
  headless::Backend backend(500);
  backend.frames().setKeepPixels(true);
  std::vector<uint16_t> frame(810 * 600, 0x1234);
  frame[810 * 599 + 799] = 0xF800;
  present(frame.data(), 810);
  backend.clock().advance(20);
  frame[0] = 0x07E0;
  present(frame.data(), 810);
  auto& p = backend.frames();
  ASSERT_EQ(p.count(), 2u);
  EXPECT_EQ(p.frames()[0].ticks, 500u);
  EXPECT_EQ(p.frames()[1].ticks, 520u);
  EXPECT_NE(headless::MemoryPresenter::hash(p.frames()[0]), headless::MemoryPresenter::hash(p.frames()[1]));
  // The source rows are 810 wide, but the kept frame is indexed 800 per row, so the pitch padding
  // is dropped: index 810*599+799 becomes 800*599+799.
  EXPECT_EQ(p.last()->pixels[800 * 599 + 799], 0xF800);
  EXPECT_EQ(p.last()->pixels[0], 0x07E0);

  // A kept frame can be looked at.
  std::string path = ::testing::TempDir() + "frame.png";
  ASSERT_TRUE(headless::writePng(p.last()->pixels, path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  std::remove(path.c_str());
  // The first eight bytes must be the standard PNG file signature.
  EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_FALSE(headless::writePng(p.last()->pixels, "/nonexistent-dir/x.png"));

  // Past the limit the oldest frame goes; without keeping, frames are only counted.
  p.setLimit(2);
  p.setKeepPixels(false);
  backend.clock().advance(5);
  // A third frame with a limit of 2: count() reaches 3, the frame from 500 goes, and the new one
  // at 525 holds no pixels.
  present(frame.data(), 810);
  ASSERT_EQ(p.frames().size(), 2u);
  EXPECT_EQ(p.count(), 3u);
  EXPECT_EQ(p.frames()[0].ticks, 520u);
  EXPECT_EQ(p.last()->ticks, 525u);
  EXPECT_TRUE(p.last()->pixels.empty());
}

}  // namespace
