// What quilm-theme says about a theme file, and in which language: a finding is a stable code with
// its arguments (UTF-8), rendered in English, Catalan or Castilian when it is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tema {

enum class Llengua { angles, catala, castella };

// How much a finding matters: a note changes nothing the player sees; a warning is something cut
// or lost; an error means the file cannot be read (or written) at all.
enum class Gravetat { nota, avis, error };

struct Troballa {
  int linia = 0;  // line of the file (1 is the description), 0 for the file as a whole
  Gravetat gravetat = Gravetat::nota;
  std::string codi;               // e.g. "answer-cut"; see missatges.cpp
  std::vector<std::string> args;  // UTF-8, in the order of the message's {1}, {2} ...
};

// The language of the user's locale: LC_ALL, else LC_MESSAGES, else LANG; "ca..." is Catalan,
// "es..." Castilian, anything else English.
Llengua llengua_del_entorn();

// The finding as a sentence in `ll`.
std::string text(const Troballa& t, Llengua ll);

// A text of the interface (not a finding) by its code, with its arguments.
std::string frase(std::string_view codi, Llengua ll, const std::vector<std::string>& args = {});

// The worst severity of a list, as an exit status: 0 notes only, 1 something cut or lost, 2 error.
int estat(const std::vector<Troballa>& t);

// JSON string literal of a UTF-8 text.
std::string json(std::string_view s);

}  // namespace tema
