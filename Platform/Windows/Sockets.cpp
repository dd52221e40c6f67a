// Windows sockets already fail a write to a closed connection with an error.
#include "Sockets.h"

namespace platform {

void UseWindowsSocketSemantics() {}

}  // namespace platform
