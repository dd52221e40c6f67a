// The clean-up of a device working folder: the session's images, thumbnails
// and TIFF files go, every other file (settings, presets) stays.
#pragma once

#include <string>

// Deletes the "*.jpg", "*.tmb" and "*.tif" files of folder, logging each
// file deleted or not. An empty folder name touches nothing, not even the
// current folder.
void DeleteSessionFiles(const std::wstring& folder);
