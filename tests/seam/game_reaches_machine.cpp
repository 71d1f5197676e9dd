// Game code that reaches into the machine: must not compile.
#include "platform/core/machine.h"
