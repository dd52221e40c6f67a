// Hand-over of scanned pages to the WIA client: the scanner driver is told
// which file to serve through its private properties, then the feeder item
// is downloaded into the folder and file name that the client chose.
#pragma once

#include "WiaInterfaces.h"

// Private properties of the scanner's WIA driver.
constexpr PROPID QRL_IPS_SCAN_FOLDER = 71684;     // root item, VT_BSTR: the device working folder
constexpr PROPID QRL_IPS_IMAGE_FILE = 71685;      // feeder item, VT_BSTR: full path of the file to serve
constexpr PROPID QRL_IPS_IMAGE_FILE_SET = 71687;  // feeder item, VT_I4: 1 with every new file
// First id for property names created by WriteMultiple; the driver expects it.
constexpr PROPID kPropIdNameFirst = 6146;

// Size, in characters, of the folder buffer and of the destination path.
constexpr size_t kWiaPathChars = MAX_PATH;

// The extension object's operations of the same names forward to these.

// Reads the device working folder from the root item into folder (259
// characters at most, always terminated). A value of another type leaves the
// buffer as it was. Returns the property read's result.
HRESULT ReadSessionFolderProperty(DEVICEDIALOGDATA2* dialogData, wchar_t (&folder)[kWiaPathChars]);

// True when name can stand as the caller's file name: not empty, and no
// separator (\\, / or :) or ".." that would lead the page out of the
// caller's folder or into a stream of another file.
bool IsPlainFileName(const wchar_t* name);

// Transfers one scanned image through the root's feeder child. S_FALSE when
// the root has no feeder child.
HRESULT TransferFeederImage(DEVICEDIALOGDATA2* dialogData, const wchar_t* imagePath);

// Names imagePath to the driver on item, downloads item into
// bstrFolderName\bstrFilename.TIF (made unique) and adds that file to the
// dialog data's result: every page of the dialog is listed in pbstrFilePaths
// and pWiaItem holds one reference on the item. E_INVALIDARG, with nothing
// written, for a file name that IsPlainFileName refuses. When the page cannot
// be written, the file made for it is deleted: the caller's folder holds
// exactly the files the result lists.
HRESULT TransferItemToFile(DEVICEDIALOGDATA2* dialogData, IWiaItem2* item, const wchar_t* imagePath);
