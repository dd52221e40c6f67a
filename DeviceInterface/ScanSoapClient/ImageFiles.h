// Shared steps of every image request: where a returned image goes, and the
// image status text of a reply.
#pragma once

#include <string>

class scnsvc__ImageFile;
class _scnsvc__GetImageFileResponse;

namespace scanclient {

class StreamedAttachments;

enum class ReplyStatus { FileReturned, NoMoreImages, NoReadyImages, Unknown };

ReplyStatus StatusOf(const _scnsvc__GetImageFileResponse& response);

// The path of a returned image: the job folder and the image's safe local
// name. The name may still be taken; the page's file gets a free form of it.
std::wstring ImagePath(const std::wstring& jobFolder, const scnsvc__ImageFile& image);

// A page that did not reach the disk, and why.
struct PageWriteFailure {
    unsigned long error = 0;  // the system's error, 0 when none is known
};

// Writes inline bytes into a new file at `path` or a free numbered form of
// it, which `path` then names; nothing is replaced. False, with the reason in
// `failure` and no part of the page left, when it did not reach the disk.
bool WritePageFile(std::wstring& path, const char* data, size_t size, PageWriteFailure& failure);

// Puts a returned image into a new file at `path` (or a free numbered form of
// it, which `path` then names): a streamed page (an attachment, or inline
// text decoded straight to disk) is moved there, bytes the runtime holds in
// memory are written by WritePageFile. False when the page did not reach the
// disk; no part of it is left then.
bool StoreImage(StreamedAttachments& attachments, const scnsvc__ImageFile& image, std::wstring& path,
                PageWriteFailure& failure);

// The image's inline bytes (none when the device sent an empty Bytes element).
const char* ImageData(const scnsvc__ImageFile& image);
int ImageSize(const scnsvc__ImageFile& image);

}  // namespace scanclient
