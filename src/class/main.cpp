// quilm-class: serves the page to a class's devices and keeps their themes, hall of fame and results.
#include <arpa/inet.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <qrencode.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "class/server.h"

namespace {

// Reads the command line, then either stores the teacher's password or runs the server. Both need
// the data folder, so it is made first. For the server, the database is opened, the site is found,
// the port is bound, and only then is the address printed, because with --port 0 the real port is
// known only after binding. The last call blocks until the server stops. The exit status is 2 for
// a wrong command line and 1 for a failure while starting or setting the password.
const char* kUsage =
    "usage: quilm-class [--data DIR] [--port N] [--lan] [--db URL] [--site DIR]\n"
    "       quilm-class [--data DIR] password\n";

std::string default_data() {
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. Without HOME the data go under the
  // current folder.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/quilm-class";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/quilm-class";
}

// The site next to a build tree's program (build/quilm-class: build-web/site), else the installed one.
std::string default_site(const char* argv0) {
  std::error_code ec;
  // The link in /proc names the running program whatever the current folder or argv[0]. Going up
  // twice from /src/build/quilm-class gives /src, and so /src/build-web/site.
  const auto self = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    const auto tree = self.parent_path().parent_path() / "build-web" / "site";
    if (std::filesystem::exists(tree / "index.html", ec)) return tree.string();
  }
  (void)argv0;
  return QUILM_CLASS_SITE;
}

// The first IPv4 address of an interface that is up and not the loopback.
std::string lan_address() {
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return "";
  std::string found;
  for (ifaddrs* a = all; a && found.empty(); a = a->ifa_next) {
    // An interface without an address has a null ifa_addr, so that is tested before the family is
    // read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    // In host order the top byte is the first number of the address, so this skips the whole
    // 127.x.x.x block.
    if (ntohl(in->sin_addr.s_addr) >> 24 == 127) continue;
    char buf[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) found = buf;
  }
  freeifaddrs(all);
  return found;
}

// The address as a QR code in the terminal, two modules a character cell with half blocks.
void print_qr(const std::string& url) {
  // Version 0 lets the library choose a size that fits, and the last argument keeps upper and
  // lower case apart. On failure no code is printed and the server still starts.
  QRcode* qr = QRcode_encodeString(url.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (!qr) return;
  const int w = qr->width, quiet = 2;
  // Anything outside the symbol counts as light, so the border and the row past the end need no
  // case of their own. The low bit of a data byte is the module's colour.
  auto dark = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < w && (qr->data[y * w + x] & 1); };
  // Each text line covers rows y and y + 1. A symbol 25 modules wide has 29 rows with its border,
  // hence 15 lines, the last one with a light row below.
  for (int y = -quiet; y < w + quiet; y += 2) {
    std::string line;
    for (int x = -quiet; x < w + quiet; ++x) {
      const bool top = dark(x, y), bottom = dark(x, y + 1);
      // Light modules drawn, dark ones left blank: reads right on a dark terminal.
      line += !top && !bottom ? "\u2588" : !top ? "\u2580" : !bottom ? "\u2584" : " ";
    }
    std::cout << line << "\n";
  }
  QRcode_free(qr);
}

// Debian's cpp-httplib is built with a listen backlog of 5: a class's devices connecting at once
// would see their connections dropped and retried seconds later. Listening again on the server's
// socket (found by its port) gives it a longer queue.
void widen_backlog(int port) {
  // Descriptors 0 to 2 are the standard streams. A number that is closed, or is no socket, makes
  // getsockopt fail and is passed over.
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t len = sizeof listening;
    sockaddr_in addr{};
    socklen_t alen = sizeof addr;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0 || addr.sin_family != AF_INET)
      continue;
    // On Linux, calling listen again on a listening socket only changes the length of its queue;
    // the kernel may cap it lower than 512.
    if (ntohs(addr.sin_port) == port) listen(fd, 512);
  }
}

