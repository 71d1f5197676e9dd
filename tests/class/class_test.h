// What the class's tests share: a private data folder with a theme in it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

struct ClassFolder {
  std::string dir;
  ClassFolder() {
    char t[] = "/tmp/quilm-class-test-XXXXXX";
    dir = mkdtemp(t);
    std::filesystem::create_directories(dir + "/themes/ca");
    std::filesystem::create_directories(dir + "/themes/es");
  }
  ~ClassFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void put(const std::string& rel, const std::string& bytes) const {
    std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
  }
};
