// The class factory of the extension and the bodies of the two COM entry
// points that hand it out and answer the unload question.
#include "ClassFactory.h"

#include <new>

#include "ExtensionClassId.h"
#include "ModuleLock.h"
#include "ScanExtension.h"

CQrlWiaDriverUiClassFactory::CQrlWiaDriverUiClassFactory() : m_refCount(1) { LockModule(); }

STDMETHODIMP CQrlWiaDriverUiClassFactory::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

// Every reference of the factory holds a module lock of its own.
STDMETHODIMP_(ULONG) CQrlWiaDriverUiClassFactory::AddRef() {
    LockModule();
    return InterlockedIncrement(&m_refCount);
}

STDMETHODIMP_(ULONG) CQrlWiaDriverUiClassFactory::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    UnlockModule();
    return count;
}

STDMETHODIMP CQrlWiaDriverUiClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    if (ppv) *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!ppv) return E_POINTER;

    // The object's members allocate too (its session): no exception may
    // leave through the COM interface.
    CQRL_ScanDS* extension = nullptr;
    try {
        extension = new CQRL_ScanDS();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }

    // The extra reference makes an object whose interface was refused go away
    // in the Release below.
    extension->AddRef();
    const HRESULT hr = extension->QueryInterface(riid, ppv);
    extension->Release();
    return hr;
}

STDMETHODIMP CQrlWiaDriverUiClassFactory::LockServer(BOOL lock) {
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

HRESULT GetExtensionClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!ppv) return E_FAIL;
    if (clsid != CLSID_QrlWiaDriverUi) return CLASS_E_CLASSNOTAVAILABLE;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;

    CQrlWiaDriverUiClassFactory* factory = new (std::nothrow) CQrlWiaDriverUiClassFactory();
    if (!factory) return E_OUTOFMEMORY;
    *ppv = static_cast<IClassFactory*>(factory);
    return S_OK;
}

HRESULT CanUnloadExtensionNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }
