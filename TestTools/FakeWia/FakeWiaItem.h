// A scanner driver's WIA item tree for tests: items with categories and
// properties, an enumerator, and a download that serves the file named in
// the feeder's image-file property into the caller's stream.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "WiaInterfaces.h"

class FakeWiaItem : public IWiaItem2, public IWiaPropertyStorage, public IWiaTransfer {
public:
    // The test holds the first reference and releases it at the end.
    explicit FakeWiaItem(const GUID& category);

    // Tree and properties.
    void AddChild(FakeWiaItem* child);  // the parent takes a reference
    void SetText(PROPID id, const std::wstring& value);
    void SetNumber(PROPID id, LONG value);
    // Read back as VT_UNKNOWN with a reference of its own, which the reader
    // must release (PropVariantClear): tests count the object's references.
    void SetObject(PROPID id, IUnknown* object);
    std::wstring Text(PROPID id) const;
    LONG Number(PROPID id) const;
    bool Has(PROPID id) const { return m_texts.count(id) || m_numbers.count(id); }

    // Faults to play and what the tests read back.
    bool m_offerTransfer = true;      // QueryInterface for IWiaTransfer
    HRESULT m_readResult = S_OK;      // ReadMultiple
    HRESULT m_writeResult = S_OK;     // WriteMultiple
    HRESULT m_downloadResult = S_OK;  // Download, after the bytes were written
    int m_refusedDownload = 0;        // this download (1-based) fails at once with E_ACCESSDENIED; 0: none
    int m_writeCalls = 0;
    ULONG m_lastWriteCount = 0;
    PROPID m_lastNameFirst = 0;
    int m_downloads = 0;
    std::vector<LONG> m_progressMessages;  // lMessage of each TransferCallback
    LONG RefCount() const { return m_refCount; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IWiaItem2
    STDMETHODIMP CreateChildItem(LONG, LONG, BSTR, IWiaItem2**) override { return E_NOTIMPL; }
    STDMETHODIMP DeleteItem(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP EnumChildItems(const GUID* pCategoryGUID, IEnumWiaItem2** ppIEnumWiaItem2) override;
    STDMETHODIMP FindItemByName(LONG, BSTR, IWiaItem2**) override { return E_NOTIMPL; }
    STDMETHODIMP GetItemCategory(GUID* pItemCategoryGUID) override;
    STDMETHODIMP GetItemType(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP DeviceDlg(LONG, HWND, BSTR, BSTR, LONG*, BSTR**, IWiaItem2**) override { return E_NOTIMPL; }
    STDMETHODIMP DeviceCommand(LONG, const GUID*, IWiaItem2**) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDeviceCapabilities(LONG, IEnumWIA_DEV_CAPS**) override { return E_NOTIMPL; }
    STDMETHODIMP CheckExtension(LONG, BSTR, REFIID, BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtension(LONG, BSTR, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetParentItem(IWiaItem2**) override { return E_NOTIMPL; }
    STDMETHODIMP GetRootItem(IWiaItem2** ppIWiaItem2) override;
    STDMETHODIMP GetPreviewComponent(LONG, IWiaPreview**) override { return E_NOTIMPL; }
    STDMETHODIMP EnumRegisterEventInfo(LONG, const GUID*, IEnumWIA_DEV_CAPS**) override { return E_NOTIMPL; }
    STDMETHODIMP Diagnostic(ULONG, BYTE*) override { return E_NOTIMPL; }

    // IWiaPropertyStorage
    STDMETHODIMP ReadMultiple(ULONG cpspec, const PROPSPEC rgpspec[], PROPVARIANT rgpropvar[]) override;
    STDMETHODIMP WriteMultiple(ULONG cpspec, const PROPSPEC rgpspec[], const PROPVARIANT rgpropvar[],
                               PROPID propidNameFirst) override;
    STDMETHODIMP DeleteMultiple(ULONG, const PROPSPEC[]) override { return E_NOTIMPL; }
    STDMETHODIMP ReadPropertyNames(ULONG, const PROPID[], LPOLESTR[]) override { return E_NOTIMPL; }
    STDMETHODIMP WritePropertyNames(ULONG, const PROPID[], const LPOLESTR[]) override { return E_NOTIMPL; }
    STDMETHODIMP DeletePropertyNames(ULONG, const PROPID[]) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP Enum(IEnumSTATPROPSTG**) override { return E_NOTIMPL; }
    STDMETHODIMP SetTimes(const FILETIME*, const FILETIME*, const FILETIME*) override { return E_NOTIMPL; }
    STDMETHODIMP SetClass(REFCLSID) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATPROPSETSTG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPropertyAttributes(ULONG, PROPSPEC[], ULONG[], PROPVARIANT[]) override { return E_NOTIMPL; }
    STDMETHODIMP GetCount(ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPropertyStream(GUID*, IStream**) override { return E_NOTIMPL; }
    STDMETHODIMP SetPropertyStream(GUID*, IStream*) override { return E_NOTIMPL; }

    // IWiaTransfer
    STDMETHODIMP Download(LONG lFlags, IWiaTransferCallback* pIWiaTransferCallback) override;
    STDMETHODIMP Upload(LONG, IStream*, IWiaTransferCallback*) override { return E_NOTIMPL; }
    STDMETHODIMP Cancel() override { return E_NOTIMPL; }
    STDMETHODIMP EnumWIA_FORMAT_INFO(IEnumWIA_FORMAT_INFO**) override { return E_NOTIMPL; }

protected:  // a test may extend a fake item (its references still end it)
    virtual ~FakeWiaItem();
    // What a download writes for the image file's bytes: the file itself
    // here; a driver of another kind may convert it first.
    virtual std::string BytesToServe(std::string fileBytes) { return fileBytes; }

    LONG m_refCount = 1;
    GUID m_category;
    FakeWiaItem* m_parent = nullptr;  // not counted: the parent outlives its children here
    std::vector<FakeWiaItem*> m_children;
    std::map<PROPID, std::wstring> m_texts;
    std::map<PROPID, LONG> m_numbers;
    std::map<PROPID, IUnknown*> m_objects;  // counted
};

// A fixed list of items, each handed out with a reference.
class FakeEnumWiaItem2 : public IEnumWiaItem2 {
public:
    explicit FakeEnumWiaItem2(std::vector<IWiaItem2*> items);  // takes a reference on each

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Next(ULONG cElt, IWiaItem2** ppIWiaItem2, ULONG* pcEltFetched) override;
    STDMETHODIMP Skip(ULONG cElt) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumWiaItem2**) override { return E_NOTIMPL; }
    STDMETHODIMP GetCount(ULONG* cElt) override;

private:
    virtual ~FakeEnumWiaItem2();

    LONG m_refCount = 1;
    std::vector<IWiaItem2*> m_items;
    size_t m_next = 0;
};
