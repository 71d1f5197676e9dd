// The HTTP side of quilm-class: cpp-httplib's server, its routes as thin handlers over api.h,
// auth.h and teacher.h.
#pragma once

#include <memory>
#include <string>

#include "class/auth.h"
#include "class/store.h"

namespace httplib {
class Server;
}

namespace quilm_class {

struct Config {
  std::string data;  // the data folder (themes/, password)
  std::string site;  // the page's build; "" or missing: the API alone
  Store* store = nullptr;
  Auth* auth = nullptr;
};

inline constexpr std::size_t kGameBodyMax = 4096;  // bytes of a posted game
// Bytes of any request body: an upload and its form's framing.
inline constexpr std::size_t kBodyMax = (16u << 20) + (64u << 10);

// The routes on a new server.
std::unique_ptr<httplib::Server> make_server(const Config& c);

}  // namespace quilm_class
