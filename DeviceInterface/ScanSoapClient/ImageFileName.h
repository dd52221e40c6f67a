// The local name of an image file from the name the device gave it. The
// name is outside input: it must not lead out of the job folder.
#pragma once

#include <string>

namespace scanclient {

// Every ':' is removed (devices put the time of day in names), then the name
// is cut to what follows its last '/' or '\'. False, with no name, when
// nothing usable is left ("", ".", "..") or the name holds a NUL.
bool LocalImageName(const std::string& deviceName, std::string& localName);

}  // namespace scanclient
