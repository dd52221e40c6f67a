// SNMP manager stand-in: each question reaches the responder a test set,
// with the question's arguments, and has its documented answer without one.
#include <gtest/gtest.h>

#include "SNMPManager.h"

namespace {

// Sets responders on the SNMP manager and checks that arguments reach them and answers come back
// unchanged. Responders are process-wide, not part of the `snmp` object, so TearDown removes all
// three after each test. That also matters because some of them hold references to a test's local
// variables, which are gone once its body ends.
class SNMPManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        CSNMPManager::SetErrorInfoResponder(nullptr);
        CSNMPManager::SetScanProtocolResponder(nullptr);
        CSNMPManager::SetSslResponder(nullptr);
    }
    CSNMPManager snmp;
};

TEST_F(SNMPManagerTest, WithoutRespondersTheDocumentedAnswersCome) {
    AlertStatusList alerts;
    EXPECT_FALSE(snmp.GetErrorInfo(L"127.0.0.30", alerts));
    // USB is set beforehand so that an overwritten protocol would show.
    ScanInterface protocol = SCAN_INTERFACE_USB;
    snmp.DetermineActiveScanProtocol(L"127.0.0.30", protocol, true, false, IPV_4);
    EXPECT_EQ(SCAN_INTERFACE_USB, protocol) << "the caller's protocol stays";
    EXPECT_EQ(kSslUndecided, snmp.IsSSLEnabled(L"127.0.0.30", L"1.3.6"));
}

TEST_F(SNMPManagerTest, ScanProtocolResponderGetsTheArgumentsAndDecides) {
    std::wstring seenAddress;
    // The flags start as the opposite of what is passed below, so a responder that never ran, or
    // got them swapped, fails the checks.
    bool seenYvp = false, seenIpp = true;
    IPVersion seenVersion = IPV_NOT_DETECTED;
    CSNMPManager::SetScanProtocolResponder([&](const std::wstring& address, bool yvp, bool ipp, IPVersion version) {
        seenAddress = address;
        seenYvp = yvp;
        seenIpp = ipp;
        seenVersion = version;
        return static_cast<ScanInterface>(kScanInterfaceOther);
    });
    ScanInterface protocol = SCAN_INTERFACE_NETWORK;
    snmp.DetermineActiveScanProtocol(L"::1", protocol, true, false, IPV_6);
    EXPECT_EQ(kScanInterfaceOther, protocol);
    EXPECT_EQ(L"::1", seenAddress);
    EXPECT_TRUE(seenYvp);
    EXPECT_FALSE(seenIpp);
    EXPECT_EQ(IPV_6, seenVersion);
}

TEST_F(SNMPManagerTest, SslResponderAnswersEachOfItsValues) {
    std::wstring seenOid;
    // The 7 stands for the other non-zero answers, which must pass through without being mapped to
    // a named one.
    for (int answer : {kSslUndecided, kSslEnabled, kSslDisabled, kSslNoConnectivity, 7}) {
        CSNMPManager::SetSslResponder([&, answer](const std::wstring&, const std::wstring& oid) {
            seenOid = oid;
            return answer;
        });
        EXPECT_EQ(answer, snmp.IsSSLEnabled(L"127.0.0.30", L"1.3.6.1.4.1.99991.2.4.1.1"));
        EXPECT_EQ(L"1.3.6.1.4.1.99991.2.4.1.1", seenOid);
    }
    CSNMPManager::SetSslResponder(nullptr);
    // With no responder left, the null address is not even converted to text.
    EXPECT_EQ(kSslUndecided, snmp.IsSSLEnabled(nullptr, L""));
}

TEST_F(SNMPManagerTest, ErrorInfoResponderFillsTheAlerts) {
    CSNMPManager::SetErrorInfoResponder([](const std::wstring& host, AlertStatusList& alerts) {
        alerts.push_back({"12-345", "tray", "Paper out"});
        // The result depends on the host, so a true answer proves that the host arrived.
        return host == L"127.0.0.30";
    });
    AlertStatusList alerts;
    EXPECT_TRUE(snmp.GetErrorInfo(L"127.0.0.30", alerts));
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("12-345", alerts[0].alertCode);
}

}  // namespace
