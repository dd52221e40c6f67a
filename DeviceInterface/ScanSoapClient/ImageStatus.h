// Results of one image request inside the image-retrieval thread, beside the
// fault statuses 17 to 28 and 1022.
#pragma once

namespace scanclient {

constexpr int QRL_IMG_FILERETURNED = 2;
constexpr int QRL_IMG_NOMOREIMAGES = 3;
constexpr int QRL_IMG_NOREADYIMAGES = 4;
constexpr int QRL_IMG_NULLIMAGE = 5;
constexpr int QRL_IMG_UNKNOWNSTATUS = 6;

// A returned page could not be written into the job folder (disk full,
// folder gone, no access); the user has been told. The job ends with 1002.
constexpr int kStatusPageNotSaved = 7;

// A fault while the client runs without its own interface.
constexpr int kStatusNoOwnUI = 1022;

// Texts of ImageFileStatus that the client acts on.
constexpr const char* kFileReturned = "FileReturned";
constexpr const char* kNoMoreImagesForJob = "NoMoreImagesForJob";
constexpr const char* kNoReadyImages = "NoReadyImages";

}  // namespace scanclient
