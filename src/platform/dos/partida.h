// A finished game told to whoever keeps results (the page served by a class): nothing happens
// unless a host has set the receiver.
#pragma once

struct PartidaAcabada {
  const char* nom;       // the name typed for the table, or "" when none was asked; code page 850
  const char* tema;      // the theme's file name as the host lists it
  const char* resposta;  // the answer as the game shows it, code page 850
  const char* provades;  // the letters clicked, in order, code page 850
  bool catala, guanyada, pista;
  int punts, segons;
};

// Gives the finished game to the receiver; costs no machine time.
void dos_game_finished(const PartidaAcabada& p);

// The host's receiver, or null: it gets the game as a JSON object in UTF-8.
extern void (*dos_game_receiver)(const char* json);
