// The fake item tree. A download reads the file that the feeder's image-file
// property names and writes its bytes (as BytesToServe makes them) to the
// stream GetNextStream gives.
#include "FakeWiaItem.h"

#include <algorithm>

namespace {
constexpr PROPID kImageFileProperty = 71685;  // the driver's image-file property
// A driver writes a page in pieces of its transfer buffer; one of 1 MiB,
// as drivers for pages of many megabytes use, keeps the calls into the
// caller's stream (each one a file write) few.
constexpr ULONG kWriteChunk = 1 << 20;

// The whole file in one read into a buffer of its size: a page of many
// megabytes read a character at a time costs more than its transfer.
HRESULT ReadWholeFile(const std::wstring& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    LARGE_INTEGER size{};
    HRESULT hr = GetFileSizeEx(file, &size) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    if (SUCCEEDED(hr) && size.QuadPart > MAXDWORD) hr = E_OUTOFMEMORY;
    if (SUCCEEDED(hr)) bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (SUCCEEDED(hr) && !bytes.empty() && !ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr))
        hr = HRESULT_FROM_WIN32(GetLastError());
    if (SUCCEEDED(hr) && read != bytes.size()) hr = E_FAIL;  // the file changed under the read
    CloseHandle(file);
    return hr;
}

}  // namespace

FakeWiaItem::FakeWiaItem(const GUID& category) : m_category(category) {}

// Drops the references that AddChild and SetObject took. A child or object that someone else still
// holds lives on.
FakeWiaItem::~FakeWiaItem() {
    for (FakeWiaItem* child : m_children) child->Release();
    for (auto& object : m_objects) object.second->Release();
}

void FakeWiaItem::SetObject(PROPID id, IUnknown* object) {
    // The new reference is taken before the old one is dropped. If the same object is set again
    // and the map holds its last reference, the other order would destroy it first. The object
    // must not be null.
    object->AddRef();
    if (m_objects.count(id)) m_objects[id]->Release();
    m_objects[id] = object;
}

void FakeWiaItem::AddChild(FakeWiaItem* child) {
    // The caller keeps its own reference and still has to release it.
    child->AddRef();
    child->m_parent = this;
    m_children.push_back(child);
}

void FakeWiaItem::SetText(PROPID id, const std::wstring& value) {
    // An id has either a text or a number, not both. Without the erase, ReadMultiple would go on
    // finding an old text after a number was set, since it looks at texts first.
    m_numbers.erase(id);
    m_texts[id] = value;
}

void FakeWiaItem::SetNumber(PROPID id, LONG value) {
    m_texts.erase(id);
    m_numbers[id] = value;
}

std::wstring FakeWiaItem::Text(PROPID id) const {
    // find instead of the index operator, which would insert an empty entry and cannot be used in
    // a const method. A missing id and an empty text look alike here; Has tells them apart.
    auto it = m_texts.find(id);
    return it == m_texts.end() ? std::wstring() : it->second;
}

LONG FakeWiaItem::Number(PROPID id) const {
    auto it = m_numbers.find(id);
    return it == m_numbers.end() ? 0 : it->second;
}

// Each interface base has its own address within the object, so the pointer must be cast to the
// interface asked for. IUnknown is answered through IWiaItem2 each time, which keeps the identity
// that COM compares. With m_offerTransfer off, IWiaTransfer is refused like an unknown interface.
STDMETHODIMP FakeWiaItem::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWiaItem2))
        *ppv = static_cast<IWiaItem2*>(this);
    else if (IsEqualIID(riid, IID_IWiaPropertyStorage))
        *ppv = static_cast<IWiaPropertyStorage*>(this);
    else if (IsEqualIID(riid, IID_IWiaTransfer) && m_offerTransfer)
        *ppv = static_cast<IWiaTransfer*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) FakeWiaItem::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }

STDMETHODIMP_(ULONG) FakeWiaItem::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP FakeWiaItem::EnumChildItems(const GUID* pCategoryGUID, IEnumWiaItem2** ppIEnumWiaItem2) {
    if (!ppIEnumWiaItem2) return E_POINTER;
    std::vector<IWiaItem2*> matching;
    for (FakeWiaItem* child : m_children) {
        // A null category matches each child. Only direct children are looked at, not their
        // children.
        if (!pCategoryGUID || IsEqualGUID(*pCategoryGUID, child->m_category)) matching.push_back(child);
    }
    *ppIEnumWiaItem2 = new FakeEnumWiaItem2(matching);
    // The enumerator starts with one reference, which passes to the caller. No match is still a
    // success, with an empty enumerator.
    return S_OK;
}

STDMETHODIMP FakeWiaItem::GetItemCategory(GUID* pItemCategoryGUID) {
    if (!pItemCategoryGUID) return E_POINTER;
    *pItemCategoryGUID = m_category;
    return S_OK;
}

STDMETHODIMP FakeWiaItem::GetRootItem(IWiaItem2** ppIWiaItem2) {
    if (!ppIWiaItem2) return E_POINTER;
    // Follows the parent links up to the item without one; a lone item is its own root.
    FakeWiaItem* root = this;
    while (root->m_parent) root = root->m_parent;
    root->AddRef();
    *ppIWiaItem2 = root;
    return S_OK;
}

STDMETHODIMP FakeWiaItem::ReadMultiple(ULONG cpspec, const PROPSPEC rgpspec[], PROPVARIANT rgpropvar[]) {
    if (FAILED(m_readResult)) return m_readResult;
    bool any = false;
    for (ULONG i = 0; i < cpspec; ++i) {
        // Each entry starts as VT_EMPTY, so an id that is not found, or a property given by name,
        // reads back as empty. When m_readResult is a failure, the array is not touched at all.
        PropVariantInit(&rgpropvar[i]);
        if (rgpspec[i].ulKind != PRSPEC_PROPID) continue;
        const PROPID id = rgpspec[i].propid;
        if (m_texts.count(id)) {
            rgpropvar[i].vt = VT_BSTR;
            // The caller gets its own copy and must free it, usually with PropVariantClear.
            rgpropvar[i].bstrVal = SysAllocString(m_texts[id].c_str());
            any = true;
        } else if (m_numbers.count(id)) {
            rgpropvar[i].vt = VT_I4;
            rgpropvar[i].lVal = m_numbers[id];
            any = true;
        } else if (m_objects.count(id)) {
            rgpropvar[i].vt = VT_UNKNOWN;
            rgpropvar[i].punkVal = m_objects[id];
            rgpropvar[i].punkVal->AddRef();
            any = true;
        }
    }
    // One hit is enough for success: with three ids asked and one known, the result is
    // m_readResult and two entries are VT_EMPTY. S_FALSE means that none was found.
    return any ? m_readResult : S_FALSE;
}

STDMETHODIMP FakeWiaItem::WriteMultiple(ULONG cpspec, const PROPSPEC rgpspec[], const PROPVARIANT rgpropvar[],
                                        PROPID propidNameFirst) {
    // Counted and noted before a played failure, so a test sees attempts that were refused too.
    ++m_writeCalls;
    m_lastWriteCount = cpspec;
    m_lastNameFirst = propidNameFirst;
    if (FAILED(m_writeResult)) return m_writeResult;
    // Values are stored one by one and not rolled back. If the third of four entries has another
    // type, the first two stay written and the call returns E_INVALIDARG.
    for (ULONG i = 0; i < cpspec; ++i) {
        if (rgpspec[i].ulKind != PRSPEC_PROPID) return E_INVALIDARG;
        if (rgpropvar[i].vt == VT_BSTR)
            SetText(rgpspec[i].propid, rgpropvar[i].bstrVal ? rgpropvar[i].bstrVal : L"");
        else if (rgpropvar[i].vt == VT_I4)
            SetNumber(rgpspec[i].propid, rgpropvar[i].lVal);
        else
            return E_INVALIDARG;
    }
    return m_writeResult;
}

