/*
 * Measures the source, copies what fits and terminates it: "abcdef" into size 4 leaves "abc" and
 * returns 6.
 */
#include "WindowsStringCopy.h"

#include <string.h>

extern "C" size_t strlcpy(char* destination, const char* source, size_t size) {
    const size_t length = strlen(source);
    if (size > 0) {
        const size_t copied = length < size ? length : size - 1;
        memcpy(destination, source, copied);
        destination[copied] = '\0';
    }
    return length;
}
