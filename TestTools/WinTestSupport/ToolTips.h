// The tooltips a dialog made for its controls, as a test finds them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The tooltip windows of `thread` whose owner is `owner` (null: none).
std::vector<HWND> ToolTipsOwnedBy(HWND owner, DWORD thread);

// The text tooltip window `tip` shows for `control` of `dialog` ("" when it
// has no tool for it).
std::wstring ToolText(HWND tip, HWND dialog, HWND control);
