#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Files that must never play, each made by the test in a folder of its own.
struct BadFile {
  const char *name;
  void (*make)(const std::filesystem::path &path);
};

const std::vector<BadFile> &BadFiles();

void PrintTo(const BadFile &bad, std::ostream *out);

// Names a test row after the file it makes: "absurd_size" for absurd_size.wav.
std::string BadFileRowName(const testing::TestParamInfo<BadFile> &row);
