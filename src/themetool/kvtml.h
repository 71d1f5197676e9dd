// KVTML 2 vocabulary files (KDE's XML format for word lists), read with Expat: the title, the
// languages and each entry's translations. Hostile XML is refused, not expanded: no DTD of its
// own and no external one but KVTML's (named by KDE's files, never fetched), no entity
// declarations, no reference to an undeclared entity, nesting and size capped, Expat's
// amplification limits on.
#pragma once

#include <string_view>
#include <vector>

#include "themetool/importa.h"
#include "themetool/missatges.h"

namespace tema {

inline constexpr int kProfunditatMax = 64;  // element nesting

// False, with an error in `informe`, when the bytes are not a readable KVTML file.
bool llegir_kvtml(std::string_view bytes, Vocabulari& v, std::vector<Troballa>& informe);

}  // namespace tema
