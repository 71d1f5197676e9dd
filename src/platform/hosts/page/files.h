// The game's folder in the browser's storage (files.cpp): what the backend calls. Both are the
// page's own functions (EM_JS), declared here with the names they are imported by.
#pragma once

#include <emscripten/em_macros.h>

extern "C" {
// Makes /quilm from what the browser's storage holds and the shipped themes of `language` ("ca"
// or "es"); waits for the browser. 1 when the storage can be had (else the folder lasts one visit).
int quilm_prepare_files(const char* language) EM_IMPORT(__asyncjs__quilm_prepare_files);
// Stores, in the background, the files of /quilm that this tab changed since it read or stored
// them; nothing else.
void quilm_save_files() EM_IMPORT(quilm_save_files);
}
