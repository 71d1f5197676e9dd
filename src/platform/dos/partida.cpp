// The finished game's report, as JSON in UTF-8 for the host's receiver.
#include "platform/dos/partida.h"

#include <string>

#include "platform/dos/cp850.h"

void (*dos_game_receiver)(const char* json) = nullptr;

namespace {

// A JSON string of a code page 850 text; `host_name`: a file name as the host gave it, kept when
// it is UTF-8 already.
std::string text(const char* cp, bool host_name = false) {
  std::string out = "\"";
  for (char c : host_name&& cp850::valid_utf8(cp) ? std::string(cp) : cp850::to_utf8(cp)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

void dos_game_finished(const PartidaAcabada& p) {
  if (dos_game_receiver == nullptr) return;
  const std::string json =
      "{\"name\":" + text(p.nom) + ",\"lang\":\"" + (p.catala ? "ca" : "es") +
      "\",\"theme\":" + text(p.tema, true) + ",\"answer\":" + text(p.resposta) +
      ",\"won\":" + (p.guanyada ? "true" : "false") + ",\"score\":" + std::to_string(p.punts) +
      ",\"seconds\":" + std::to_string(p.segons) + ",\"clue\":" + (p.pista ? "true" : "false") +
      ",\"tried\":" + text(p.provades) + "}";
  dos_game_receiver(json.c_str());
}
