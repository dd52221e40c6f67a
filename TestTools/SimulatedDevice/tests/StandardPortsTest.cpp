// Tests of the simulated device on a loopback address of its own: a scan
// client reaches it from the bare host at ports 80 and 443, and without the
// rights for those ports it falls back to free ones and says so.
#include "SimulatedDevice.h"

#include "ScanSoapClient.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Other tests use other addresses of 127.0.0.0/8; these are this test's.
// Each test case runs as a process of its own, in parallel with the others:
// each has its own address, so that no two bind the same ports at once.
constexpr const char* kStandardAddress = "127.0.0.20";
constexpr const char* kHttpsOnlyAddress = "127.0.0.24";
constexpr const char* kFallbackAddress = "127.0.0.23";
constexpr uid_t kNobody = 65534;

struct CertFolder {
    fs::path path = fs::temp_directory_path() / ("simdevice-ports-" + std::to_string(::getpid()));
    CertFolder() { fs::create_directories(path); }
    ~CertFolder() { fs::remove_all(path); }
};

TEST(StandardPorts, ClientReachesTheDeviceFromItsBareHostOverHttpAndHttps) {
    if (::geteuid() != 0) GTEST_SKIP() << "ports 80 and 443 need root here; the fallback test covers this user";
    CertFolder certs;
    simdevice::SimulatedDevice::Options options;
    options.address = kStandardAddress;
    options.certDir = certs.path.string();
    simdevice::SimulatedDevice device(options);
    ASSERT_EQ(device.baseUrl(), "http://127.0.0.20");
    ASSERT_EQ(device.tlsBaseUrl(), "https://127.0.0.20");
    ::setenv("SSL_CERT_FILE", device.tlsFiles().certFile.c_str(), 1);

    for (std::string url : {device.baseUrl(), device.tlsBaseUrl()}) {
        CScanSoapClient client;
        short major = 0, minor = 0;
        std::string endpoint = url + simdevice::kServicePath;
        EXPECT_EQ(client.GetScanInterfaceVersion(endpoint, major, minor), 0) << url;
        EXPECT_EQ(major, 2) << url;
    }
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(device.received("GetInterfaceVersionRequest").size(), 2u);
}

// A device whose plain service is off: the scan client gets no answer over
// http and its answer over https.
TEST(StandardPorts, HttpsOnlyDeviceAnswersOnlyOverTls) {
    CertFolder certs;
    simdevice::SimulatedDevice::Options options;
    options.address = kHttpsOnlyAddress;
    options.certDir = certs.path.string();
    options.httpsOnly = true;
    simdevice::SimulatedDevice device(options);
    ::setenv("SSL_CERT_FILE", device.tlsFiles().certFile.c_str(), 1);
    CScanSoapClient client;
    short major = 0, minor = 0;
    std::string plain = device.baseUrl() + simdevice::kServicePath;
    std::string secure = device.tlsBaseUrl() + simdevice::kServicePath;
    EXPECT_NE(client.GetScanInterfaceVersion(plain, major, minor), 0);
    EXPECT_EQ(client.GetScanInterfaceVersion(secure, major, minor), 0);
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(device.received("GetInterfaceVersionRequest").size(), 1u);
}

// In a child that has given up root, as a user without the rights runs it.
TEST(StandardPorts, WithoutTheRightsTheDeviceTakesFreePortsOnItsAddress) {
    CertFolder certs;
    fs::permissions(certs.path, fs::perms::all);
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(kNobody) != 0) ::_exit(2);
        simdevice::SimulatedDevice::Options options;
        options.address = kFallbackAddress;
        options.certDir = certs.path.string();
        simdevice::SimulatedDevice device(options);
        std::string plain = device.baseUrl(), secure = device.tlsBaseUrl();
        bool freePorts = plain.rfind("http://127.0.0.23:", 0) == 0 && plain != "http://127.0.0.23:80" &&
                         secure.rfind("https://127.0.0.23:", 0) == 0 && secure != "https://127.0.0.23:443";
        CScanSoapClient client;
        short major = 0, minor = 0;
        std::string endpoint = plain + simdevice::kServicePath;
        ::_exit(freePorts && client.GetScanInterfaceVersion(endpoint, major, minor) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not give up root; 1: no fallback to free ports";
}

}  // namespace
