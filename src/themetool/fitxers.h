// quilm-theme's files on disk, trusting none: inputs are read only when they are ordinary files
// (never waiting on a pipe or a device), outputs are written through a scratch file of their own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "themetool/missatges.h"

namespace tema {

// The bytes of an ordinary file, at most `maxim`. False, with the error finding ("unreadable",
// "too-big") in `error`, when it is no ordinary file, is larger, or a read fails.
bool llegir_fitxer(const std::filesystem::path& fitxer, std::size_t maxim, std::string& bytes,
                   Troballa& error);

enum class Escrit { fet, ja_hi_es, error };

// Writes `bytes` as `desti`: into a new scratch file beside it (created exclusively, under a
// random name, never through a link), then moved into place. Without `substituir` nothing that
// stands at `desti` (a file, a link, anything) is replaced, checked at the moment of the move.
// The scratch file is gone whatever happens; on an error, its cause is in `causa`.
Escrit escriure_fitxer(const std::filesystem::path& desti, std::string_view bytes, bool substituir,
                       std::string& causa);

}  // namespace tema
