// What a host may include: the core, the DOS services and its own folder.
#include "platform/core/core.h"
#include "platform/core/keys.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/hosts/headless/headless.h"
