// Loading pictures through the image object, against libpng reading the same files straight into
// memory: 800x600 pictures made here, and the PNG files of the built program folder. Target: the
// image object within 1.1 times the plain read on the game's own files.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CxImage/CxImage.h"

namespace {

constexpr int kW = 800, kH = 600;

// Pictures like the game's: smooth shading, some texture, clear and soft edges in the RGBA ones.
void writePng(const std::string& path, bool palette, uint32_t seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, kW, kH, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal(256);
  std::vector<png_byte> trns(256, 255);
  if (palette) {
    for (int i = 0; i < 256; ++i)
      pal[i] = png_color{png_byte(i), png_byte((i * 3) & 255), png_byte(255 - i)};
    trns[0] = 0;
    png_set_PLTE(png, info, pal.data(), 256);
    png_set_tRNS(png, info, trns.data(), 1, nullptr);
  }
  png_write_info(png, info);
  std::vector<png_byte> row(kW * 4);
  uint32_t state = seed;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      state = state * 22695477 + 1;
      const int noise = (state >> 16) & 7;
      if (palette) {
        row[x] = png_byte(x < 20 || y < 20 ? 0 : ((x / 4 + y / 6) & 255) ^ noise);
      } else {
        png_byte* p = &row[4 * x];
        p[0] = png_byte(x * 255 / kW + noise);
        p[1] = png_byte(y * 255 / kH);
        p[2] = png_byte((x + y) / 6 + noise);
        p[3] = png_byte(x < 30 ? 0 : x < 60 ? (x - 30) * 8 : 255);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

struct Files {
  std::filesystem::path dir;
  std::vector<std::string> paths;
  Files() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cximage-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    for (int i = 0; i < 8; ++i) {
      std::string p = (dir / ("pic" + std::to_string(i) + ".png")).string();
      writePng(p, i % 2 == 1, 12345u + i);
      paths.push_back(p);
    }
  }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const Files& files() {
  static Files f;
  return f;
}

// Every PNG picture of the built program folder.
const std::vector<std::string>& gameFiles() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(MJ_PROGRAM_DIR "/Graphic", ec)) {
      std::string ext = e.path().extension().string();
      if (ext == ".png" || ext == ".PNG") v.push_back(e.path().string());
    }
    std::sort(v.begin(), v.end());
    return v;
  }();
  return paths;
}

// Each reader goes through every file once; false (with the reason) on a failure.
bool loadAllWithCxImage(const std::vector<std::string>& paths, std::string* error) {
  for (const std::string& p : paths) {
    CxImage img;
    if (!img.Load(p.c_str(), CXIMAGE_FORMAT_PNG)) return *error = img.GetLastError(), false;
    benchmark::DoNotOptimize(img.GetBits());
  }
  return true;
}

// libpng on its own: the file read into rows of memory as stored, nothing else.
bool readAllWithLibpng(const std::vector<std::string>& paths, std::string* error) {
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  for (const std::string& p : paths) {
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return *error = "cannot open " + p, false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      std::fclose(f);
      return *error = "libpng failed on " + p, false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    pixels.resize(rowBytes * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
  }
  return true;
}

using Reader = bool (*)(const std::vector<std::string>&, std::string*);

void run(benchmark::State& state, Reader read, const std::vector<std::string>& paths) {
  if (paths.empty()) state.SkipWithError("no PNG files: build the program folder first");
  std::string error;
  for (auto _ : state)
    if (!read(paths, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}

void BM_CxImageLoad(benchmark::State& state) { run(state, loadAllWithCxImage, files().paths); }
void BM_PlainLibpngRead(benchmark::State& state) { run(state, readAllWithLibpng, files().paths); }
void BM_CxImageLoadGameFiles(benchmark::State& state) { run(state, loadAllWithCxImage, gameFiles()); }
void BM_PlainLibpngReadGameFiles(benchmark::State& state) { run(state, readAllWithLibpng, gameFiles()); }

double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The two readers in turn on the game's files, each round timed on the process's CPU clock, so
// that the load of the machine falls on both alike: the ratio is the figure to read.
void BM_GameFilesRatio(benchmark::State& state) {
  const auto& paths = gameFiles();
  if (paths.empty()) state.SkipWithError("no PNG files: build the program folder first");
  std::string error;
  double cx = 0, plain = 0;
  for (auto _ : state) {
    double t0 = cpuSeconds();
    bool ok = loadAllWithCxImage(paths, &error);
    double t1 = cpuSeconds();
    ok = ok && readAllWithLibpng(paths, &error);
    double t2 = cpuSeconds();
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
    cx += t1 - t0, plain += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cximage ms"] = cx / n * 1e3;
  state.counters["libpng ms"] = plain / n * 1e3;
  state.counters["ratio"] = plain > 0 ? cx / plain : 0;
}

BENCHMARK(BM_CxImageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibpngRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CxImageLoadGameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibpngReadGameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFilesRatio)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
