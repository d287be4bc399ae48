// The game as the player runs it: the real program in a window under an X server, against a plain
// SDL2 program that opens the same window with the same renderer request and presents one frame.
// Runs alternate between the two. Per program: CPU while idle on the title menu and at the table
// (the human to choose a void suit, nobody acting), wall and CPU time from the start to the first
// frame shown, and the peak resident memory. The game is driven by clicks (xdotool) and closed as
// a window manager would close it.
//
// The X server: MJ_BENCH_XVFB=":N" starts Xvfb on that display for the run; otherwise DISPLAY.
// MJ_BENCH_RUNS (3) runs of each program, MJ_BENCH_SECONDS (8) seconds per idle measurement,
// MJ_BENCH_START_RUNS (15) runs of each for start-up alone. The sound device is the environment's
// (SDL_AUDIODRIVER=dummy gives the game a mixer to keep running).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void sleepFor(double s) {
  timespec t{static_cast<time_t>(s), static_cast<long>((s - static_cast<double>(static_cast<time_t>(s))) * 1e9)};
  nanosleep(&t, nullptr);
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& e : extraEnv) {
    const std::string key = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& x) { return x.rfind(key, 0) == 0; });
    env.push_back(e);
  }
  std::vector<char*> a, en;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const std::string& s : env) en.push_back(const_cast<char*>(s.c_str()));
  en.push_back(nullptr);
  // The programs' own messages (no sound device, and so on) stay out of the bench's output.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, a[0], &quiet, nullptr, a.data(), en.data());
  posix_spawn_file_actions_destroy(&quiet);
  return r == 0 ? pid : -1;
}

bool waitExit(pid_t pid, double seconds) {
  for (double end = now() + seconds; now() < end; sleepFor(0.02)) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
  }
  return false;
}

// CPU time of every thread of a process, in seconds.
double processCpu(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(t.path() / "schedstat");
    double ns = 0;
    if (in >> ns) total += ns / 1e9;
  }
  return total;
}

double peakRssMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The top-level window of a process (its _NET_WM_PID), 0 when none is mapped yet.
Window windowOf(Display* d, pid_t pid) {
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
      found = children[i];
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// What a window manager does when the close box is pressed.
void askToClose(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

void click(const std::string& display, Window w, int x, int y) {
  pid_t p = spawn({"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y),
                   "click", "1"},
                  {"DISPLAY=" + display});
  if (p > 0) waitExit(p, 5);
}

struct Figures {
  bool ok = false;
  double firstWall = 0, firstCpu = 0;  // seconds from the start to the first frame
  double menuIdle = 0, tableIdle = 0;  // share of one core
  double peakMb = 0;
};

struct Session {
  std::string display;
  Display* x = nullptr;
  int seconds = 8;
};

double idleShare(pid_t pid, int seconds) {
  const double c0 = processCpu(pid), t0 = now();
  sleepFor(seconds);
  return (processCpu(pid) - c0) / (now() - t0);
}

// One run of a program in a fresh program folder (the game's SET.ini asks for a window); with
// startOnly it is closed once its first frame is shown.
Figures runOnce(const Session& s, bool game, bool startOnly = false) {
  Figures f;
  char tmpl[] = "/tmp/mj-process-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return f;
  const fs::path dir = tmpl;
  fs::path exe;
  std::error_code ec;
  if (game) {
    const fs::path from = fs::path(MJ_GAME_PROGRAM).parent_path();
    for (const char* name : {"Graphic", "Wave", "ViVev.dll", "Cursor.cur"})
      if (fs::exists(from / name)) fs::create_symlink(from / name, dir / name, ec);
    exe = dir / "mahjong";
    fs::copy_file(MJ_GAME_PROGRAM, exe, ec);
    std::ofstream(dir / "SET.ini") << "[Window]\r\nFullScreen=0\r\n";
  } else {
    exe = MJ_PLAIN_WINDOW;
  }
  fs::create_directory(dir / "xdg", ec);
  fs::permissions(dir / "xdg", fs::perms::owner_all, ec);
  const fs::path log = dir / "first-frame.txt";
  const double start = now();
  pid_t pid = spawn({exe.string()}, {"DISPLAY=" + s.display, "XDG_RUNTIME_DIR=" + (dir / "xdg").string(),
                                     "MJ_FIRST_FRAME_LOG=" + log.string()});
  if (pid <= 0) return f;
  bool shown = false;
  for (double end = start + 20; now() < end && !shown; sleepFor(0.002)) shown = fs::exists(log) && fs::file_size(log, ec) > 0;
  if (shown) {
    sleepFor(0.05);
    std::ifstream in(log);
    double wall = 0, cpu = 0;
    in >> wall >> cpu;
    f.firstWall = wall - start;
    f.firstCpu = cpu;
    if (startOnly) {
      Window w = 0;
      for (double end = now() + 5; now() < end && !w; sleepFor(0.02)) w = windowOf(s.x, pid);
      if (w) askToClose(s.x, w);
      f.ok = w != 0;
    }
  }
  if (shown && !startOnly) {
    // The logo fades in for about two seconds; then the menu's animation runs for ever. Its
    // figure is read when first shown, some five seconds in: idle is measured after that.
    sleepFor(6.0);
    f.menuIdle = idleShare(pid, s.seconds);
    Window w = windowOf(s.x, pid);
    if (game && w) {
      // Play, a new game in the first slot, the name dialog's OK: the hand is dealt and waits for
      // the human's void suit.
      click(s.display, w, 650, 400);
      sleepFor(1.0);
      click(s.display, w, 500, 246);
      sleepFor(1.0);
      click(s.display, w, 700, 445);
      sleepFor(7.0);
    } else {
      sleepFor(9.0);
    }
    f.tableIdle = idleShare(pid, s.seconds);
    f.peakMb = peakRssMb(pid);
    if (w) askToClose(s.x, w);
    f.ok = w != 0;
  }
  if (!waitExit(pid, 10)) {
    kill(pid, SIGTERM);
    if (!waitExit(pid, 5)) {
      kill(pid, SIGKILL);
      waitExit(pid, 5);
    }
  }
  fs::remove_all(dir, ec);
  return f;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_GameAgainstPlainWindow(benchmark::State& state) {
  Session s;
  s.seconds = envInt("MJ_BENCH_SECONDS", 8);
  pid_t xvfb = -1;
  if (const char* own = std::getenv("MJ_BENCH_XVFB"); own && *own) {
    s.display = own;
    xvfb = spawn({"Xvfb", s.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, {});
    for (double end = now() + 10; now() < end && !s.x; sleepFor(0.1)) s.x = XOpenDisplay(s.display.c_str());
  } else if (const char* d = std::getenv("DISPLAY"); d && *d) {
    s.display = d;
    s.x = XOpenDisplay(d);
  }
  if (!s.x) {
    state.SkipWithError("no X server: set DISPLAY or MJ_BENCH_XVFB");
    if (xvfb > 0) kill(xvfb, SIGTERM), waitExit(xvfb, 5);
    return;
  }
  const int runs = std::max(1, envInt("MJ_BENCH_RUNS", 3));
  // Start-up alone is quick to measure and noisy on a shared machine: more runs of it.
  const int startRuns = std::max(runs, envInt("MJ_BENCH_START_RUNS", 15));
  std::vector<Figures> games, plains, gameStarts, plainStarts;
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i) {
      games.push_back(runOnce(s, true));
      plains.push_back(runOnce(s, false));
    }
    for (int i = 0; i < startRuns; ++i) {
      gameStarts.push_back(runOnce(s, true, true));
      plainStarts.push_back(runOnce(s, false, true));
    }
  }
  XCloseDisplay(s.x);
  if (xvfb > 0) kill(xvfb, SIGTERM), waitExit(xvfb, 5);

  auto figure = [](const std::vector<Figures>& v, double Figures::*m) {
    std::vector<double> x;
    for (const Figures& f : v)
      if (f.ok) x.push_back(f.*m);
    return median(x);
  };
  const double gMenu = figure(games, &Figures::menuIdle), pMenu = figure(plains, &Figures::menuIdle);
  const double gTable = figure(games, &Figures::tableIdle), pTable = figure(plains, &Figures::tableIdle);
  const double gWall = figure(gameStarts, &Figures::firstWall), pWall = figure(plainStarts, &Figures::firstWall);
  const double gCpu = figure(gameStarts, &Figures::firstCpu), pCpu = figure(plainStarts, &Figures::firstCpu);
  const double gRss = figure(games, &Figures::peakMb), pRss = figure(plains, &Figures::peakMb);
  state.counters["menu_idle_pct"] = 100 * gMenu;
  state.counters["table_idle_pct"] = 100 * gTable;
  state.counters["plain_idle_pct"] = 100 * std::max(pMenu, pTable);
  state.counters["first_frame_wall_ratio"] = pWall > 0 ? gWall / pWall : 0;
  state.counters["first_frame_cpu_ratio"] = pCpu > 0 ? gCpu / pCpu : 0;
  state.counters["peak_rss_over_plain_MB"] = gRss - pRss;

  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(2);
  out << "\nmedians of " << runs << " alternating runs each, " << startRuns
      << " more for start-up (game / plain window / ratio):\n";
  auto row = [&](const char* what, double g, double p, const char* unit, double scale) {
    out << "  " << what << ": " << g * scale << unit << " / " << p * scale << unit;
    if (p > 0) out << " / " << g / p << "x";
    out << "\n";
  };
  row("idle on the title menu   ", gMenu, pMenu, " %", 100);
  row("idle at the table        ", gTable, pTable, " %", 100);
  row("start to first frame wall", gWall, pWall, " ms", 1000);
  row("start to first frame CPU ", gCpu, pCpu, " ms", 1000);
  row("peak resident memory     ", gRss, pRss, " MB", 1);
  out << "  peak memory over the plain window: " << gRss - pRss << " MB\n";
  int failed = 0;
  for (const Figures& f : games) failed += !f.ok;
  for (const Figures& f : plains) failed += !f.ok;
  for (const Figures& f : gameStarts) failed += !f.ok;
  for (const Figures& f : plainStarts) failed += !f.ok;
  if (failed) out << "  " << failed << " run(s) failed and are left out\n";
  std::fputs(out.str().c_str(), stdout);
}
BENCHMARK(BM_GameAgainstPlainWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
