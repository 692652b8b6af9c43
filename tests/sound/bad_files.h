#pragma once

#include <filesystem>
#include <vector>

// Files that must never play, each made by the test in a folder of its own.
struct BadFile {
  const char *name;
  void (*make)(const std::filesystem::path &path);
};

const std::vector<BadFile> &BadFiles();
