// The page served by a class (quilm-class): each finished game goes to the page (web/class.js),
// which sends it to the teacher's computer.
#pragma once

namespace machine {

// Makes the page the receiver of finished games (platform/dos/partida.h). Called once, before the
// program runs.
void receive_finished_games();

}  // namespace machine
