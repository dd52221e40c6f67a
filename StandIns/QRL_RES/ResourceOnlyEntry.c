/* Entry point of the resource-only modules: they carry no code and no C
   runtime, so the loader's attach and detach calls have nothing to do. */
#include <windows.h>

BOOL WINAPI ResourceOnlyEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
