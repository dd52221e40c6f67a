// WIA image transfer: the session folder read, the feeder lookup and the
// download of one page into the WIA client's folder.
#include "WiaTransfer.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <strsafe.h>

#include "ComRef.h"
#include "WiaTransferCallback.h"

namespace {

const wchar_t kTiffExtension[] = L".TIF";

// A null BSTR is the empty text.
const wchar_t* TextOf(BSTR text) { return text ? text : L""; }

HRESULT WriteImageFileProperties(IWiaItem2* item, const wchar_t* imagePath) {
    ComRef<IWiaPropertyStorage> storage;
    HRESULT hr = item->QueryInterface(IID_IWiaPropertyStorage, storage.put_void());
    if (FAILED(hr)) return hr;

    PROPSPEC specs[2] = {};
    specs[0].ulKind = PRSPEC_PROPID;
    specs[0].propid = QRL_IPS_IMAGE_FILE;
    specs[1].ulKind = PRSPEC_PROPID;
    specs[1].propid = QRL_IPS_IMAGE_FILE_SET;
    PROPVARIANT values[2];
    PropVariantInit(&values[0]);
    PropVariantInit(&values[1]);
    values[0].vt = VT_BSTR;
    values[0].bstrVal = SysAllocString(imagePath);
    values[1].vt = VT_I4;
    values[1].lVal = 1;
    if (!values[0].bstrVal) return E_OUTOFMEMORY;

    hr = storage->WriteMultiple(2, specs, values, kPropIdNameFirst);
    PropVariantClear(&values[0]);
    return hr;
}

// Destination bstrFolderName\bstrFilename.TIF, and its file-name part alone.
HRESULT BuildDestination(const DEVICEDIALOGDATA2* dialogData, wchar_t (&fullPath)[kWiaPathChars],
                         wchar_t (&fileName)[kWiaPathChars]) {
    const wchar_t* folder = TextOf(dialogData->bstrFolderName);
    HRESULT hr = StringCchCopyW(fullPath, kWiaPathChars, folder);
    const size_t folderLength = wcslen(folder);
    if (SUCCEEDED(hr) && (folderLength == 0 || folder[folderLength - 1] != L'\\'))
        hr = StringCchCatW(fullPath, kWiaPathChars, L"\\");
    if (SUCCEEDED(hr)) hr = StringCchCatW(fullPath, kWiaPathChars, TextOf(dialogData->bstrFilename));
    if (SUCCEEDED(hr)) hr = StringCchCatW(fullPath, kWiaPathChars, kTiffExtension);
    if (FAILED(hr)) return hr;
    // Cannot overflow: it is a part of fullPath.
    StringCchCopyW(fileName, kWiaPathChars, TextOf(dialogData->bstrFilename));
    StringCchCatW(fileName, kWiaPathChars, kTiffExtension);
    return S_OK;
}

HRESULT OpenDestinationStream(const DEVICEDIALOGDATA2* dialogData, wchar_t (&uniquePath)[kWiaPathChars],
                              IStream** stream) {
    wchar_t fullPath[kWiaPathChars];
    wchar_t fileName[kWiaPathChars];
    HRESULT hr = BuildDestination(dialogData, fullPath, fileName);
    if (FAILED(hr)) return hr;
    // The folder-plus-long-name form: the one-full-path form with no templates
    // is not formed alike everywhere (Wine appends "(null)"), this one is.
    if (!PathYetAnotherMakeUniqueName(uniquePath, TextOf(dialogData->bstrFolderName), nullptr, fileName)) return E_FAIL;
    return SHCreateStreamOnFileEx(uniquePath, STGM_READWRITE, FILE_ATTRIBUTE_NORMAL, TRUE, nullptr, stream);
}

HRESULT DownloadInto(IWiaTransfer* transfer, IStream* stream) {
    // The callback takes over the stream reference.
    auto* callback = new CSimpleWIACallback(stream);
    IWiaTransferCallback* asCallback = nullptr;
    HRESULT hr = callback->QueryInterface(IID_IWiaTransferCallback, reinterpret_cast<void**>(&asCallback));
    if (SUCCEEDED(hr)) {
        hr = transfer->Download(0, asCallback);
        asCallback->Release();
    }
    callback->Release();
    return hr;
}

// Adds one transferred file to the dialog's result. WIA hands the array to
// the client, which frees it with CoTaskMemFree and each entry with
// SysFreeString, so the array is regrown as a whole and the old one freed.
// The item keeps exactly one reference however many pages went through it.
HRESULT AppendTransferredFile(DEVICEDIALOGDATA2* dialogData, IWiaItem2* item, const wchar_t* path) {
    const LONG held = (dialogData->pbstrFilePaths && dialogData->lNumFiles > 0) ? dialogData->lNumFiles : 0;
    BSTR entry = SysAllocString(path);
    if (!entry) return E_FAIL;
    auto* paths = static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR) * (static_cast<size_t>(held) + 1)));
    if (!paths) {
        SysFreeString(entry);
        return E_FAIL;
    }
    for (LONG i = 0; i < held; ++i) paths[i] = dialogData->pbstrFilePaths[i];
    paths[held] = entry;
    CoTaskMemFree(dialogData->pbstrFilePaths);
    dialogData->pbstrFilePaths = paths;
    dialogData->lNumFiles = held + 1;

    if (dialogData->pWiaItem != item) {
        item->AddRef();
        if (dialogData->pWiaItem) dialogData->pWiaItem->Release();
        dialogData->pWiaItem = item;
    }
    return S_OK;
}

}  // namespace

