// Safe local image names: colons out, folders cut off, dot names refused.
#include "ImageFileName.h"

#include <algorithm>

namespace scanclient {

bool LocalImageName(const std::string& deviceName, std::string& localName)
{
    localName.clear();
    if (deviceName.find('\0') != std::string::npos)
        return false;
    std::string name = deviceName;
    name.erase(std::remove(name.begin(), name.end(), ':'), name.end());
    size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    localName = name;
    return true;
}

}  // namespace scanclient
