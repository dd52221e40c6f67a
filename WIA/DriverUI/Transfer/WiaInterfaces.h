// WIA 2.0 interfaces and records that the extension implements or calls and
// that the mingw-w64 headers lack (they stop at WIA 1.0).
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oaidl.h>
#include <wia.h>  // IWiaPropertyStorage, IEnumWIA_DEV_CAPS, IEnumWIA_FORMAT_INFO

// Interface ids and method order are those of the Windows interfaces: WIA and
// its drivers call through the vtable, so a slot out of place is a wrong call.

struct IWiaItem2;
// These names are declared ahead because the interfaces refer to each other:
// IWiaItem2::EnumChildItems takes an IEnumWiaItem2**, while IEnumWiaItem2::Next takes an
// IWiaItem2**. Whichever is defined first needs the other's name.
struct IEnumWiaItem2;
struct IWiaTransfer;
struct IWiaTransferCallback;
struct IWiaUIExtension2;
struct IWiaPreview;  // only named by IWiaItem2::GetPreviewComponent

extern "C" {
// selectany lets each source file that includes this header carry the definition, and the linker
// keeps one. extern is needed as well, because a namespace-scope const would otherwise have
// internal linkage in C++. The same id appears three times per interface, here, in MIDL_INTERFACE
// and in __CRT_UUID_DECL, and the three must agree.
__declspec(selectany) extern const IID IID_IWiaItem2 = {
    0x6cba0075, 0x1287, 0x407d, {0x9b, 0x77, 0xcf, 0x0e, 0x03, 0x04, 0x35, 0xcc}};
__declspec(selectany) extern const IID IID_IEnumWiaItem2 = {
    0x59970af4, 0xcd0d, 0x44d9, {0xab, 0x24, 0x52, 0x29, 0x56, 0x30, 0xe5, 0x82}};
__declspec(selectany) extern const IID IID_IWiaTransfer = {
    0xc39d6942, 0x2f4e, 0x4d04, {0x92, 0xfe, 0x4e, 0xf4, 0xd3, 0xa1, 0xde, 0x5a}};
__declspec(selectany) extern const IID IID_IWiaTransferCallback = {
    0x27d4eaaf, 0x28a6, 0x4ca5, {0x9a, 0xab, 0xe6, 0x78, 0x16, 0x8b, 0x95, 0x27}};
__declspec(selectany) extern const IID IID_IWiaUIExtension2 = {
    0x305600d7, 0x5088, 0x46d7, {0x9a, 0x15, 0xb7, 0x7b, 0x09, 0xcd, 0xba, 0x7a}};
// Category of the document-feeder item in a scanner's item tree.
__declspec(selectany) extern const GUID WIA_CATEGORY_FEEDER = {
    0xfe131934, 0xf84c, 0x42ad, {0x8d, 0xa4, 0x61, 0x29, 0xcd, 0xdd, 0x72, 0x88}};
}

// Values of WiaTransferParams::lMessage.
constexpr LONG WIA_TRANSFER_MSG_STATUS = 0x00001;
// The values have a gap, since 4 is not defined here, so they suit a comparison or a switch but
// not an index into a table.
constexpr LONG WIA_TRANSFER_MSG_END_OF_STREAM = 0x00002;
constexpr LONG WIA_TRANSFER_MSG_END_OF_TRANSFER = 0x00003;
constexpr LONG WIA_TRANSFER_MSG_DEVICE_STATUS = 0x00005;
constexpr LONG WIA_TRANSFER_MSG_NEW_PAGE = 0x00006;

// Progress record that a download hands to IWiaTransferCallback::TransferCallback.
typedef struct _WiaTransferParams {
    // Field order and sizes are a binary contract with the driver. The two LONGs fill bytes 0 to
    // 7, so the 64-bit count starts at offset 8 without padding, and the status follows at offset
    // 16.
    LONG lMessage;
    LONG lPercentComplete;
    ULONG64 ulTransferredBytes;
    HRESULT hrErrorStatus;
} WiaTransferParams;

// What WIA hands to IWiaUIExtension2::DeviceDialog. The extension reads the
// root item, the owner window, the folder and the file name template, and
// writes the files it produced (a CoTaskMemAlloc array of BSTRs) and the item.
typedef struct tagDEVICEDIALOGDATA2 {
    DWORD cbSize;
    // Borrowed: the transfer functions take no reference on it and answer E_INVALIDARG when it is
    // null. TransferFeederImage enumerates the children of exactly this item, whereas
    // ReadSessionFolderProperty first asks it for the root and so works from any item of the tree.
    IWiaItem2* pIWiaItemRoot;
    DWORD dwFlags;
    HWND hwndParent;
    BSTR bstrFolderName;
    // A name without extension, to which .TIF is appended as it stands. Null and empty names are
    // refused by IsPlainFileName.
    BSTR bstrFilename;
    // Number of valid entries in pbstrFilePaths. It is read before a page is added, so it must be
    // zero on entry to the dialog; it changes only after the larger array is complete.
    LONG lNumFiles;
    // Adding a page to two held ones allocates three pointers, moves the two BSTR pointers over
    // and frees the old array alone. The strings keep their addresses, but a saved pointer to the
    // array goes stale with each page.
    BSTR* pbstrFilePaths;
    // Stays null until a page has been transferred. When a page comes through a different item,
    // the new one is referenced before the old one is released.
    IWiaItem2* pWiaItem;
} DEVICEDIALOGDATA2, *LPDEVICEDIALOGDATA2, *PDEVICEDIALOGDATA2;