bool IsPlainFileName(const wchar_t* name) {
    if (!name || !*name) return false;
    return !wcspbrk(name, L"\\/:") && !wcsstr(name, L"..");
}

HRESULT ReadSessionFolderProperty(DEVICEDIALOGDATA2* dialogData, wchar_t (&folder)[kWiaPathChars]) {
    if (!dialogData || !dialogData->pIWiaItemRoot) return E_INVALIDARG;
    ComRef<IWiaItem2> root;
    HRESULT hr = dialogData->pIWiaItemRoot->GetRootItem(root.put());
    if (FAILED(hr)) return hr;
    ComRef<IWiaPropertyStorage> storage;
    hr = root->QueryInterface(IID_IWiaPropertyStorage, storage.put_void());
    if (FAILED(hr)) return hr;

    PROPSPEC property = {};
    property.ulKind = PRSPEC_PROPID;
    property.propid = QRL_IPS_SCAN_FOLDER;
    PROPVARIANT value;
    PropVariantInit(&value);
    hr = storage->ReadMultiple(1, &property, &value);
    if (FAILED(hr)) return hr;
    if (value.vt == VT_BSTR && value.bstrVal) lstrcpynW(folder, value.bstrVal, kWiaPathChars);
    PropVariantClear(&value);
    return hr;
}

HRESULT TransferFeederImage(DEVICEDIALOGDATA2* dialogData, const wchar_t* imagePath) {
    if (!dialogData || !dialogData->pIWiaItemRoot) return E_INVALIDARG;
    ComRef<IEnumWiaItem2> children;
    HRESULT hr = dialogData->pIWiaItemRoot->EnumChildItems(&WIA_CATEGORY_FEEDER, children.put());
    if (FAILED(hr)) return hr;

    ComRef<IWiaItem2> feeder;
    ULONG fetched = 0;
    hr = children->Next(1, feeder.put(), &fetched);
    if (SUCCEEDED(hr) && fetched == 1 && feeder.get()) hr = TransferItemToFile(dialogData, feeder.get(), imagePath);
    return hr;
}

HRESULT TransferItemToFile(DEVICEDIALOGDATA2* dialogData, IWiaItem2* item, const wchar_t* imagePath) {
    if (!dialogData || !item || !imagePath || !IsPlainFileName(dialogData->bstrFilename)) return E_INVALIDARG;
    HRESULT hr = WriteImageFileProperties(item, imagePath);
    if (FAILED(hr)) return hr;

    ComRef<IWiaTransfer> transfer;
    hr = item->QueryInterface(IID_IWiaTransfer, transfer.put_void());
    if (FAILED(hr)) return hr;

    wchar_t uniquePath[kWiaPathChars] = L"";
    IStream* stream = nullptr;
    hr = OpenDestinationStream(dialogData, uniquePath, &stream);
    if (FAILED(hr)) return hr;
    hr = DownloadInto(transfer.get(), stream);
    if (SUCCEEDED(hr)) hr = AppendTransferredFile(dialogData, item, uniquePath);
    // A page that did not arrive whole must not lie in the caller's folder
    // beside the ones it was told about. The stream went with the callback.
    if (FAILED(hr)) DeleteFileW(uniquePath);
    return hr;
}
