// Still-image access with fake STI objects: which device is opened, the lock,
// escape and unlock sequence with its data blocks, and what release keeps.
// One test asks Wine's own STI and reports its answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeStillImage.h"
#include "StillImageDevice.h"

namespace {

using Calls = std::vector<std::string>;

// Runs each test against one fake STI object and one fake device. The three members that the code
// under test fills start out null, as in a fresh extension object, and the fakes record the calls
// they receive for the tests to compare.
class StillImageDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous factory is kept so that TearDown can put it back; the replacement is
        // process-wide and would otherwise reach tests outside this fixture.
        m_previousFactory = SetStillImageFactory(FakeStillImageFactory);
        m_sti = new FakeStillImage();
        m_device = new FakeStiDevice();
        m_sti->m_device = m_device;
        m_device->AddRef();  // the test's own watch reference
        SetFakeStillImage(m_sti);
    }

    void TearDown() override {
        // Runs first, while both fakes are still alive, because it releases interfaces that point
        // to them. Passing false lets go of the device too, and members that a test left null are
        // accepted.
        ReleaseStillImage(State(), false);
        SetFakeStillImage(nullptr);
        SetStillImageFactory(m_previousFactory);
        m_sti->Release();
        m_device->Release();
    }

    // The returned struct holds references to the fixture's members, so a temporary is enough:
    // what a call stores through it shows up in m_stillImage, m_deviceInfo and m_openDevice.
    StillImageState State() { return StillImageState{m_stillImage, m_deviceInfo, m_openDevice}; }

    // The extension object's three members.
    IStillImageW* m_stillImage = nullptr;
    PSTI_DEVICE_INFORMATIONW m_deviceInfo = nullptr;
    IStiDevice* m_openDevice = nullptr;

    FakeStillImage* m_sti = nullptr;
    FakeStiDevice* m_device = nullptr;
    StillImageFactory m_previousFactory = nullptr;
};

// Two of the three entries belong to our driver, and the earlier one in list order must win. Its
// description is in lower case and ends in a port suffix, so the match may depend neither on case
// nor on the whole text.
TEST_F(StillImageDeviceTest, FirstListedDeviceOfOurDriverIsOpened) {
    m_sti->m_devices = {{L"{other}\\0000", L"Another Maker Scanner"},
                        {L"{usb}\\0001", L"kelvo wia usb (Port 3)"},
                        {L"{net}\\0002", L"Kelvo Updated Traditional WIA"}};

    EXPECT_TRUE(OpenStillImageDevice(State()));

    EXPECT_EQ(static_cast<IStiDevice*>(m_device), m_openDevice);
    // An ASSERT, since the next line dereferences the record.
    ASSERT_NE(nullptr, m_deviceInfo);
    EXPECT_STREQ(L"{usb}\\0001", m_deviceInfo->szDeviceInternalName);
    EXPECT_EQ(L"{usb}\\0001", m_sti->m_createdName);
    EXPECT_EQ(kStiDeviceModeStatus, m_sti->m_createdMode);
}

// The two rules are set against each other: a search of the list would pick the first entry, while
// the launching device has a description that does not match. Opening {launch}\0005 shows that the
// launch event takes precedence and the description is not consulted.
TEST_F(StillImageDeviceTest, DeviceThatLaunchedTheProcessIsOpenedWithoutTheList) {
    m_sti->m_devices = {{L"{net}\\0002", L"Kelvo Updated Traditional WIA"},
                        {L"{launch}\\0005", L"A device of another maker"}};
    m_sti->m_launchedByEvent = true;
    m_sti->m_launchDeviceName = L"{launch}\\0005";

    EXPECT_TRUE(OpenStillImageDevice(State()));
    // Exactly one information request, for the launching device, and none for the listed one.
    EXPECT_EQ(std::vector<std::wstring>{L"{launch}\\0005"}, m_sti->m_infoRequests);
    EXPECT_EQ(L"{launch}\\0005", m_sti->m_createdName);
}

TEST_F(StillImageDeviceTest, NoDeviceOfOurDriverOpensNothing) {
    m_sti->m_devices = {{L"{other}\\0000", L"Another Maker Scanner"}};
    // The device information must stay null as well, so no record of a rejected device is left
    // behind for the caller.
    EXPECT_FALSE(OpenStillImageDevice(State()));
    EXPECT_EQ(nullptr, m_openDevice);
    EXPECT_EQ(nullptr, m_deviceInfo);
}

TEST_F(StillImageDeviceTest, NoStillImageInstanceOpensNothing) {
    SetFakeStillImage(nullptr);
    EXPECT_FALSE(OpenStillImageDevice(State()));
    EXPECT_EQ(nullptr, m_openDevice);
    EXPECT_EQ(nullptr, m_stillImage);
}

