#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Path.h"

// A fresh folder for one test, removed with all it holds at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mjtest-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::error_code ec;
    std::filesystem::remove(path_ / name, ec);  // a linked picture is replaced, never written through
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 protected:
  std::filesystem::path path_;
};

// A fresh folder made the program folder while the test runs.
class TempProgramDir : public TempDir {
 public:
  TempProgramDir() {
    old_ = pf::programDir();
    pf::setProgramDir(path_);
#ifdef MJ_PROGRAM_DIR
    // The game's pictures and resource library as the built program folder holds them (the display
    // loads them all): folders of our own with a link per file, so a test's write replaces a link,
    // never a picture.
    std::error_code ec, made;
    std::filesystem::path from = std::filesystem::path(MJ_PROGRAM_DIR) / "Graphic";
    if (std::filesystem::is_directory(from, ec)) std::filesystem::create_directories(path_ / "Graphic", made);
    for (auto it = std::filesystem::recursive_directory_iterator(from, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::path to = path_ / "Graphic" / std::filesystem::relative(it->path(), from);
      if (it->is_directory())
        std::filesystem::create_directories(to, made);
      else
        std::filesystem::create_symlink(it->path(), to, made);
    }
    std::filesystem::path lib = std::filesystem::path(MJ_PROGRAM_DIR) / "ViVev.dll";
    if (std::filesystem::exists(lib, ec)) std::filesystem::create_symlink(lib, path_ / "ViVev.dll", made);
#endif
  }
  ~TempProgramDir() { pf::setProgramDir(old_); }

 private:
  std::filesystem::path old_;
};