int set_password_command(const std::string& data) {
  std::string pw;
  // Input from a pipe or a file gets no prompt, and there are no terminal settings to change.
  const bool tty = isatty(0);
  termios old{};
  if (tty) {
    std::cerr << "New password for the teacher's page: ";
    tcgetattr(0, &old);
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(0, TCSANOW, &quiet);
  }
  std::getline(std::cin, pw);
  if (tty) {
    // The echo must come back before any return below, or the shell would stay silent after the
    // program ends. The Enter typed was not echoed either, hence the line break.
    tcsetattr(0, TCSANOW, &old);
    std::cerr << "\n";
  }
  // The lower limit also catches an empty line and input that ended at once.
  if (pw.size() < 8 || pw.size() > 1024) {
    std::cerr << "quilm-class: the password must be 8 to 1024 characters\n";
    return 1;
  }
  if (!quilm_class::set_password(data + "/password", pw)) {
    std::cerr << "quilm-class: cannot write " << data << "/password\n";
    return 1;
  }
  std::cerr << "quilm-class: the password is set\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = default_data(), db, site, command;
  int port = 8470;
  bool lan = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option. With none left the program ends here.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--data")
      data = value();
    else if (a == "--db")
      db = value();
    else if (a == "--site")
      site = value();
    else if (a == "--port")
      port = std::atoi(value().c_str());
    else if (a == "--lan")
      lan = true;
    else if (a == "--help" || a == "-h")
      return std::cout << kUsage, 0;
    else if (a == "password" && command.empty())
      command = a;
    else
      return std::cerr << kUsage, 2;
  }
  if (port < 0 || port > 65535) return std::cerr << "quilm-class: no such port\n", 2;
  if (sodium_init() < 0) return std::cerr << "quilm-class: libsodium cannot start\n", 1;
  // Must come before the folders and the database are made, as it acts only on what is created
  // afterwards.
  umask(077);  // the data are the class's: for the teacher's account alone
  std::error_code ec;
  for (const char* sub : {"/themes/ca", "/themes/es"}) std::filesystem::create_directories(data + sub, ec);
  if (ec) return std::cerr << "quilm-class: cannot make " << data << ": " << ec.message() << "\n", 1;
  if (command == "password") return set_password_command(data);

  std::unique_ptr<quilm_class::Store> store;
  try {
    // rfind with position 0 looks at the start alone, so this tests for a prefix.
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
      store = quilm_class::open_postgres(db);
    else if (db.empty())
      store = quilm_class::open_sqlite(data + "/class.sqlite");
    else
      return std::cerr << "quilm-class: --db takes a postgresql:// address\n", 2;
  } catch (const std::exception& e) {
    return std::cerr << "quilm-class: the database: " << e.what() << "\n", 1;
  }
  quilm_class::Auth auth(data + "/password");
  if (site.empty()) site = default_site(argv[0]);
  if (!std::filesystem::exists(site + "/index.html", ec))
    std::cerr << "quilm-class: no page in " << site
              << " (build it with scripts/web.sh): serving the API alone\n";
  // The config holds plain pointers to the store and the password keeper. Both are declared before
  // the server and so are destroyed after it.
  quilm_class::Config config{data, site, store.get(), &auth};
  auto server = quilm_class::make_server(config);
  const std::string host = lan ? "0.0.0.0" : "127.0.0.1";
  // Either way the result is the real port, or a value not above 0 on failure, so one test covers
  // both.
  const int bound =
      port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return std::cerr << "quilm-class: cannot listen on port " << port << "\n", 1;
  // Only a listening socket can be found by its port, so this comes after the binding, and before
  // devices are served.
  widen_backlog(bound);
  const std::string address = lan ? lan_address() : "127.0.0.1";
  const std::string url =
      "http://" + (address.empty() ? std::string("127.0.0.1") : address) + ":" + std::to_string(bound) + "/";
  std::cout << "quilm-class: " << url << "\n";
  if (lan) {
    std::cout << "Pupils open " << url << " (or scan the code); the teacher's page is " << url << "teacher\n";
    print_qr(url);
  }
  // The next call does not return while the server runs; without the flush, output sent to a file
  // or pipe could stay in the buffer.
  std::cout << std::flush;
  return server->listen_after_bind() ? 0 : 1;
}
