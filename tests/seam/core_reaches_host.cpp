// The core that reaches into a host: must not compile.
#include "platform/core/core.h"
#include "platform/hosts/headless/headless.h"