TEST_F(StillImageDeviceTest, ScanFolderGoesOutUnderTheLock) {
    m_sti->m_devices = {{L"{net}\\0002", L"Kelvo Updated Traditional WIA"}};
    const std::wstring folder = L"C:\\ProgramData\\Kelvo\\Device";

    EXPECT_EQ(S_OK, SetScanFolderOnDevice(State(), folder));  // opens the device on the way

    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // the commas in the list would split it into further macro arguments. In the recorded escape,
    // 260 is the input size and 0 the output size.
    EXPECT_EQ((Calls{"Lock(4000)", "Escape(0x1002,260,0)", "Unlock"}), m_device->m_calls);
    // The whole block is compared, not just the text. The folder has 27 characters, or 54 bytes,
    // so the remaining 206 bytes must be zero and carry no leftover memory to the driver.
    std::vector<BYTE> block(kStiEscapeBlockBytes, 0);
    std::memcpy(block.data(), folder.c_str(), folder.size() * sizeof(wchar_t));
    EXPECT_EQ(block, m_device->m_lastInput);
}

TEST_F(StillImageDeviceTest, LongFolderReachesTheDriverCutTo129Characters) {
    m_sti->m_devices = {{L"{net}\\0002", L"Kelvo Updated Traditional WIA"}};
    ASSERT_TRUE(OpenStillImageDevice(State()));

    SetScanFolderOnDevice(State(), std::wstring(200, L'f'));

    ASSERT_EQ(kStiEscapeBlockBytes, m_device->m_lastInput.size());
    // The length is given explicitly, 260 / 2 = 130 characters, so that the terminator becomes
    // part of the string. 200 characters go in, and 129 plus one null must come out.
    std::wstring sent(reinterpret_cast<const wchar_t*>(m_device->m_lastInput.data()), kStiEscapeBlockBytes / 2);
    EXPECT_EQ(std::wstring(129, L'f') + std::wstring(1, L'\0'), sent);
}

TEST_F(StillImageDeviceTest, LockLimitIsTheCallersToChoose) {
    m_sti->m_devices = {{L"{net}\\0002", L"Kelvo Updated Traditional WIA"}};
    ASSERT_TRUE(OpenStillImageDevice(State()));
    SetScanFolderOnDevice(State(), L"C:\\f", 250);
    GetThumbnailFromDevice(m_openDevice, "C:\\f\\page.jpg", 125);
    EXPECT_EQ("Lock(250)", m_device->m_calls.at(0));
    // Index 3 because the folder call before it logged three entries, Lock, Escape and Unlock, at
    // 0 to 2. at() throws if a call is missing instead of reading past the end.
    EXPECT_EQ("Lock(125)", m_device->m_calls.at(3));
}

TEST_F(StillImageDeviceTest, ScanFolderWithoutADeviceIsAFailure) {
    SetFakeStillImage(nullptr);
    EXPECT_TRUE(FAILED(SetScanFolderOnDevice(State(), L"C:\\f")));
    // The device fake exists throughout, so an empty log shows that the failure came before any
    // lock or escape.
    EXPECT_TRUE(m_device->m_calls.empty());
}

TEST_F(StillImageDeviceTest, FailedFolderEscapeIsReportedAndStillUnlocked) {
    m_sti->m_devices = {{L"{net}\\0002", L"Kelvo Updated Traditional WIA"}};
    ASSERT_TRUE(OpenStillImageDevice(State()));
    m_device->m_escapeResult = STIERR_UNSUPPORTED;
    // The escape's own error has to survive the unlock that follows it; returning the result of
    // the unlock would hide the failure.
    EXPECT_EQ(STIERR_UNSUPPORTED, SetScanFolderOnDevice(State(), L"C:\\f"));
    EXPECT_EQ((Calls{"Lock(4000)", "Escape(0x1002,260,0)", "Unlock"}), m_device->m_calls);
    EXPECT_FALSE(m_device->m_locked);
}

TEST_F(StillImageDeviceTest, ThumbnailComesFromTheDriverUnderTheLock) {
    // Not a real bitmap: the handle is only compared, never passed to GDI.
    m_device->m_thumbnail = reinterpret_cast<HBITMAP>(0x1234);
    EXPECT_EQ(m_device->m_thumbnail, GetThumbnailFromDevice(m_device, "C:\\dev\\page1.jpg"));
    // The output size of 8 is that of an HBITMAP in a 64-bit build.
    EXPECT_EQ((Calls{"Lock(4000)", "Escape(0x1001,260,8)", "Unlock"}), m_device->m_calls);
    EXPECT_STREQ("C:\\dev\\page1.jpg", reinterpret_cast<const char*>(m_device->m_lastInput.data()));
}

