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
    const char* meaning;   // what it shows, for the reader of the table (the program prints nothing)
};

const std::vector<Picture>& AllPictures();

}  // namespace picturegen
