// The class's storage in PostgreSQL, for several servers on one database (filled in below).
#include <stdexcept>

#include "class/store.h"

namespace quilm_class {

std::unique_ptr<Store> open_postgres(const std::string&) {
  throw std::runtime_error("PostgreSQL is not built in");
}

}  // namespace quilm_class
