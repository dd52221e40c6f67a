// Texts of the language module by number, as the scan session and its
// progress dialog show them.
#pragma once

#include <windows.h>

#include <string>

// Language string id as read into a buffer of bufferChars characters (the
// terminator included); empty when the language module is not loaded or has
// no such string.
std::wstring LoadLanguageString(UINT id, size_t bufferChars = MAX_PATH);
