// The language module that the client's tests hand the client (named by
// KELVO_LANGUAGE_MODULE at build time), and its error texts by position.
#pragma once

#include "WinTypes.h"

#include <string>

namespace clienttest {

// Loaded once per process.
HINSTANCE LanguageModule();
// Its text at a dictionary position.
std::wstring ErrorText(int position);

}  // namespace clienttest