TEST_F(StillImageDeviceTest, FailedThumbnailEscapeStillUnlocksSoTheNextLockSucceeds) {
    m_device->m_escapeResult = STIERR_UNSUPPORTED;
    // A handle is on offer from the start, so the null result below can only stem from the failed
    // escape.
    m_device->m_thumbnail = reinterpret_cast<HBITMAP>(0x1234);
    EXPECT_EQ(nullptr, GetThumbnailFromDevice(m_device, "C:\\dev\\page1.jpg"));
    EXPECT_FALSE(m_device->m_locked);

    m_device->m_escapeResult = S_OK;
    EXPECT_EQ(m_device->m_thumbnail, GetThumbnailFromDevice(m_device, "C:\\dev\\page2.jpg"));
    EXPECT_EQ((Calls{"Lock(4000)", "Escape(0x1001,260,8)", "Unlock", "Lock(4000)", "Escape(0x1001,260,8)", "Unlock"}),
              m_device->m_calls);
}

TEST_F(StillImageDeviceTest, ThumbnailIsNotAskedForWithoutTheLock) {
    m_device->m_lockResult = STIERR_SHARING_VIOLATION;
    EXPECT_EQ(nullptr, GetThumbnailFromDevice(m_device, "C:\\dev\\page1.jpg"));
    // Neither an escape nor an unlock may follow a refused lock: the device is in use elsewhere,
    // and there is no lock of ours to give back.
    EXPECT_EQ(Calls{"Lock(4000)"}, m_device->m_calls);
}

TEST_F(StillImageDeviceTest, ReleaseBelowWindows6KeepsTheDevice) {
    m_sti->m_devices = {{L"{net}\\0002", L"Kelvo Updated Traditional WIA"}};
    ASSERT_TRUE(OpenStillImageDevice(State()));
    // Counts are taken after opening and compared as differences, so the test does not depend on
    // how many references the fakes hold among themselves.
    const LONG deviceRefs = m_device->RefCount();
    const LONG stiRefs = m_sti->RefCount();

    ReleaseStillImage(State(), true);
    EXPECT_EQ(static_cast<IStiDevice*>(m_device), m_openDevice);
    EXPECT_EQ(deviceRefs, m_device->RefCount());
    EXPECT_EQ(nullptr, m_deviceInfo);
    EXPECT_EQ(nullptr, m_stillImage);
    EXPECT_EQ(stiRefs - 1, m_sti->RefCount());

    // The second release meets members that the first one already set to null and must skip them;
    // only the device is left to let go.
    ReleaseStillImage(State(), false);
    EXPECT_EQ(nullptr, m_openDevice);
    EXPECT_EQ(deviceRefs - 1, m_device->RefCount());
}

// Wine implements StiCreateInstanceW but answers E_NOTIMPL to the device
// calls; Windows without a scanner driver of ours lists no matching device.
// Either way no device opens, which is what the extension then lives with.
TEST(RealStillImageTest, SystemStillImageOpensNoDeviceOfOurs) {
    const StillImageFactory previous = SetStillImageFactory(nullptr);
    IStillImageW* stillImage = nullptr;
    const HRESULT created = StiCreateInstanceW(GetModuleHandleW(nullptr), STI_VERSION, &stillImage, nullptr);
    // Stands for "not asked": it is what gets reported when no instance could be created.
    HRESULT listed = E_POINTER;
    if (SUCCEEDED(created) && stillImage) {
        DWORD count = 0;
        void* list = nullptr;
        listed = stillImage->GetDeviceList(0, 0, &count, &list);
        if (list) LocalFree(list);
        stillImage->Release();
    }
    // The answers are printed and recorded rather than asserted, because they differ between Wine
    // and Windows.
    std::printf("StiCreateInstanceW: 0x%08lx, GetDeviceList: 0x%08lx%s\n", static_cast<unsigned long>(created),
                static_cast<unsigned long>(listed), listed == E_NOTIMPL ? " (E_NOTIMPL, as Wine answers)" : "");
    RecordProperty("GetDeviceList", std::to_string(static_cast<unsigned long>(listed)));

    IStillImageW* instance = nullptr;
    PSTI_DEVICE_INFORMATIONW info = nullptr;
    IStiDevice* device = nullptr;
    // Relies on the machine having no scanner whose description matches our driver; with one
    // installed, a device would open and this would fail.
    EXPECT_FALSE(OpenStillImageDevice(StillImageState{instance, info, device}));
    EXPECT_EQ(nullptr, device);
    // Needed although no device opened, since the STI instance may have been obtained on the way.
    ReleaseStillImage(StillImageState{instance, info, device}, false);
    SetStillImageFactory(previous);
}

}  // namespace
