// Shared steps of every image request: where a returned image goes, and the
// image status text of a reply.
#pragma once

#include <functional>
#include <string>

class scnsvc__ImageFile;
class _scnsvc__GetImageFileResponse;

namespace scanclient {

class StreamedAttachments;

enum class ReplyStatus { FileReturned, NoMoreImages, NoReadyImages, Unknown };

ReplyStatus StatusOf(const _scnsvc__GetImageFileResponse& response);

// The path of a returned image: the job folder and the image's safe local
// name converted from the narrow code page. False, with a log line, when the
// device's name is refused or cannot be converted.
bool ImagePath(const std::wstring& jobFolder, const scnsvc__ImageFile& image, std::wstring& path);

// Puts a returned image into the file at `path`: a streamed page (an
// attachment, or inline text decoded straight to disk) is moved there, bytes
// the runtime holds in memory are written by `writeInline`. False when the
// page did not reach the disk; no part of it is left then.
bool StoreImage(StreamedAttachments& attachments, const scnsvc__ImageFile& image, const std::wstring& path,
                const std::function<bool()>& writeInline);

// The image's inline bytes (none when the device sent an empty Bytes element).
const char* ImageData(const scnsvc__ImageFile& image);
int ImageSize(const scnsvc__ImageFile& image);

}  // namespace scanclient