STDMETHODIMP FakeWiaItem::Download(LONG, IWiaTransferCallback* callback) {
    if (!callback) return E_INVALIDARG;
    ++m_downloads;
    if (m_downloads == m_refusedDownload) return E_ACCESSDENIED;
    std::string fileBytes;
    if (FAILED(ReadWholeFile(Text(kImageFileProperty), fileBytes))) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const std::string bytes = BytesToServe(std::move(fileBytes));

    BSTR name = SysAllocString(L"Feeder");
    BSTR fullName = SysAllocString(L"0000\\Root\\Feeder");
    IStream* stream = nullptr;
    HRESULT hr = callback->GetNextStream(0, name, fullName, &stream);
    SysFreeString(name);
    SysFreeString(fullName);
    if (FAILED(hr)) return hr;
    if (!stream) return E_POINTER;

    WiaTransferParams progress = {};
    for (size_t offset = 0; offset < bytes.size() && SUCCEEDED(hr); offset += kWriteChunk) {
        const ULONG piece = static_cast<ULONG>(std::min<size_t>(kWriteChunk, bytes.size() - offset));
        ULONG written = 0;
        hr = stream->Write(bytes.data() + offset, piece, &written);
        progress.lMessage = WIA_TRANSFER_MSG_STATUS;
        progress.ulTransferredBytes = offset + written;
        progress.lPercentComplete = static_cast<LONG>(100 * (offset + written) / bytes.size());
        m_progressMessages.push_back(progress.lMessage);
        callback->TransferCallback(0, &progress);
    }
    progress.lMessage = WIA_TRANSFER_MSG_END_OF_STREAM;
    m_progressMessages.push_back(progress.lMessage);
    callback->TransferCallback(0, &progress);
    stream->Release();
    if (FAILED(hr)) return hr;

    progress.lMessage = WIA_TRANSFER_MSG_END_OF_TRANSFER;
    m_progressMessages.push_back(progress.lMessage);
    callback->TransferCallback(0, &progress);
    return m_downloadResult;
}

FakeEnumWiaItem2::FakeEnumWiaItem2(std::vector<IWiaItem2*> items) : m_items(std::move(items)) {
    // The enumerator holds its own references, so the items stay alive even if the tree is
    // released first.
    for (IWiaItem2* item : m_items) item->AddRef();
}

FakeEnumWiaItem2::~FakeEnumWiaItem2() {
    for (IWiaItem2* item : m_items) item->Release();
}

STDMETHODIMP FakeEnumWiaItem2::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumWiaItem2)) return E_NOINTERFACE;
    *ppv = static_cast<IEnumWiaItem2*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) FakeEnumWiaItem2::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }

STDMETHODIMP_(ULONG) FakeEnumWiaItem2::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

// With two items left, a request for three returns two, sets the count to 2 and gives S_FALSE. The
// third slot is not written, so the caller must go by the count. Each item returned carries a
// reference for the caller.
STDMETHODIMP FakeEnumWiaItem2::Next(ULONG cElt, IWiaItem2** ppIWiaItem2, ULONG* pcEltFetched) {
    if (!ppIWiaItem2) return E_POINTER;
    ULONG fetched = 0;
    while (fetched < cElt && m_next < m_items.size()) {
        ppIWiaItem2[fetched] = m_items[m_next++];
        ppIWiaItem2[fetched]->AddRef();
        ++fetched;
    }
    if (pcEltFetched) *pcEltFetched = fetched;
    return fetched == cElt ? S_OK : S_FALSE;
}

STDMETHODIMP FakeEnumWiaItem2::Skip(ULONG cElt) {
    // The position stops at the end: skipping 5 of three items leaves it at 3, and Next then finds
    // nothing.
    m_next = std::min(m_items.size(), m_next + cElt);
    return m_next < m_items.size() ? S_OK : S_FALSE;
}

STDMETHODIMP FakeEnumWiaItem2::Reset() {
    m_next = 0;
    return S_OK;
}

// Gives the size of the whole list, however far Next has already moved.
STDMETHODIMP FakeEnumWiaItem2::GetCount(ULONG* cElt) {
    if (!cElt) return E_POINTER;
    *cElt = static_cast<ULONG>(m_items.size());
    return S_OK;
}
