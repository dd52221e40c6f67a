// draw_pictures: writes every picture of the resource module's stand-in (and
// the device picture) as PNG, and its icon as an icon file, into a folder. Usage: draw_pictures FOLDER
// Run by the build; the pictures are drawn here, never copied from anywhere.
#include <cstdio>
#include <string>
#include <vector>

#include "Pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures FOLDER\n");
        return 2;
    }
    for (const picturegen::Picture& picture : picturegen::AllPictures()) {
        picturegen::Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        std::string error;
        if (!canvas.WritePng(std::string(argv[1]) + "/" + picture.fileName, error)) {
            std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
            return 1;
        }
    }
    for (const picturegen::Icon& icon : picturegen::AllIcons()) {
        std::vector<picturegen::Canvas> canvases;
        for (int size : icon.sizes) {
            canvases.emplace_back(size, size);
            icon.draw(canvases.back());
        }
        std::vector<const picturegen::Canvas*> images;
        for (const picturegen::Canvas& canvas : canvases) images.push_back(&canvas);
        std::string error;
        if (!picturegen::WriteIcon(std::string(argv[1]) + "/" + icon.fileName, images, error)) {
            std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
