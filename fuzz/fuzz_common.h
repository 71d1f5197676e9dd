// What the fuzz targets share: a private scratch directory to work in, file writing and reading,
// and a check that stops the run with a message.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/machine.h"

namespace fuzz {

// The readers open their files by name in the current directory, so every input is run in a
// private scratch directory of this process (removed at exit); between inputs the fuzzer is
// back in the directory it was started in, where its corpus and artifact paths point.
struct Directori {
  std::filesystem::path inici, privat;
};

inline Directori& directori() {
  static Directori d;
  return d;
}

// Creates the scratch directory. A crash inside an input is reported while the scratch
// directory is current: unless told otherwise, libFuzzer is told to write its artifacts to
// the starting directory.
inline void preparar(const char* prefix, int* argc, char*** argv) {
  namespace fs = std::filesystem;
  Directori& d = directori();
  d.inici = fs::current_path();
  std::string nom = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(nom.data())) std::abort();  // a folder of this run's own, whoever ran before
  d.privat = nom;
  std::atexit([] {
    std::error_code e;
    fs::remove_all(directori().privat, e);
  });
  bool te_prefix = false;
  for (int i = 1; i < *argc; ++i) te_prefix |= std::string((*argv)[i]).rfind("-artifact_prefix=", 0) == 0;
  if (te_prefix) return;
  static std::vector<std::string> textos;
  static std::vector<char*> args;
  textos.assign(*argv, *argv + *argc);
  textos.push_back("-artifact_prefix=" + (d.inici / "").string());
  for (auto& t : textos) args.push_back(t.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(textos.size());
  *argv = args.data();
}

// In the scratch directory for the life of the object.
struct Dins {
  Dins() { std::filesystem::current_path(directori().privat); }
  ~Dins() { std::filesystem::current_path(directori().inici); }
  Dins(const Dins&) = delete;
  Dins& operator=(const Dins&) = delete;
};

inline void escriure(const char* nom, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(nom, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

inline std::string llegir(const char* nom) {
  std::ifstream f(nom, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Runs one input in the scratch directory. The input's file is there and usable, so nothing may
// end the program: its fatal error screen is a finding too.
template <typename Entrada>
int provar(Entrada entrada, const std::uint8_t* data, std::size_t size) {
  Dins dins;
  try {
    entrada(data, size);
  } catch (const machine::ProgramExit& e) {
    std::fprintf(stderr, "the program ended with status %d\n", e.status);
    std::abort();
  }
  return 0;
}

// A broken rule is a finding: say which, then abort so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace fuzz
