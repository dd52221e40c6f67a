// Entry points of the in-process COM server qrlscn_wia2driverui.dll, exported
// by name through the .def file.
#include <windows.h>

#include "ClassFactory.h"
#include "ModuleLog.h"

// Every call, whatever the reason, tries to get the log until it has one.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    OpenModuleLog();
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) { return GetExtensionClassObject(clsid, riid, ppv); }

STDAPI DllCanUnloadNow() { return CanUnloadExtensionNow(); }

// The scanner driver's package registers the extension; nothing to do here.
STDAPI DllRegisterServer() { return S_OK; }

STDAPI DllUnregisterServer() { return S_OK; }
