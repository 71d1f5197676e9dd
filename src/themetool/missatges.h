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

// The language of the user's messages, as gettext chooses it: the first of Catalan, Castilian or
// English in LANGUAGE's list (not heeded in the C locale), else the locale's (LC_ALL, else
// LC_MESSAGES, else LANG: "ca..." Catalan, "es..." Castilian); English otherwise.
Llengua llengua_del_entorn();

// The finding as a sentence in `ll`.
std::string text(const Troballa& t, Llengua ll);

// A text of the interface (not a finding) by its code, with its arguments.
std::string frase(std::string_view codi, Llengua ll, const std::vector<std::string>& args = {});

// A cause quoted in a finding, in `ll`: `arg` as the service gave it in English (a system
// error's text, a file service's own words, Expat's text), `expat` Expat's error code, or -1.
std::string causa(const std::string& arg, int expat, Llengua ll);

// quilm-theme --help in `ll`.
const char* ajuda(Llengua ll);

// The worst severity of a list, as an exit status: 0 notes only, 1 something cut or lost, 2 error.
int estat(const std::vector<Troballa>& t);

// JSON string literal of a UTF-8 text.
std::string json(std::string_view s);

}  // namespace tema
