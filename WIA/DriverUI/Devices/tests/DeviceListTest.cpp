// The device list from the imaging-device class key: which entries are
// listed and how, as a table of registry cases; the mark and pick of the
// current device; the current device from the WIA root item.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "AddressLookup.h"
#include "DevicesTestSupport.h"
#include "FakeNameLookup.h"
#include "FakeWiaItem.h"
#include "HostResolution.h"
#include "ImagingClassKeys.h"
#include "Reachability.h"
#include "SharedKeyConstants.h"

namespace {

// Feeds made-up imaging-class registry entries to GetDeviceInfo and compares the devices it
// appends, field by field and in registry order, with what each entry should give. The small
// builders each alter one value of a standard entry, so a case shows just what differs.
// MarkSelectedDevice and PickCurrentDevice are run on hand-made lists, and GetDeviceIP on a fake
// WIA root item. The later tests swap in fake name lookups and check the time bound, the messages
// answered meanwhile and the filter on host texts. The echoes recorded by the fixture show which
// addresses were really tried.
struct Listed {
    std::wstring name;
    std::string modelHead;
    std::string modelTail;
    std::string address;
    IPVersion ipVersion;
    uint8_t isUsb;
    int scanProtocol;
};

// Works on its own copy of the entry and hands that back, so the caller's entry stays as it was. A
// value of the same name is replaced in place; a second one pushed beside it would leave two
// values with one name in the same key. A name not yet there is appended.
ImagingEntry WithData(ImagingEntry entry, RegText value) {
    for (RegText& existing : entry.deviceData) {
        if (existing.name == value.name) {
            existing = value;
            return entry;
        }
    }
    entry.deviceData.push_back(value);
    return entry;
}

// With terminated false the text is stored without its NUL, which the registry permits; the reader
// then has to supply the end itself.
ImagingEntry Protocol(const std::wstring& host, const std::wstring& protocol, bool terminated = true) {
    return WithData(NetworkEntry(host), {L"NetworkScanProtocol", protocol, terminated});
}

// Replaces the standard entry's model name, which the table expects to be read as head "Kelvo" and
// tail "Tern 5210 MFP".
ImagingEntry Model(const std::wstring& host, const std::wstring& model, bool terminated = true) {
    return WithData(NetworkEntry(host), {L"ModelName", model, terminated});
}

const std::wstring kNet = kDriverDescNetwork;
// These two lengths sit on either side of the 510-byte limit. 254 characters without a NUL take
// 508 bytes and fit; 255 characters with their NUL take 512 and do not, so that model name is
// expected to come out empty while the device itself stays listed. 255 characters without a NUL
// take exactly 510, which has a test of its own.
const std::wstring k254(254, L'M');
const std::wstring k255(255, L'M');

// A host that answers with a family the resolver never gives here.
int FamilyWithAppleTalk(const char* host) {
    // The host is given a family that is neither IPv4 nor IPv6, which the list must drop without
    // losing the good entries before and after it.
    if (std::string(host) == "appletalk.test") return AF_APPLETALK;
    // The query is taken out around the real lookup and put back afterwards. Left in place,
    // FirstAddressFamily would come back into this function for the same host and recurse without
    // end.
    SetAddressFamilyQuery(nullptr);
    const int family = FirstAddressFamily(host);
    SetAddressFamilyQuery(&FamilyWithAppleTalk);
    return family;
}

// Whether localhost gives IPv6 or IPv4 first depends on the machine, so the expected text is
// worked out at run time by the same query the code under test uses.
std::string LocalhostAddress() {
    const int family = FirstAddressFamily("localhost");
    return family == AF_INET6 ? "::1" : "127.0.0.1";
}

// An entry that is to be skipped has no row in `listed`; the rows that remain must match the
// devices found one to one and in order.
struct RegistryCase {
    const char* what;
    std::vector<ImagingEntry> entries;
    std::vector<Listed> listed;
};

std::vector<RegistryCase> RegistryCases() {
    ImagingEntry unterminatedDesc = NetworkEntry(L"127.0.0.30");
    unterminatedDesc.values = {{L"DriverDesc", kNet, false}};
    ImagingEntry foreign = NetworkEntry(L"127.0.0.31");
    foreign.values = {{L"DriverDesc", L"Other Vendor WIA"}};
    ImagingEntry noData = NetworkEntry(L"127.0.0.32");
    noData.hasDeviceData = false;
    ImagingEntry noDesc = NetworkEntry(L"127.0.0.33");
    noDesc.values.clear();
    ImagingEntry noHost = NetworkEntry(L"127.0.0.34");
    noHost.deviceData = {{L"ModelName", L"Kelvo,Tern"}};
    ImagingEntry lowerCaseDesc = NetworkEntry(L"127.0.0.35");
    lowerCaseDesc.values = {{L"DriverDesc", L"kelvo updated traditional wia"}};

    return {
        {"USB entry without a friendly name",
         {UsbEntry(nullptr)},
         {{L"Kelvo WIA USB Driver", "", "", "", IPV_4, 1, 2}}},
        {"USB entry with a friendly name",
         {UsbEntry(L"Kelvo Tern 5210 (USB)")},
         {{L"Kelvo Tern 5210 (USB)", "Kelvo Tern 5210 (USB)", "", "", IPV_4, 1, 2}}},
        {"model name commas",
         {Model(L"127.0.0.30", L"Kelvo,Tern 5210 MFP"), Model(L"127.0.0.31", L"Kelvo Tern 5210 MFP"),
          Model(L"127.0.0.32", L",Tern 5210"), Model(L"127.0.0.33", L"Kelvo,"), Model(L"127.0.0.34", L"A,B,C")},
         {{kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.30", IPV_4, 0, 1},
          {kNet, "Kelvo Tern 5210 MFP", "Kelvo Tern 5210 MFP", "127.0.0.31", IPV_4, 0, 1},
          {kNet, "", "Tern 5210", "127.0.0.32", IPV_4, 0, 1},
          {kNet, "Kelvo", "", "127.0.0.33", IPV_4, 0, 1},
          {kNet, "A", "B,C", "127.0.0.34", IPV_4, 0, 1}}},
        {"protocol texts",
         {Protocol(L"127.0.0.30", L"2"), Protocol(L"127.0.0.31", L"23"), Protocol(L"127.0.0.32", L""),
          Protocol(L"127.0.0.33", L"x"), Protocol(L"127.0.0.34", L"4", false)},
         {{kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.30", IPV_4, 0, 2},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.31", IPV_4, 0, 1},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.32", IPV_4, 0, 0},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.33", IPV_4, 0, 0},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.34", IPV_4, 0, 4}}},
        {"unterminated values at the limit",
         {Model(L"127.0.0.30", k254, false), Model(L"127.0.0.31", k255, true),
          WithData(NetworkEntry(L""), {L"HostName", L"127.0.0.32", false}), unterminatedDesc},
         {{kNet, std::string(254, 'M'), std::string(254, 'M'), "127.0.0.30", IPV_4, 0, 1},
          {kNet, "", "", "127.0.0.31", IPV_4, 0, 1},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.32", IPV_4, 0, 1},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.30", IPV_4, 0, 1}}},
        {"an entry of unknown family among good ones",
         {NetworkEntry(L"127.0.0.30"), NetworkEntry(L"appletalk.test"), NetworkEntry(L"127.0.0.31")},
         {{kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.30", IPV_4, 0, 1},
          {kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.31", IPV_4, 0, 1}}},
        {"localhost",
         {NetworkEntry(L"localhost")},
         {{kNet, "Kelvo", "Tern 5210 MFP", LocalhostAddress(), LocalhostAddress() == "::1" ? IPV_6 : IPV_4, 0, 1}}},
        {"an unreachable device",
         {NetworkEntry(L"127.0.0.39"), NetworkEntry(L"127.0.0.30")},
         {{kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.30", IPV_4, 0, 1}}},
        {"host texts that are not canonical addresses",
         {NetworkEntry(L"127.0.0.30 x"), NetworkEntry(L"127.1"), NetworkEntry(L"")},
         {{kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.1", IPV_4, 0, 1}}},
        {"IPv6 loopback", {NetworkEntry(L"::1")}, {{kNet, "Kelvo", "Tern 5210 MFP", "::1", IPV_6, 0, 1}}},
        {"entries that are skipped",
         {foreign, noData, noDesc, noHost, lowerCaseDesc, NetworkEntry(L"127.0.0.36"), UsbEntry(L"U")},
         {{kNet, "Kelvo", "Tern 5210 MFP", "127.0.0.36", IPV_4, 0, 1}, {L"U", "U", "", "", IPV_4, 1, 2}}},
    };
}

class DeviceListTest : public ExtensionTest {};

TEST_F(DeviceListTest, RegistryCases) {
    // Opened before the first case, so that the checks after the loop find lines written by
    // whichever case caused them.
    LogWatch log;
    // Must be in place before the table is built and walked: the appletalk.test entry gets its odd
    // family from this query, and other hosts pass through it to the real lookup.
    SetAddressFamilyQuery(&FamilyWithAppleTalk);
    for (const RegistryCase& c : RegistryCases()) {
        // The keys belong to one case and go out of scope with it, before the next case sets up
        // its own.
        ImagingClassKeys keys(c.entries);
        ASSERT_TRUE(keys.ok()) << c.what;
        std::vector<Device> list;
        extension->GetDeviceInfo(list);
        // Stops the test on a wrong count, since the loop below uses the same index into both
        // lists.
        ASSERT_EQ(c.listed.size(), list.size()) << c.what;
        for (size_t i = 0; i < list.size(); ++i) {
            const Listed& want = c.listed[i];
            EXPECT_EQ(want.name, list[i].name) << c.what << " #" << i;
            EXPECT_EQ(want.modelHead, list[i].modelHead) << c.what << " #" << i;
            EXPECT_EQ(want.modelTail, list[i].modelTail) << c.what << " #" << i;
            EXPECT_EQ(want.address, list[i].address) << c.what << " #" << i;
            EXPECT_EQ(want.ipVersion, list[i].ipVersion) << c.what << " #" << i;
            EXPECT_EQ(want.isUsb, list[i].isUsb) << c.what << " #" << i;
            EXPECT_EQ(want.scanProtocol, list[i].scanProtocol) << c.what << " #" << i;
            // The walk leaves every device unmarked; marking is a separate step, done by
            // MarkSelectedDevice.
            EXPECT_EQ(0, list[i].isSelected);
        }
    }
    SetAddressFamilyQuery(nullptr);
    EXPECT_NE(std::string::npos, log.Lines().find("Device address not usable: 127.0.0.30 x"));
    EXPECT_NE(std::string::npos, log.Lines().find("IPVersion not detected"));
    EXPECT_NE(std::string::npos, log.Lines().find("HostName not readable"));
    // Covers the echoes of all cases together. The addresses tried must be loopback ones, and a
    // space would betray a host text that was passed on as it stood in the registry.
    for (const std::string& destination : icmp.Destinations()) {
        EXPECT_TRUE(destination.rfind("127.", 0) == 0 || destination == "::1") << destination;
        EXPECT_EQ(std::string::npos, destination.find(' ')) << "no raw host text is echoed";
    }
}

// A value that fills the limit without its NUL: Windows gives its 255
// characters; Wine reports room for a NUL it adds, which no longer fits, so
// the value counts as unreadable there. Either way no byte beyond it is read.
TEST_F(DeviceListTest, UnterminatedValueFillingTheLimit) {
    // 255 characters of two bytes fill the 510-byte limit exactly. ReadRegistryText allocates 510
    // / 2 + 1 = 256 characters for such a limit, so its own NUL goes to index 255, the last one,
    // just behind the text.
    ImagingClassKeys keys({Model(L"127.0.0.30", k255, false)});
    std::vector<Device> list;
    extension->GetDeviceInfo(list);
    ASSERT_EQ(1u, list.size());
    // The outcome itself tells the two platforms apart. Either the whole text arrives, in both
    // parts because it has no comma, or both parts are empty; a shortened text fails in either
    // branch.
    if (list[0].modelTail.empty()) {
        printf("[ WINE     ] a 255-character value stored without NUL is unreadable within 510 bytes here\n");
        EXPECT_EQ("", list[0].modelHead);
    } else {
        EXPECT_EQ(std::string(255, 'M'), list[0].modelTail);
        EXPECT_EQ(std::string(255, 'M'), list[0].modelHead);
    }
}

// inet_addr takes "0x7f000001" for 127.0.0.1, and so does the Windows name
// lookup; Wine's lookup does not. The device is then listed under the
// canonical address, or not at all: never under the raw text.
TEST_F(DeviceListTest, HexadecimalHostTextIsCanonicalOrUnusable) {
    ImagingClassKeys keys({NetworkEntry(L"0x7f000001")});
    std::vector<Device> list;
    extension->GetDeviceInfo(list);
    if (list.empty()) {
        printf("[ WINE     ] the name lookup does not take 0x7f000001: the device is unusable\n");
        // A host that gives no address must not be echoed either.
        EXPECT_TRUE(icmp.Destinations().empty());
    } else {
        EXPECT_EQ("127.0.0.1", list[0].address);
    }
}

// A USB device has no address to test, so it is listed without the reachability pass; the hardware
// id is taken over from the entry.
TEST_F(DeviceListTest, UsbEntriesAreListedWithoutAnEcho) {
    ImagingClassKeys keys({UsbEntry(L"Kelvo Tern USB")});
    std::vector<Device> list;
    extension->GetDeviceInfo(list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(L"USB\\VID_4B56&PID_1A01&MI_00", list[0].usbHardwareId);
    EXPECT_TRUE(icmp.Destinations().empty());
}

TEST_F(DeviceListTest, NetworkDevicesAreEchoedAllAtOnce) {
    for (const char* address : {kDeviceA, kDeviceB, kDeviceC, "127.0.0.33", "127.0.0.34"})
        icmp.Answer(address, FakeEchoAnswer{1, IP_SUCCESS, 0, 300});
    // Five devices are fewer than kEchoesAtOnce, so they fit in a single round and all five echoes
    // can overlap. Echoes sent one after another would give a highest count of 1.
    ImagingClassKeys keys({NetworkEntry(L"127.0.0.30"), NetworkEntry(L"127.0.0.31"), NetworkEntry(L"127.0.0.32"),
                           NetworkEntry(L"127.0.0.33"), NetworkEntry(L"127.0.0.34")});
    std::vector<Device> list;
    extension->GetDeviceInfo(list);
    ASSERT_EQ(5u, list.size());
    EXPECT_EQ(5, icmp.MostInFlight()) << "every echo was in flight at the same time";
    const char* order[] = {kDeviceA, kDeviceB, kDeviceC, "127.0.0.33", "127.0.0.34"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(order[i], list[i].address) << "registry order is kept";
}

// GetDeviceInfo appends and does not clear: two entries walked twice give four devices, the second
// pair repeating the first. A caller who wants a fresh list has to empty it first. The key index
// starts again with each walk, so it ends at 2 and not at 4.
TEST_F(DeviceListTest, SecondWalkAppendsTheSameDevicesAgain) {
    ImagingClassKeys keys({NetworkEntry(L"127.0.0.30"), UsbEntry(L"U")});
    std::vector<Device> list;
    extension->GetDeviceInfo(list);
    extension->GetDeviceInfo(list);
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(list[0].address, list[2].address);
    EXPECT_EQ(list[1].name, list[3].name);
    EXPECT_EQ(2u, extension->m_deviceKeyIndex) << "the index counts the attempts of the last walk";
}

// The name stays empty, which matters below: a USB current device with an empty name matches such
// an entry.
Device Net(const char* address) {
    Device d;
    d.address = address;
    return d;
}

Device Usb(const wchar_t* name) {
    Device d;
    d.isUsb = 1;
    d.name = name;
    return d;
}

// `current` stands for what GetDeviceIP found, `marked` for the one entry that should then carry
// the mark.
struct MarkCase {
    const char* what;
    std::vector<Device> list;
    Device current;
    int marked;  // index, or -1 for none
};

// A network device is matched by address, and an empty address falls back to the first entry. A
// USB device is matched by exact name against all entries, whatever their kind, so Usb(L"") finds
// Net(kDeviceA) at index 0 through its empty name. Marking and picking are checked on the same
// list, in the order the dialog uses.
TEST_F(DeviceListTest, MarkAndPickTheCurrentDevice) {
    const MarkCase cases[] = {
        {"network match", {Net(kDeviceA), Net(kDeviceB)}, Net(kDeviceB), 1},
        {"network without address marks the first", {Net(kDeviceA), Net(kDeviceB)}, Net(""), 0},
        {"no match", {Net(kDeviceA), Net(kDeviceB)}, Net(kDeviceC), -1},
        {"USB by name", {Net(kDeviceA), Usb(L"U1"), Usb(L"U2")}, Usb(L"U2"), 2},
        {"USB names are case-sensitive", {Usb(L"U1")}, Usb(L"u1"), -1},
        {"two empty USB names match", {Usb(L"U1"), Usb(L"")}, Usb(L""), 1},
        {"a USB current device matches any entry by name", {Net(kDeviceA), Usb(L"U1")}, Usb(L""), 0},
        {"empty list", {}, Net(""), -1},
    };
    for (const MarkCase& c : cases) {
        CQRL_DeviceBase base;
        base.m_deviceList = c.list;
        // Each entry starts out marked, so a mark that was merely left alone shows up as an error.
        // With `marked` at -1 no index matches and all entries must read 0.
        for (Device& d : base.m_deviceList) d.isSelected = 1;  // stale marks are cleared
        extension->MarkSelectedDevice(c.current, &base);
        for (size_t i = 0; i < base.m_deviceList.size(); ++i)
            EXPECT_EQ(static_cast<int>(i) == c.marked ? 1 : 0, base.m_deviceList[i].isSelected) << c.what << " #" << i;

        Device current = c.current;
        // A sentinel: the listed devices have an empty model tail, so "kept" survives only if
        // nothing was copied into `current`.
        current.modelTail = "kept";
        extension->PickCurrentDevice(base.m_deviceList, current);
        // A list of one is picked even when nothing was marked. In the case-sensitive row "u1"
        // does not match "U1", yet the single entry still becomes the current device.
        if (base.m_deviceList.size() == 1) {
            EXPECT_EQ(base.m_deviceList[0].address, current.address) << c.what << ": a single entry is current";
            EXPECT_EQ("", current.modelTail) << c.what;
        } else if (c.marked >= 0) {
            EXPECT_EQ(base.m_deviceList[c.marked].name, current.name) << c.what;
            EXPECT_EQ(base.m_deviceList[c.marked].address, current.address) << c.what;
        } else {
            EXPECT_EQ("kept", current.modelTail) << c.what << ": nothing picked";
        }
    }
}

// The dialog's WIA root item with the device properties.
struct RootItem {
    // The reference held since creation belongs to this struct and is given back in the
    // destructor. The dialog data holds just the bare pointer, so it must not be used once this
    // struct is gone.
    FakeWiaItem* root = new FakeWiaItem(GUID_NULL);
    DEVICEDIALOGDATA2 data{};
    RootItem() { data.pIWiaItemRoot = root; }
    ~RootItem() { root->Release(); }
};

// A null `name` leaves that property unset, and a null `expectedAddress` means the address of
// localhost, which is known only at run time.
struct PropertyCase {
    const wchar_t* description;
    const wchar_t* address;
    const wchar_t* name;
    uint8_t isUsb;
    const char* expectedAddress;
    const wchar_t* expectedName;
};

TEST_F(DeviceListTest, CurrentDeviceFromTheWiaRootItem) {
    const PropertyCase cases[] = {
        {L"Kelvo Updated Traditional WIA", L"127.0.0.30", L"Kelvo scanner", 0, "127.0.0.30", L""},
        {L"Kelvo Updated Traditional WIA", L"localhost", nullptr, 0, nullptr, L""},
        {L"Kelvo Updated Traditional WIA", L"127.1", nullptr, 0, "127.0.0.1", L""},
        {L"Kelvo Updated Traditional WIA", L"127.0.0.30 x", nullptr, 0, "127.0.0.30 x", L""},  // kept, unusable
        {L"Kelvo Updated Traditional WIA", L"::1", nullptr, 0, "::1", L""},
        {L"Kelvo WIA USB", L"127.0.0.30", L"Kelvo Tern USB", 1, "", L"Kelvo Tern USB"},
        {L"US", L"127.0.0.30", L"x", 0, "127.0.0.30", L""},  // too short to be USB
    };
    for (const PropertyCase& c : cases) {
        RootItem item;
        item.root->SetText(4, c.description);
        item.root->SetText(38920, c.address);
        if (c.name) item.root->SetText(7, c.name);
        Device current;
        extension->GetDeviceIP(&item.data, current);
        EXPECT_EQ(c.isUsb, current.isUsb) << c.address;
        EXPECT_EQ(c.expectedAddress ? c.expectedAddress : LocalhostAddress(), current.address) << c.address;
        EXPECT_EQ(c.expectedName, current.name) << c.address;
        EXPECT_EQ(IPV_4, current.ipVersion) << "not set here";
    }
}

// Puts a counted object where texts are expected, so that a property value that is read but not
// released shows up as a raised reference count.
TEST_F(DeviceListTest, WiaPropertyValuesAreFreed) {
    RootItem item;
    FakeWiaItem* value = new FakeWiaItem(GUID_NULL);
    IUnknown* object = static_cast<IWiaItem2*>(value);
    item.root->SetObject(4, object);
    item.root->SetObject(38920, object);
    item.root->SetObject(7, object);
    // Taken after the three properties are set, so that what the root item itself holds is already
    // in the figure and the comparison sees the call alone.
    const LONG before = value->RefCount();
    Device current;
    extension->GetDeviceIP(&item.data, current);
    EXPECT_EQ(before, value->RefCount()) << "each value read was released";
    EXPECT_EQ(0, current.isUsb);
    EXPECT_EQ("", current.address) << "an address that is no text is not taken";
    const LONG rootBefore = item.root->RefCount();
    // Makes the property read fail, to check that the root item's count is balanced on the early
    // way out as well.
    item.root->m_readResult = E_FAIL;
    extension->GetDeviceIP(&item.data, current);
    EXPECT_EQ(rootBefore, item.root->RefCount()) << "root item released on the failure path";
    value->Release();
}

// Names through a fake of this program's own lookups: mapped to loopback,
// held as by a name server that never answers, or not found. No query leaves
// the machine.
class NameLookupTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        // Without replaced lookups the tests would put their made-up names to the real resolver,
        // so the test stops here.
        ASSERT_TRUE(names.ok()) << "the program imports no name lookups to replace";
    }
    bool Asked(const std::string& name) const {
        for (const std::string& asked : names.AskedNames()) {
            if (asked == name) return true;
        }
        return false;
    }
    // Replaces the lookups of the test program's own module. As a member it is in place before
    // SetUp runs and lasts until the test object is destroyed.
    FakeNameLookup names{GetModuleHandleW(nullptr)};
};

// A window of this thread, asked by another thread while the lookups run.
struct WindowAskedMeanwhile {
    // The thread gets a pointer to this object while it is still being constructed. That works
    // because `thread` is the last member: members are initialised in the order of their
    // declaration, so the window and both results exist before the thread starts.
    WindowAskedMeanwhile() : thread(CreateThread(nullptr, 0, &Ask, this, 0, nullptr)) {}
    ~WindowAskedMeanwhile() {
        // The thread uses this object, so it has to end first. Its sleep and its longest wait come
        // to 300 + 5000 ms, well under the 10 seconds allowed. DestroyWindow must run on the
        // thread that created the window, which is this one.
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        DestroyWindow(window);
    }
    static DWORD WINAPI Ask(LPVOID self) {
        auto* asked = static_cast<WindowAskedMeanwhile*>(self);
        // Gives the test thread time to get into its wait for the lookups.
        Sleep(300);
        DWORD_PTR result = 0;
        const ULONGLONG start = GetTickCount64();
        // A message sent to another thread's window returns once that thread handles it. Success
        // therefore shows that the waiting thread answers messages, and the 5-second limit ends
        // the attempt if it does not.
        asked->answered = SendMessageTimeoutW(asked->window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
        asked->answerMs = GetTickCount64() - start;
        return 0;
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    bool answered = false;
    ULONGLONG answerMs = 0;
    HANDLE thread;
};

// Two names are held and two are mapped, with a plain address between them. The held ones use up
// the whole waiting time and are then left out, while the other three keep their registry order.
TEST_F(NameLookupTest, NamesAreLookedUpTogetherWithinOneBoundedWait) {
    names.Hold("held-a.test");
    names.Hold("held-c.test");
    names.Map("scanner-b.test", kDeviceB);
    names.Map("scanner-d.test", kDeviceA);
    ImagingClassKeys keys({NetworkEntry(L"held-a.test"), NetworkEntry(L"scanner-b.test"), NetworkEntry(L"held-c.test"),
                           NetworkEntry(L"127.0.0.32"), NetworkEntry(L"scanner-d.test")});
    LogWatch log;
    std::vector<Device> list;
    ULONGLONG took = 0;
    {
        WindowAskedMeanwhile asked;
        const ULONGLONG start = GetTickCount64();
        extension->GetDeviceInfo(list);
        took = GetTickCount64() - start;
        // The results are plain fields written by the other thread, so they are read after it has
        // ended.
        WaitForSingleObject(asked.thread, 10000);
        EXPECT_TRUE(asked.answered);
        EXPECT_LT(asked.answerMs, 500u) << "the window answered while the names were looked up";
    }
    printf("[ INFO     ] two names that never resolve held the device list for %llu ms\n", took);
    // The 100 ms leave room for the coarse steps of GetTickCount64. The upper bound below stays
    // 500 ms short of two full waits, so looking up the held names one after the other would fail
    // it.
    EXPECT_GE(took + 100, kNameLookupBudgetMs) << "the names were given their time";
    EXPECT_LT(took, 2 * kNameLookupBudgetMs - 500) << "one wait for both held names, not one each";
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(kDeviceB, list[0].address) << "registry order is kept";
    EXPECT_EQ(kDeviceC, list[1].address);
    EXPECT_EQ(kDeviceA, list[2].address);
    EXPECT_NE(std::string::npos, log.Lines().find("Name lookup did not end in time: held-a.test"));
    EXPECT_NE(std::string::npos, log.Lines().find("Name lookup did not end in time: held-c.test"));
}

TEST_F(NameLookupTest, CurrentDeviceNameIsLookedUpWithinTheBound) {
    names.Hold("held.test");
    RootItem item;
    item.root->SetText(4, L"Kelvo Updated Traditional WIA");
    item.root->SetText(38920, L"held.test");
    Device current;
    const ULONGLONG start = GetTickCount64();
    extension->GetDeviceIP(&item.data, current);
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_LT(took, kNameLookupBudgetMs + 500);
    EXPECT_EQ("held.test", current.address) << "a name not resolved in time keeps the property text";
}

// The host-text filter: a text with characters no host name has never
// reaches the resolver, even one that would answer every name.
TEST_F(NameLookupTest, TextsThatCannotNameAHostNeverReachTheResolver) {
    names.MapEveryName(kDeviceA);
    const std::vector<std::string> notHosts = {"scanner one.test", "scanner/one", "user@scanner",
                                               "scanner?one",      "scanner#one", "scanner\\one"};
    std::vector<ImagingEntry> entries;
    for (const std::string& text : notHosts) entries.push_back(NetworkEntry(std::wstring(text.begin(), text.end())));
    entries.push_back(NetworkEntry(L"scanner.test"));
    ImagingClassKeys keys(entries);
    std::vector<Device> list;
    extension->GetDeviceInfo(list);
    ASSERT_EQ(1u, list.size()) << "only the host name is listed";
    EXPECT_EQ(kDeviceA, list[0].address);
    EXPECT_TRUE(Asked("scanner.test"));

    RootItem item;
    item.root->SetText(4, L"Kelvo Updated Traditional WIA");
    item.root->SetText(38920, L"scanner one.test");
    Device current;
    extension->GetDeviceIP(&item.data, current);
    EXPECT_EQ("scanner one.test", current.address) << "the property text stays; no URL is built from it";
    for (const std::string& text : notHosts) EXPECT_FALSE(Asked(text)) << text << " reached the resolver";
}

}  // namespace
