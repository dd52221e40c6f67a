// The transfer callback handed to IWiaTransfer::Download: it gives the driver
// the one destination stream that the caller opened for the page.
#pragma once

#include "WiaInterfaces.h"

class CSimpleWIACallback final : public IWiaTransferCallback {
public:
    // Takes over the caller's reference on the stream (may be null).
    explicit CSimpleWIACallback(IStream* destination);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IWiaTransferCallback
    STDMETHODIMP TransferCallback(LONG lFlags, WiaTransferParams* pWiaTransferParams) override;
    STDMETHODIMP GetNextStream(LONG lFlags, BSTR bstrItemName, BSTR bstrFullItemName, IStream** ppDestination) override;

private:
    ~CSimpleWIACallback();  // only Release deletes

    LONG m_refCount = 1;
    IStream* m_stream;
};
