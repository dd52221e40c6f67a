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
    const char* meaning;  // what it shows, for the reader of the table (the program prints nothing)
};

const std::vector<Picture>& AllPictures();

// An icon of the resource module: one picture drawn at several sizes.
struct Icon {
    std::string fileName;    // "<id>.ico"
    std::vector<int> sizes;  // square sizes, in the file's order
    void (*draw)(Canvas&);   // draws to the canvas's size
    const char* meaning;
};

const std::vector<Icon>& AllIcons();

}  // namespace picturegen
