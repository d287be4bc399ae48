/*
 * Gives each test a fresh temporary folder as the program folder, restoring the previous one and
 * deleting the folder when the object is destroyed.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Path.h"

// A fresh folder for one test, made the program folder while the test runs.
class TempProgramDir {
 public:
  TempProgramDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mjtest-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place.
    path_ = mkdtemp(tmpl.data());
    old_ = pf::programDir();
    pf::setProgramDir(path_);
  }
  ~TempProgramDir() {
    // The old program folder is restored before the folder is removed.
    pf::setProgramDir(old_);
    std::error_code ec;
    // Removal errors are ignored.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string& name, const std::string& bytes) const {
    // Creates missing parent folders first, so nested names work.
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_, old_;
};
