// The local name of an image file from the name the device gave it. The
// name is outside input: it must not lead out of the job folder, and it must
// be a name that Windows keeps as it is, so that the path announced is the
// file written.
#pragma once

#include <string>

namespace scanclient {

// The device's name (UTF-8, as the image requests read their replies) as a
// file name that can always be written, in the form Windows' file system
// keeps it:
// - every ':' is removed (devices put the time of day in names), then the
//   name is cut to what follows its last '/' or '\';
// - control characters (0x00 to 0x1F, 0x7F to 0x9F), the characters Windows
//   refuses in names (< > " | ? *), bytes that are not UTF-8 and characters
//   the narrow code page cannot hold (the 1005 path is narrow text) become
//   '_';
// - trailing dots and blanks go (Windows drops them on disk);
// - a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or
//   without an extension) gets a leading '_';
// - a long name is cut, its extension kept;
// - nothing usable left ("", ".", "..") gives "page".
// Never fails: no job ends over a name.
std::wstring LocalImageName(const std::string& deviceName);

// The n-th form of a taken file name (n >= 2): "page-1.jpg" becomes
// "page-1 (2).jpg"; the folder part of a path is kept. n = 1 is the name.
std::string NumberedFileName(const std::string& path, int n);

}  // namespace scanclient
