/* A stand-in of the visual-styles library for tests: it draws nothing and
   writes each drawing call into a log that the test reads back. */
#include <windows.h>
#include <wchar.h>

/* Lets a test see what a theme client draws: the drawing exports format their part and state
   numbers into one static buffer, so the order of the entries is the order of the calls.
   OpenThemeData hands out one constant handle, and DrawThemeBackground and DrawThemeText refuse
   any other with E_HANDLE and log nothing. A test clears the log, triggers a paint and then reads
   the log in place. */
#define FAKE_THEME_HANDLE ((HANDLE)(LONG_PTR)0x7E57)
#define LOG_CHARS 8192

static wchar_t g_log[LOG_CHARS];

static void Append(const wchar_t* entry) {
    size_t used = wcslen(g_log);
    /* One unit stays reserved for the terminator wcsncat adds: an empty log has room for 8191
       characters, a full one for 0, so excess text is cut off. */
    size_t room = LOG_CHARS - used - 1;
    wcsncat(g_log, entry, room);
}

/* "bg(part,state) " and "text(part,state,'text') " entries, oldest first. */
__declspec(dllexport) const wchar_t* FakeThemeLog(void) { return g_log; }
__declspec(dllexport) void FakeThemeClearLog(void) { g_log[0] = L'\0'; }

__declspec(dllexport) HANDLE WINAPI OpenThemeData(HWND window, LPCWSTR classes) {
    (void)window;
    (void)classes;
    return FAKE_THEME_HANDLE;
}

__declspec(dllexport) HRESULT WINAPI CloseThemeData(HANDLE theme) {
    (void)theme;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DrawThemeBackground(HANDLE theme, HDC dc, int part, int state,
                                                         const RECT* rect, const RECT* clip) {
    wchar_t entry[64];
    (void)dc;
    (void)rect;
    (void)clip;
    if (theme != FAKE_THEME_HANDLE) return E_HANDLE;
    swprintf(entry, 64, L"bg(%d,%d) ", part, state);
    Append(entry);
    return S_OK;
}

#ifndef KELVO_FAKE_THEME_WITHOUT_DRAW_TEXT
/* Compiled out in the build that has to lack one entry point. */
__declspec(dllexport) HRESULT WINAPI DrawThemeText(HANDLE theme, HDC dc, int part, int state, LPCWSTR text,
                                                   int length, DWORD flags, DWORD flags2, const RECT* rect) {
    wchar_t entry[1024];
    (void)dc;
    (void)length;
    (void)flags2;
    (void)rect;
    if (theme != FAKE_THEME_HANDLE) return E_HANDLE;
    /* Flags are logged too, in decimal between state and text: text(1,1,36,'Bravo'). The text is
       read up to its terminator, whatever length was passed. */
    swprintf(entry, 1024, L"text(%d,%d,%lu,'%ls') ", part, state, (unsigned long)flags, text);
    Append(entry);
    return S_OK;
}
#endif

__declspec(dllexport) HRESULT WINAPI GetThemeBackgroundContentRect(HANDLE theme, HDC dc, int part, int state,
                                                                   const RECT* bounds, RECT* content) {
    (void)theme;
    (void)dc;
    (void)part;
    (void)state;
    *content = *bounds;
    return S_OK;
}

__declspec(dllexport) BOOL WINAPI IsThemeBackgroundPartiallyTransparent(HANDLE theme, int part, int state) {
    (void)theme;
    (void)part;
    (void)state;
    return FALSE;
}

__declspec(dllexport) HRESULT WINAPI DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
    (void)window;
    (void)dc;
    (void)rect;
    Append(L"parent ");
    return S_OK;
}
