// The class factory of the extension: DllGetClassObject hands it out, and its
// CreateInstance makes the extension objects (CQRL_ScanDS).
#pragma once

#include <windows.h>
#include <unknwn.h>

class CQrlWiaDriverUiClassFactory : public IClassFactory {
public:
    // Starts with one reference, which holds one module lock.
    CQrlWiaDriverUiClassFactory();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    virtual ~CQrlWiaDriverUiClassFactory() = default;

    volatile LONG m_refCount;
};

// The body of DllGetClassObject: a new factory for the extension's class.
HRESULT GetExtensionClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// The body of DllCanUnloadNow: S_OK only while no lock is held.
HRESULT CanUnloadExtensionNow();
