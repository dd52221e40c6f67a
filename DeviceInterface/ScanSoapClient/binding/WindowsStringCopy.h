// strlcpy for the gSOAP runtime of the Windows tree, which the C runtime there
// lacks. Given HAVE_STRLCPY the runtime copies its short strings with it
// instead of strncpy, which pads the whole destination with zeros: the MIME
// reader copies its 2 KiB boundary buffer so at every carriage return of an
// attachment, and on the Windows C runtime that padding cost as much as the
// rest of reading an MTOM page.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Copies src into a buffer of size bytes, always terminated when size > 0;
// returns the length of src (a result >= size means it was cut).
size_t strlcpy(char* destination, const char* source, size_t size);

#ifdef __cplusplus
}
#endif