// The methods below are pure virtual and occupy vtable slots in the order written, after the three
// of IUnknown. Even a method that nobody here calls must stay, or the ones behind it move up a
// slot.
MIDL_INTERFACE("6cba0075-1287-407d-9b77-cf0e030435cc")
IWiaItem2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateChildItem(LONG lItemFlags, LONG lCreationFlags, BSTR bstrItemName,
                                                      IWiaItem2 * *ppIWiaItem2) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteItem(LONG lFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumChildItems(const GUID* pCategoryGUID, IEnumWiaItem2** ppIEnumWiaItem2) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindItemByName(LONG lFlags, BSTR bstrFullItemName, IWiaItem2 * *ppIWiaItem2) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemCategory(GUID * pItemCategoryGUID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemType(LONG * pItemType) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceDlg(LONG lFlags, HWND hwndParent, BSTR bstrFolderName, BSTR bstrFilename,
                                                LONG * plNumFiles, BSTR * *ppbstrFilePaths, IWiaItem2 * *ppItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceCommand(LONG lFlags, const GUID* pCmdGUID, IWiaItem2** ppIWiaItem2) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumDeviceCapabilities(LONG lFlags, IEnumWIA_DEV_CAPS * *ppIEnumWIA_DEV_CAPS) = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckExtension(LONG lFlags, BSTR bstrName, REFIID riidExtensionInterface,
                                                     BOOL * pbExtensionExists) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExtension(LONG lFlags, BSTR bstrName, REFIID riidExtensionInterface,
                                                   void** ppOut) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetParentItem(IWiaItem2 * *ppIWiaItem2) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootItem(IWiaItem2 * *ppIWiaItem2) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPreviewComponent(LONG lFlags, IWiaPreview * *ppWiaPreview) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumRegisterEventInfo(LONG lFlags, const GUID* pEventGUID,
                                                            IEnumWIA_DEV_CAPS** ppIEnum) = 0;
    virtual HRESULT STDMETHODCALLTYPE Diagnostic(ULONG ulSize, BYTE * pBuffer) = 0;
};
// Ties the id to the type for __uuidof under mingw-w64. The last eight bytes are listed singly in
// the order of the id's text: 9b77-cf0e030435cc becomes 0x9b, 0x77, 0xcf and so on. The macro
// specialises a template, so it has to stay at global scope.
__CRT_UUID_DECL(IWiaItem2, 0x6cba0075, 0x1287, 0x407d, 0x9b, 0x77, 0xcf, 0x0e, 0x03, 0x04, 0x35, 0xcc)

MIDL_INTERFACE("59970af4-cd0d-44d9-ab24-52295630e582")
IEnumWiaItem2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG cElt, IWiaItem2 * *ppIWiaItem2, ULONG * pcEltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cElt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumWiaItem2 * *ppIEnum) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCount(ULONG * cElt) = 0;
};
__CRT_UUID_DECL(IEnumWiaItem2, 0x59970af4, 0xcd0d, 0x44d9, 0xab, 0x24, 0x52, 0x29, 0x56, 0x30, 0xe5, 0x82)

MIDL_INTERFACE("27d4eaaf-28a6-4ca5-9aab-e678168b9527")
IWiaTransferCallback : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE TransferCallback(LONG lFlags, WiaTransferParams * pWiaTransferParams) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextStream(LONG lFlags, BSTR bstrItemName, BSTR bstrFullItemName,
                                                    IStream * *ppDestination) = 0;
};
__CRT_UUID_DECL(IWiaTransferCallback, 0x27d4eaaf, 0x28a6, 0x4ca5, 0x9a, 0xab, 0xe6, 0x78, 0x16, 0x8b, 0x95, 0x27)

MIDL_INTERFACE("c39d6942-2f4e-4d04-92fe-4ef4d3a1de5a")
IWiaTransfer : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Download(LONG lFlags, IWiaTransferCallback * pIWiaTransferCallback) = 0;
    virtual HRESULT STDMETHODCALLTYPE Upload(LONG lFlags, IStream * pSource,
                                             IWiaTransferCallback * pIWiaTransferCallback) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumWIA_FORMAT_INFO(IEnumWIA_FORMAT_INFO * *ppEnum) = 0;
};
__CRT_UUID_DECL(IWiaTransfer, 0xc39d6942, 0x2f4e, 0x4d04, 0x92, 0xfe, 0x4e, 0xf4, 0xd3, 0xa1, 0xde, 0x5a)

MIDL_INTERFACE("305600d7-5088-46d7-9a15-b77b09cdba7a")
IWiaUIExtension2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE DeviceDialog(PDEVICEDIALOGDATA2 pDeviceDialogData) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceIcon(BSTR bstrDeviceId, HICON * phIcon, ULONG nSize) = 0;
};
__CRT_UUID_DECL(IWiaUIExtension2, 0x305600d7, 0x5088, 0x46d7, 0x9a, 0x15, 0xb7, 0x7b, 0x09, 0xcd, 0xba, 0x7a)
