// The finished game's report, as JSON in UTF-8 for the host's receiver.
#include "platform/dos/partida.h"

#include <string>

#include "platform/dos/cp850.h"

void (*dos_game_receiver)(const char* json) = nullptr;

namespace {

std::string text(const char* cp) {
  std::string out = "\"";
  for (char c : cp850::to_utf8(cp)) {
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
      "\",\"theme\":" + text(p.tema) + ",\"answer\":" + text(p.resposta) +
      ",\"won\":" + (p.guanyada ? "true" : "false") + ",\"score\":" + std::to_string(p.punts) +
      ",\"seconds\":" + std::to_string(p.segons) + ",\"clue\":" + (p.pista ? "true" : "false") +
      ",\"tried\":" + text(p.provades) + "}";
  dos_game_receiver(json.c_str());
}
