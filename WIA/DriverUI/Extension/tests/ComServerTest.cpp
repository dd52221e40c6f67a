// The extension as a COM server: the DLL's entry points, the class factory,
// the extension object's identity and references, and the module lock.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ClassFactory.h"
#include "ComClassRegistration.h"
#include "ExtensionClassId.h"
#include "ModuleLock.h"
#include "ScanExtension.h"
#include "ScratchFolder.h"

// Allocation failures on demand: -1 never fails, n lets n more allocations
// succeed and fails the next one.
std::atomic<int> g_allocationsBeforeFailure{-1};

// Replaces the allocator of the test program, so the factory and extension code linked into it can
// be made to run out of memory at a chosen point. With 1 set, the first call lowers the counter to
// 0 and succeeds, and the second finds 0 and throws. The counter stays at 0, so later calls throw
// as well until a test sets -1 again. The check and the decrement are separate steps, so a count
// is exact only while a single thread allocates.
void* operator new(std::size_t size) {
    if (g_allocationsBeforeFailure.load() == 0) throw std::bad_alloc();
    if (g_allocationsBeforeFailure.load() > 0) --g_allocationsBeforeFailure;
    // operator new must not return null, but malloc(0) may, so an empty request takes one byte.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete have to give it
// back with free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

const CLSID kOtherClsid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
const IID kUnknownIid = {0x99999999, 0x8888, 0x7777, {0x66, 0x66, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
// Out pointers start with this value, so finding null after a refused call proves that the callee
// cleared them.
void* const kGarbage = reinterpret_cast<void*>(static_cast<uintptr_t>(0xDEADBEEF));

// The entry points of the built DLL, loaded as COM would load it.
struct ExtensionDll {
    // Members are initialised in the order of their declaration: the module has to stay first,
    // because the lookups below use its handle.
    HMODULE module = LoadLibraryW(L"qrlscn_wia2driverui.dll");
    decltype(&DllGetClassObject) getClassObject =
        reinterpret_cast<decltype(&DllGetClassObject)>(GetProcAddress(module, "DllGetClassObject"));
    decltype(&DllCanUnloadNow) canUnloadNow =
        reinterpret_cast<decltype(&DllCanUnloadNow)>(GetProcAddress(module, "DllCanUnloadNow"));
    HRESULT(STDAPICALLTYPE* registerServer)
    () = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(module, "DllRegisterServer"));
    HRESULT(STDAPICALLTYPE* unregisterServer)
    () = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(module, "DllUnregisterServer"));
    // Gives back this object's own load of the DLL. Interface pointers obtained from it must be
    // released before this runs, as their code may be unmapped afterwards.
    ~ExtensionDll() {
        if (module) FreeLibrary(module);
    }
};

std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

// The caller owns the returned reference and has to release it. The check is an EXPECT because the
// fatal ASSERT macros cannot be used in a function that returns a value, so a failure goes on and
// returns null.
IClassFactory* NewFactory() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(S_OK,
              GetExtensionClassObject(CLSID_QrlWiaDriverUi, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    return factory;
}

}  // namespace

// First in this file: the module is not loaded yet, so its entry point runs.
TEST(ComServerDll, LoadingOpensTheWiaLog) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"com_server_test_logs";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring log = folder + L"\\WIA.log";
    // A log left by an earlier run would satisfy the check below without the DLL having opened
    // anything.
    DeleteFileW(log.c_str());
    // Has to be set before the DLL is loaded, because the log is opened during the load.
    SetEnvironmentVariableW(L"KELVO_LOG_DIR", folder.c_str());
    {
        ExtensionDll dll;
        ASSERT_NE(nullptr, dll.module);
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(log.c_str()));
    }
    SetEnvironmentVariableW(L"KELVO_LOG_DIR", nullptr);
}

