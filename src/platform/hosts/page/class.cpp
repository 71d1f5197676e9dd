// Finished games handed to the page: Module.quilmGameFinished(json), when the page has one.
#include "platform/hosts/page/class.h"

#include <emscripten.h>

#include "platform/dos/partida.h"

// clang-format off
EM_JS(void, quilm_game_finished, (const char* json), {
  if (Module.quilmGameFinished) Module.quilmGameFinished(UTF8ToString(json));
});
// clang-format on

namespace machine {
namespace {
void to_page(const char* json) { quilm_game_finished(json); }
}  // namespace

void receive_finished_games() { dos_game_receiver = to_page; }

}  // namespace machine
