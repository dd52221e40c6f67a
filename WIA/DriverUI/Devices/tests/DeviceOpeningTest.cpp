// The devices part of opening the scan dialog, in the dialog's order: the
// list, the current device from the WIA root item, its mark and pick, the
// model flags, the SNMP manager's protocol, the device data, the client, the
// scheme and the base address, for a device that answers and a silent one.
#include <gtest/gtest.h>

#include "DeviceClientInterface.h"
#include "DevicesTestSupport.h"
#include "FakeWiaItem.h"
#include "ImagingClassKeys.h"
#include "LoopbackResponder.h"
#include "ModelCatalogue.h"
#include "SNMPManager.h"

namespace {

// Runs the device steps of the opening in sequence against loopback fakes and checks what they
// leave behind. The registry walk gives the list and the root item the current address; marking
// and picking join the two, and the picked device then drives the model flags, the protocol, the
// device data, the client and the base address. Each step uses results of those before it, so the
// order matters. One case has a device that answers over http, the other one that accepts neither
// scheme.
struct OpeningCase {
    const char* what;
    ResponderMode http;
    bool usable;
    const char* baseUrl;
};

class DeviceOpeningTest : public ExtensionTest {};

TEST_F(DeviceOpeningTest, OpeningFindsTheCurrentDeviceAndItsBaseAddress) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    // A real catalogue row supplies the model name, so that the flags and colour modes can be
    // compared with that same row.
    const ModelRecord& row = rows[0];
    const OpeningCase cases[] = {
        {"device answers over http", ResponderMode::VersionReply, true, "http://127.0.0.31"},
        {"silent device", ResponderMode::Silent, false, "127.0.0.31"},
    };
    for (const OpeningCase& c : cases) {
        // The model name follows the comma and so becomes the model tail, by which the row is
        // found again. The last device does not answer its echo and must drop out.
        ImagingClassKeys keys({NetworkEntry(L"127.0.0.30"), NetworkEntry(L"127.0.0.31", L"Kelvo," + row.ModelName),
                               NetworkEntry(L"127.0.0.39")});
        LoopbackResponder http(kDeviceB, c.http);
        LoopbackResponder https(kDeviceB, ResponderMode::Silent);
        // Sends the queries for both schemes to the two responders. The https one is silent in
        // either case, so http alone decides whether the device is usable.
        DeviceClientInterface::SetSchemePorts(http.Port(), https.Port());
        FakeWiaItem* root = new FakeWiaItem(GUID_NULL);
        root->SetText(4, L"Kelvo Updated Traditional WIA");
        root->SetText(38920, L"127.0.0.31");
        DEVICEDIALOGDATA2 dialogData{};
        dialogData.pIWiaItemRoot = root;

        const ULONGLONG start = GetTickCount64();
        extension->m_snmpManager = std::make_shared<CSNMPManager>();
        extension->m_deviceBase = std::make_shared<CQRL_DeviceBase>();
        CQRL_DeviceBase& base = *extension->m_deviceBase;
        extension->GetDeviceInfo(base.m_deviceList);
        Device current;
        extension->GetDeviceIP(&dialogData, current);
        extension->MarkSelectedDevice(current, &base);
        // GetDeviceIP gave just the address; the model tail and the scan protocol needed below
        // come from the list entry copied here.
        extension->PickCurrentDevice(base.m_deviceList, current);
        extension->ApplyModelFlags(WidenBytes(current.modelTail));
        // Uses the scan support flags that ApplyModelFlags has just set.
        extension->m_snmpManager->DetermineActiveScanProtocol(WidenBytes(current.address).c_str(), current.scanProtocol,
                                                              extension->m_yvpScanSupport != 0,
                                                              extension->m_ippScanSupport != 0, current.ipVersion);
        base.m_config.scanServicePath = "/webservices/ScanService/2";
        ASSERT_EQ(1, base.InitializeDevBasedata(extension->m_snmpManager.get(), &current)) << c.what;
        extension->CreateDeviceClient(current);
        Device& device = *extension->m_currentDevice;
        const bool usable = extension->UpdateDeviceHTTPorHTTPSProtocol(device);
        // A copy, so that the full address is written into it and the path in `base` stays
        // relative.
        DeviceBaseConfig config = base.m_config;
        // Built whatever the scheme: a device without connectivity gets no base address.
        const bool built = extension->BuildDeviceBaseUrl(device, config);
        const ULONGLONG took = GetTickCount64() - start;
        root->Release();

        printf("[ INFO     ] %s: the devices part of the opening took %llu ms\n", c.what, took);
        ASSERT_EQ(2u, base.m_deviceList.size()) << c.what << ": the silent echo is not listed";
        EXPECT_EQ(1, base.m_deviceList[1].isSelected) << c.what;
        EXPECT_EQ(row.ModelName, WidenBytes(device.modelTail)) << c.what;
        EXPECT_EQ(row.YVPScanSupport ? 1 : 0, extension->m_yvpScanSupport) << c.what;
        EXPECT_EQ(row.ColorModes, base.m_colorList) << c.what;
        EXPECT_EQ(c.usable, usable) << c.what;
        EXPECT_EQ(c.usable, built) << c.what;
        EXPECT_EQ(c.baseUrl, device.address) << c.what;
        if (c.usable) {
            EXPECT_EQ("http://127.0.0.31/webservices/ScanService/2", config.scanServicePath) << c.what;
        } else {
            EXPECT_EQ("NoConnectivity", device.urlScheme) << c.what;
            EXPECT_EQ(0, config.urlPrefixed) << c.what << ": nothing to hand on";
        }
        // Leaves room for two version queries that run into their time limit, one for each scheme,
        // and 1500 ms for everything else.
        EXPECT_LT(took, 2 * kVersionQueryBudgetMs + 1500) << c.what;
    }
    // The ports are set on the class and not on one client, so they would outlast the responders
    // they point to.
    DeviceClientInterface::SetSchemePorts(0, 0);
}

}  // namespace
