// The caller's lines count things: "1 page", "3 pages".
#pragma once

inline const char* Plural(long long count, const char* one, const char* many) { return count == 1 ? one : many; }
