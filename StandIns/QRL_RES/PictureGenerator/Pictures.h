// The pictures of the resource module, each drawn by a function of its own,
// and the device picture of the management tool's installation.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace picturegen {

struct Picture {
    std::string fileName;  // "<id>.png", or the device picture's name
    int width, height;
    void (*draw)(Canvas&);
    const char* meaning;   // said in the generator's listing
};

const std::vector<Picture>& AllPictures();

}  // namespace picturegen