TEST(ComServerDll, ServesTheFactoryAndUnloadsOnlyWithoutLocks) {
    ExtensionDll dll;
    ASSERT_NE(nullptr, dll.module);
    ASSERT_TRUE(dll.getClassObject && dll.canUnloadNow && dll.registerServer && dll.unregisterServer);
    // A freshly loaded DLL starts without locks. Its counter is its own, apart from the one linked
    // into the test program.
    EXPECT_EQ(S_OK, dll.canUnloadNow());

    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, dll.getClassObject(CLSID_QrlWiaDriverUi, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(S_FALSE, dll.canUnloadNow());

    IWiaUIExtension2* extension = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IWiaUIExtension2, reinterpret_cast<void**>(&extension)));
    // The factory goes first, so the module is now held by the extension object's own lock. The
    // count of 0 also shows that the new object keeps no reference to its factory.
    EXPECT_EQ(0UL, factory->Release());
    EXPECT_EQ(S_FALSE, dll.canUnloadNow()) << "a live extension object holds the module";

    HICON icon = nullptr;
    EXPECT_EQ(E_NOTIMPL, extension->GetDeviceIcon(nullptr, &icon, 32));
    EXPECT_EQ(E_INVALIDARG, extension->DeviceDialog(nullptr));
    // The last Release deletes the object and then gives up the module lock, which lets the next
    // check find the module free.
    EXPECT_EQ(0UL, extension->Release());
    EXPECT_EQ(S_OK, dll.canUnloadNow());

    EXPECT_EQ(S_OK, dll.registerServer());
    EXPECT_EQ(S_OK, dll.unregisterServer());
}

TEST(ComServerDll, RefusesOtherClassesAndInterfaces) {
    ExtensionDll dll;
    ASSERT_TRUE(dll.getClassObject);
    // The first row is wrong in every argument, so its E_FAIL shows that the null out pointer is
    // tested before the class and the interface.
    struct Case {
        const char* name;
        const CLSID* clsid;
        const IID* iid;
        bool nullOut;
        HRESULT expected;
    } cases[] = {
        {"null out pointer first", &kOtherClsid, &kUnknownIid, true, E_FAIL},
        {"other class, factory asked", &kOtherClsid, &IID_IClassFactory, false, CLASS_E_CLASSNOTAVAILABLE},
        {"our class, unknown interface", &CLSID_QrlWiaDriverUi, &kUnknownIid, false, E_NOINTERFACE},
        {"our class, IUnknown", &CLSID_QrlWiaDriverUi, &IID_IUnknown, false, S_OK},
    };
    for (const Case& c : cases) {
        void* out = nullptr;
        EXPECT_EQ(c.expected, dll.getClassObject(*c.clsid, *c.iid, c.nullOut ? nullptr : &out)) << c.name;
        // The IUnknown row hands out a real reference. Without this release its lock would remain
        // and the unload check after the loop would fail.
        if (out) static_cast<IUnknown*>(out)->Release();
    }
    EXPECT_EQ(S_OK, dll.canUnloadNow());
}

