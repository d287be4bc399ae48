#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace pf {

// The game forms Windows-style GBK paths with backslashes. The program folder reaches it as the
// prefix "P:\" (the real folder may not be expressible in GBK); toHost turns any such path into a
// real one, matching each component without regard to ASCII case.

// "P:\" — the folder of the executable, with its trailing backslash, as the game sees it.
const std::string& programFolder();

// The real folder behind "P:\": the executable's folder unless set (tests set their own).
std::filesystem::path programDir();
void setProgramDir(const std::filesystem::path& dir);

// A game path (GBK, '\' or '/') to a real path. "P:\..." is under programDir(); a path starting
// with '/' is taken as a real absolute path; anything else is relative to the working folder.
// Components that exist under another case are found; missing ones keep their spelling.
std::filesystem::path toHost(std::string_view gamePath);

// A game path as the player finds it, for messages: a file of the program folder is named from
// there ("Graphic/Table.bmp"), without the prefix that stands for the folder; any other as it is;
// folders are parted by '/'.
std::string shownPath(std::string_view gamePath);

// The C runtime's fopen over a game path. Text-mode writes ("w", "a", "a+" without 'b') turn
// "\n" into "\r\n", as the game's text files have always been written.
std::FILE* openFile(std::string_view gamePath, const char* mode);

bool fileExists(std::string_view gamePath);
bool directoryExists(std::string_view gamePath);
bool createDirectory(std::string_view gamePath);
bool deleteFile(std::string_view gamePath);

}  // namespace pf
