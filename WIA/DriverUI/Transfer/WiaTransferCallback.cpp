// CSimpleWIACallback: progress is ignored (a transfer is never cancelled from
// here) and the destination stream is handed out once.
#include "WiaTransferCallback.h"

CSimpleWIACallback::CSimpleWIACallback(IStream* destination) : m_stream(destination) {}

CSimpleWIACallback::~CSimpleWIACallback() {
    // The driver never asked for the stream: it is still ours to release.
    if (m_stream) m_stream->Release();
}

STDMETHODIMP CSimpleWIACallback::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWiaTransferCallback)) {
        *ppv = static_cast<IWiaTransferCallback*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CSimpleWIACallback::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }

STDMETHODIMP_(ULONG) CSimpleWIACallback::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CSimpleWIACallback::TransferCallback(LONG, WiaTransferParams*) { return S_OK; }

STDMETHODIMP CSimpleWIACallback::GetNextStream(LONG, BSTR, BSTR, IStream** ppDestination) {
    if (!ppDestination) return E_POINTER;
    *ppDestination = nullptr;
    if (!m_stream) return E_FAIL;
    // The reference passes to the driver, which releases it when the page is written.
    *ppDestination = m_stream;
    m_stream = nullptr;
    return S_OK;
}