TEST(ComServerDll, LockServerHoldsTheModule) {
    ExtensionDll dll;
    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, dll.getClassObject(CLSID_QrlWiaDriverUi, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory->Release();
    // The factory's lock and two TRUE calls make 3, the FALSE call leaves 2 and the factory's
    // release leaves 1. A server lock therefore outlives the factory it was taken through.
    EXPECT_EQ(S_FALSE, dll.canUnloadNow());
    ASSERT_EQ(S_OK, dll.getClassObject(CLSID_QrlWiaDriverUi, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    // A lock may be given back through a different factory, since the counter belongs to the
    // module: 2 with the new factory, 1 after this call, 0 after the release.
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory->Release();
    EXPECT_EQ(S_OK, dll.canUnloadNow());
}

TEST(ComServerDll, CoCreateInstanceLoadsTheRegisteredServer) {
    ExtensionDll dll;
    ASSERT_NE(nullptr, dll.module);
    // Registers the path of the module already loaded, so that COM gets the same module and
    // dll.canUnloadNow reads the counter that the created object raises.
    ComClassRegistration registration(kQrlWiaDriverUiClsidText, ModulePath(dll.module));
    ASSERT_TRUE(registration.ok());
    // S_FALSE, meaning that COM was already initialised on this thread, is accepted too. It also
    // needs its matching CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));

    IWiaUIExtension2* extension = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QrlWiaDriverUi, nullptr, CLSCTX_INPROC_SERVER, IID_IWiaUIExtension2,
                                     reinterpret_cast<void**>(&extension)));
    HICON icon = nullptr;
    EXPECT_EQ(E_NOTIMPL, extension->GetDeviceIcon(nullptr, &icon, 16));
    // COM loaded the very module the test holds: the object keeps it locked.
    EXPECT_EQ(S_FALSE, dll.canUnloadNow());
    extension->Release();
    EXPECT_EQ(S_OK, dll.canUnloadNow());
    // COM may drop its own load of the DLL here. The load held by dll keeps the module mapped
    // until the end of the test.
    CoFreeUnusedLibraries();
    CoUninitialize();
}

// The rest works on the linked code, where the counter itself can be read.

TEST(ClassFactory, EveryReferenceHoldsOneLock) {
    // Tests compare against the value found at their start instead of assuming zero, so a lock
    // held elsewhere in the program does not disturb them.
    const LONG base = ModuleLockCount();
    IClassFactory* factory = NewFactory();
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ(base + 1, ModuleLockCount());
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    // Unlike the extension object, which holds one lock for its whole life, the factory takes a
    // lock with each reference.
    EXPECT_EQ(base + 2, ModuleLockCount());
    EXPECT_EQ(1UL, unknown->Release());
    EXPECT_EQ(0UL, factory->Release());
    EXPECT_EQ(base, ModuleLockCount());
}

TEST(ClassFactory, QueryInterfaceClearsOrRefuses) {
    IClassFactory* factory = NewFactory();
    EXPECT_EQ(E_POINTER, factory->QueryInterface(IID_IClassFactory, nullptr));
    void* out = kGarbage;
    EXPECT_EQ(E_NOINTERFACE, factory->QueryInterface(IID_IWiaUIExtension2, &out));
    EXPECT_EQ(nullptr, out);
    factory->Release();
}

TEST(ClassFactory, CreateInstanceFailuresLeaveNoObjectBehind) {
    const LONG base = ModuleLockCount();
    IClassFactory* factory = NewFactory();
    IUnknown* outer = factory;  // any non-null unknown
    void* out = kGarbage;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer, IID_IWiaUIExtension2, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer, IID_IWiaUIExtension2, nullptr))
        << "aggregation is refused before the out pointer is looked at";
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IWiaUIExtension2, nullptr));
    out = kGarbage;
    // Here the extension object is made before its QueryInterface refuses the interface, so the
    // factory has to dispose of it. A leftover reference would show as base + 2 below.
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(base + 1, ModuleLockCount()) << "the refused object must be gone with its lock";
    factory->Release();
    EXPECT_EQ(base, ModuleLockCount());
}

// The object itself (first allocation) or its session (second) cannot be
// made: the caller hears E_OUTOFMEMORY, no exception crosses the interface.
TEST(ClassFactory, CreateInstanceOutOfMemory) {
    const LONG base = ModuleLockCount();
    IClassFactory* factory = NewFactory();
    for (int allowed : {0, 1}) {
        void* out = kGarbage;
        // Armed directly before the call and disarmed directly after it, because the test
        // framework's own checks allocate too and would use up the count or throw.
        g_allocationsBeforeFailure = allowed;
        HRESULT hr = S_OK;
        try {
            hr = factory->CreateInstance(nullptr, IID_IWiaUIExtension2, &out);
        } catch (...) {
            // Catching everything keeps a stray exception from skipping the reset below, and turns
            // it into a result that fails the comparison.
            hr = E_UNEXPECTED;
        }
        g_allocationsBeforeFailure = -1;
        EXPECT_EQ(E_OUTOFMEMORY, hr) << "allocations allowed: " << allowed;
        EXPECT_EQ(nullptr, out);
    }
    // A failed construction never reaches AddRef, so only the factory's lock is left after both
    // rounds.
    EXPECT_EQ(base + 1, ModuleLockCount());
    factory->Release();
}

