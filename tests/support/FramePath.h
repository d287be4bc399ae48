#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// Where a test writes a picture for a person to look at: under the build folder, so two builds
// never overwrite each other's, or under MJ_FRAME_DIR when the environment names one.
inline std::string FramePath(const std::string& file) {
  const char* env = std::getenv("MJ_FRAME_DIR");
  std::filesystem::path path = std::filesystem::path(env && *env ? env : MJ_TEST_FRAMES) / file;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return path.string();
}
