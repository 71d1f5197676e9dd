// The one machine of the process, its backend, the pace points and the program's run.
#include "platform/machine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/headless.h"

namespace machine {

namespace {
Machine g_machine;
std::unique_ptr<Backend> g_backend;
std::int64_t g_pixel_ns = 0;  // drawing cost not yet handed to the backend

// Ctrl+C in the terminal ends the program at once, with the status of every other end.
extern "C" void on_interrupt(int) { std::_Exit(1); }
}  // namespace

Machine& state() { return g_machine; }

Backend& backend() { return *g_backend; }

void install(std::unique_ptr<Backend> b) { g_backend = std::move(b); }

void spend_us(std::int64_t us) {
  if (us > 0) g_backend->pace(us);
}

void spend_pixels(std::int64_t pixels) {
  g_pixel_ns += pixels * cost::kPixelNs;
  if (g_pixel_ns >= 1000) {
    const std::int64_t us = g_pixel_ns / 1000;
    g_pixel_ns -= us * 1000;
    g_backend->pace(us);
  }
}

void empty_poll() { g_backend->empty_poll(); }

int run(int argc, char** argv, Entry entry, WindowFactory make_window) {
  std::signal(SIGINT, on_interrupt);
  if (argc > 0 && argv[0] && *argv[0]) {
    const std::string a = argv[0];
    state().program_name = a.substr(a.find_last_of('/') + 1);
  }
  int status = 0;
  try {
    const char* script = std::getenv("QUILM_SCRIPT");
    install(script && *script ? make_headless_from_environment() : make_window());
    entry(argc, argv);
  } catch (const ProgramExit& e) {
    status = e.status;
  } catch (const ScriptError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "quilm: %s\n", e.what());
    status = 2;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "quilm: %s\n", e.what());
    status = 2;
  }
  std::fflush(stdout);
  g_backend.reset();
  return status;
}

}  // namespace machine
