// The teacher's pages: plain HTML forms, no script, every value from a file or a pupil escaped.
#pragma once

#include <string>
#include <vector>

#include "class/api.h"

namespace quilm_class {

std::string login_page(const std::string& message);
// The whole page: the themes (upload, remove), the hall of fame (reset), results per pupil
// (delete) and per word, the CSV. `csrf` goes into every form; `notice` (the last action's
// outcome, such as an import's report) is shown first.
std::string teacher_page(const std::string& csrf, const std::vector<ThemeFile>& themes,
                         const std::vector<Row>& table, const std::vector<Game>& games,
                         const std::string& notice);

}  // namespace quilm_class