TEST(ExtensionObject, FirstReferenceLocksTheModuleOnce) {
    const LONG base = ModuleLockCount();
    CQRL_ScanDS* extension = new CQRL_ScanDS();
    EXPECT_EQ(base, ModuleLockCount()) << "a new object has no reference yet";
    EXPECT_EQ(1UL, extension->AddRef());
    EXPECT_EQ(base + 1, ModuleLockCount());

    IWiaUIExtension2* asked = nullptr;
    ASSERT_EQ(S_OK, extension->QueryInterface(IID_IWiaUIExtension2, reinterpret_cast<void**>(&asked)));
    EXPECT_EQ(static_cast<IWiaUIExtension2*>(extension), asked);
    // The count is 1 from AddRef, 2 from QueryInterface and 3 here, while the module lock is still
    // the single one taken with the first reference.
    EXPECT_EQ(3UL, extension->AddRef()) << "QueryInterface raised the count from 1 to 2";
    EXPECT_EQ(base + 1, ModuleLockCount());

    void* out = kGarbage;
    EXPECT_EQ(E_NOINTERFACE, extension->QueryInterface(kUnknownIid, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_POINTER, extension->QueryInterface(IID_IUnknown, nullptr));

    // Going from 3 to 2 also shows that the refused QueryInterface calls above added no reference.
    EXPECT_EQ(2UL, extension->Release());
    EXPECT_EQ(1UL, asked->Release());
    EXPECT_EQ(base + 1, ModuleLockCount());
    EXPECT_EQ(0UL, extension->Release());
    EXPECT_EQ(base, ModuleLockCount());
}

// First references taken by several threads at once must take exactly one lock.
TEST(ExtensionObject, ConcurrentFirstReferencesTakeOneLock) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    const LONG base = ModuleLockCount();
    for (int round = 0; round < kRounds; ++round) {
        // Each round needs a new object, since the step from 0 to 1 happens once in an object's
        // life.
        CQRL_ScanDS* extension = new CQRL_ScanDS();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                ++ready;
                // Spinning until all 8 threads have arrived makes their AddRef calls as
                // simultaneous as possible. The lambdas use locals by reference, which holds
                // because the threads are joined within the round.
                while (ready.load() < kThreads) {}
                extension->AddRef();
            });
        }
        for (auto& thread : threads) thread.join();
        ASSERT_EQ(base + 1, ModuleLockCount()) << "round " << round;
        for (int t = 0; t < kThreads; ++t) extension->Release();
        ASSERT_EQ(base, ModuleLockCount()) << "round " << round;
    }
}

TEST(ExtensionObject, DeviceDialogWithoutDataIsRefused) {
    CQRL_ScanDS* extension = new CQRL_ScanDS();
    // The reference is needed before Release: from a count of 0, Release would go to -1 and never
    // delete the object.
    extension->AddRef();
    EXPECT_EQ(E_INVALIDARG, extension->DeviceDialog(nullptr));
    extension->Release();
}

TEST(ExtensionObject, FinalReleaseCleansTheDeviceFolderAndFreesThumbnails) {
    ScratchFolder folder;
    for (const wchar_t* name : {L"page1.jpg", L"page1.tmb", L"page1.tif", L"UISettings.xml", L"notes.txt"})
        folder.Create(name);

    CQRL_ScanDS* extension = new CQRL_ScanDS();
    extension->AddRef();
    // The destructor passes this folder to the scanner's clean-up, which is expected to delete the
    // page files and leave the settings and the foreign file.
    extension->m_deviceFolder = folder.Path();
    HBITMAP thumbnail = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_NE(nullptr, thumbnail);
    // Ownership of the bitmap passes to the extension here, so the test must not delete it itself.
    extension->m_scannedImages[0] = ScannedImage{"page1.jpg", thumbnail};
    extension->Release();

    EXPECT_FALSE(folder.Has(L"page1.jpg"));
    EXPECT_FALSE(folder.Has(L"page1.tmb"));
    EXPECT_FALSE(folder.Has(L"page1.tif"));
    EXPECT_TRUE(folder.Has(L"UISettings.xml"));
    EXPECT_TRUE(folder.Has(L"notes.txt"));
    EXPECT_EQ(0u, GetObjectType(thumbnail)) << "the held thumbnail bitmap must be deleted";
}

