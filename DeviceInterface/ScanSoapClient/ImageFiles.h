// Shared steps of every image request: where a returned image goes, and the
// image status text of a reply.
#pragma once

#include <string>

class scnsvc__ImageFile;
class _scnsvc__GetImageFileResponse;

namespace scanclient {

enum class ReplyStatus { FileReturned, NoMoreImages, NoReadyImages, Unknown };

ReplyStatus StatusOf(const _scnsvc__GetImageFileResponse& response);

// The path of a returned image: the job folder and the image's safe local
// name converted from the narrow code page. False, with a log line, when the
// device's name is refused or cannot be converted.
bool ImagePath(const std::wstring& jobFolder, const scnsvc__ImageFile& image, std::wstring& path);

// The image's bytes (none when the device sent an empty Bytes element).
const char* ImageData(const scnsvc__ImageFile& image);
int ImageSize(const scnsvc__ImageFile& image);

}  // namespace scanclient
