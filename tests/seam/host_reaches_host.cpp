// A host that reaches into another host: must not compile.
#include "platform/hosts/page/browser.h"
#include "platform/hosts/sdl/window.h"
