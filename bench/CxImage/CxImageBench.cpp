// Loading 800x600 pictures through the image object, against libpng reading the same files
// straight into memory. Target: the image object within 1.2 times the plain read.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

void BM_CxImageLoad(benchmark::State& state) {
  const auto& fs = files();
  for (auto _ : state) {
    for (const std::string& p : fs.paths) {
      CxImage img;
      if (!img.Load(p.c_str(), CXIMAGE_FORMAT_PNG)) state.SkipWithError(img.GetLastError());
      benchmark::DoNotOptimize(img.GetBits());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(fs.paths.size()));
}

// libpng on its own: the file read into rows of memory as stored, nothing else.
void BM_PlainLibpngRead(benchmark::State& state) {
  const auto& fs = files();
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  for (auto _ : state) {
    for (const std::string& p : fs.paths) {
      std::FILE* f = std::fopen(p.c_str(), "rb");
      png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
      png_infop info = png_create_info_struct(png);
      if (setjmp(png_jmpbuf(png))) {
        state.SkipWithError("libpng failed");
        break;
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
  }
  state.SetItemsProcessed(state.iterations() * int64_t(fs.paths.size()));
}

BENCHMARK(BM_CxImageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibpngRead)->Unit(benchmark::kMillisecond);

}  // namespace