TEST(ExtensionObject, EmptyDeviceFolderDeletesNothing) {
    ScratchFolder folder;
    folder.Create(L"keep.jpg");
    folder.Create(L"keep.tif");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    // Patterns without a folder would be taken from here.
    SetCurrentDirectoryW(folder.Path().c_str());

    CQRL_ScanDS* extension = new CQRL_ScanDS();
    extension->AddRef();
    extension->Release();

    // The current directory belongs to the whole process, and Windows does not remove a directory
    // while it is one, so it is put back before the scratch folder goes out of scope.
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(folder.Has(L"keep.jpg"));
    EXPECT_TRUE(folder.Has(L"keep.tif"));
}

// Each accessor copies its own field, and a field that fills all its
// characters without a terminator comes back cut to what the buffer holds.
TEST(ExtensionObject, AccessorsCopyBoundedTexts) {
    CQRL_ScanDS* extension = new CQRL_ScanDS();
    extension->AddRef();
    using Field = wchar_t(&)[kExtensionTextChars];
    using Copy = void (CQRL_ScanDS::*)(wchar_t(&)[kExtensionTextChars]) const;
    struct Case {
        const char* name;
        Field field;
        Copy copy;
        // A different letter for each field exposes an accessor that copies a neighbour's text.
        wchar_t letter;
    } cases[] = {
        {"CopyAdvancedValue1", extension->m_advancedValue1, &CQRL_ScanDS::CopyAdvancedValue1, L'a'},
        {"CopyAdvancedValue2", extension->m_advancedValue2, &CQRL_ScanDS::CopyAdvancedValue2, L'b'},
        {"CopyAdvancedValue3", extension->m_advancedValue3, &CQRL_ScanDS::CopyAdvancedValue3, L'c'},
    };
    for (const Case& c : cases) wmemset(c.field, c.letter, kExtensionTextChars);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wchar_t copy[kExtensionTextChars];
        wmemset(copy, L'x', kExtensionTextChars);
        (extension->*c.copy)(copy);
        // The field holds 260 letters, the buffer 259 and a terminator. wcsnlen keeps the check
        // inside the buffer even if the terminator were missing.
        EXPECT_EQ(std::wstring(259, c.letter), std::wstring(copy, wcsnlen(copy, kExtensionTextChars)));
        EXPECT_EQ(L'\0', copy[259]);
    }
    wcscpy(extension->m_advancedValue1, L"-5");
    wchar_t copy[kExtensionTextChars];
    extension->CopyAdvancedValue1(copy);
    EXPECT_STREQ(L"-5", copy);
    extension->Release();
}

TEST(ExtensionObject, ReadRegistryValueAnswersOneOnlyWhenRead) {
    const wchar_t kKey[] = L"Software\\KelvoScanTests\\Registry";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    const wchar_t value[] = L"yes";
    // The size is in bytes and includes the terminator, so the text read back below is terminated
    // as well.
    RegSetValueExW(key, L"Present", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
    RegCloseKey(key);

    wchar_t data[16] = {};
    DWORD size = sizeof(data);
    EXPECT_EQ(
        1, CQRL_ScanDS::ReadRegistryValue(HKEY_CURRENT_USER, kKey, L"Present", reinterpret_cast<BYTE*>(data), &size));
    EXPECT_STREQ(L"yes", data);
    // The size is both input and output: the successful read replaced the capacity with the number
    // of bytes stored, so it is set again before each call.
    size = sizeof(data);
    EXPECT_EQ(
        0, CQRL_ScanDS::ReadRegistryValue(HKEY_CURRENT_USER, kKey, L"Missing", reinterpret_cast<BYTE*>(data), &size));
    size = sizeof(data);
    EXPECT_EQ(0, CQRL_ScanDS::ReadRegistryValue(HKEY_CURRENT_USER, L"Software\\KelvoScanTests\\Nothing", L"Present",
                                                reinterpret_cast<BYTE*>(data), &size));
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KelvoScanTests");
}
