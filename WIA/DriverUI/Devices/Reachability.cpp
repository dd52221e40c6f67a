// Reachability of network devices by one ICMP echo over IPv4 or IPv6, and
// the concurrent pass over the device list.
#include "Reachability.h"

#include <algorithm>
#include <memory>

#include "AddressLookup.h"
#include "IcmpEcho.h"
#include "MessageWait.h"
#include "ModuleLog.h"
#include "ScanExtension.h"
#include "ThreadPass.h"

namespace {

// The IPv6 echo carries these bytes; the IPv4 echo none.
const char kEchoData[] = "Kelvo Driver Ping";
// The terminator is not sent: the array holds 18 bytes, the echo carries 17.
constexpr WORD kEchoDataBytes = sizeof(kEchoData) - 1;
// Room the documented minimum asks beyond the reply record and the data: an
// ICMP error message.
constexpr DWORD kReplySlackBytes = 8;
// The status block an asynchronous-capable echo writes into the reply buffer.
constexpr DWORD kIoStatusBlockBytes = 2 * sizeof(void*);
constexpr UCHAR kEchoTimeToLive = 255;
// Put into the IPv6 destination as the driver family has always done; an
// echo carries no port, so it changes nothing on the wire.
constexpr USHORT kEchoDestinationPort = 161;

// Owns one ICMP handle and closes it on every return path of the echo functions. Copying is
// disabled because two owners would close the same handle twice. Closing goes through the table in
// use at that moment, so the table must not be exchanged while an echo is running.
class IcmpHandle {
public:
    explicit IcmpHandle(HANDLE handle) : m_handle(handle) {}
    ~IcmpHandle() {
        if (ok()) Icmp().closeHandle(m_handle);
    }
    IcmpHandle(const IcmpHandle&) = delete;
    IcmpHandle& operator=(const IcmpHandle&) = delete;
    // Both null and INVALID_HANDLE_VALUE count as a failed open, and neither is passed to
    // closeHandle.
    bool ok() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Logs the number of replies but the details of the first one only. The casts to long match the
// %ld in the formats; lineEnds adds the trailing line break that the IPv6 log lines carry.
void LogReplies(DWORD count, ULONG status, ULONG roundTripMs, bool lineEnds) {
    WriteLog(count == 1 ? L"\tReceived %ld icmp message response" : L"\tReceived %ld icmp message responses",
             static_cast<long>(count));
    WriteLog(count == 1 ? L"\tInformation from this response:" : L"\tInformation from the first response:");
    WriteLog(lineEnds ? L"\tStatus = %ld\n" : L"\tStatus = %ld", static_cast<long>(status));
    WriteLog(lineEnds ? L"\tRoundtrip time = %ld milliseconds\n" : L"\tRoundtrip time = %ld milliseconds",
             static_cast<long>(roundTripMs));
}

// Only an echo reply counts: "destination unreachable" and the other error
// messages come back as replies too.
bool EchoIPv4(const std::string& address) {
    WriteLog(L"Checking device IPv4 address");
    in_addr destination{};
    if (inet_pton(AF_INET, address.c_str(), &destination) != 1) {
        WriteLog(L"\t CheckDeviceActive::inet_addr failed!!\r\n");
        return false;
    }
    IcmpHandle icmp(Icmp().createFile());
    if (!icmp.ok()) {
        WriteLog(L"\t Unable to open handle.\r\n");
        WriteLog(L"IcmpCreatefile returned error: %ld\n", static_cast<long>(GetLastError()));
        return false;
    }
    std::vector<BYTE> reply(sizeof(ICMP_ECHO_REPLY) + kReplySlackBytes, 0);
    const DWORD count = Icmp().sendEcho(icmp.get(), destination.s_addr, nullptr, 0, nullptr, reply.data(),
                                        static_cast<DWORD>(reply.size()), kEchoTimeoutMs);
    if (count == 0) {
        WriteLog(L"\tCall to IcmpSendEcho failed.\n");
        WriteLog(L"\tIcmpSendEcho returned error: %ld\n", static_cast<long>(GetLastError()));
        return false;
    }
    const auto* first = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
    // Any reply is an answer; its status is only logged.
    LogReplies(count, first->Status, first->RoundTripTime, false);
    return true;
}

bool EchoIPv6(const std::string& address) {
    WriteLog(L"Checking device IPv6 address");
    sockaddr_in6 source{};
    source.sin6_family = AF_INET6;
    IcmpHandle icmp(Icmp().create6File());
    if (!icmp.ok()) {
        WriteLog(L"Call to ICMP6CreateFile() failed.Error Code = %d", static_cast<int>(GetLastError()));
        return false;
    }
    std::vector<BYTE> reply(sizeof(Icmpv6EchoReply) + kEchoDataBytes + kReplySlackBytes + kIoStatusBlockBytes, 0);
    IP_OPTION_INFORMATION options{};
    options.Ttl = kEchoTimeToLive;
    sockaddr_in6 destination{};
    destination.sin6_family = AF_INET6;
    INT length = sizeof(destination);
    WriteLog(L"Calling to WSAStringToAddress() ");
    std::string text = address;
    if (WSAStringToAddressA(&text[0], AF_INET6, nullptr, reinterpret_cast<sockaddr*>(&destination), &length) != 0) {
        WriteLog(L"Call to WSAStringToAddress() failed.Error Code = %d", WSAGetLastError());
        return false;
    }
    destination.sin6_port = htons(kEchoDestinationPort);
    WriteLog(L"Calling to Icmp6SendEcho2() ");
    char data[kEchoDataBytes];
    memcpy(data, kEchoData, kEchoDataBytes);
    const DWORD count =
        Icmp().send6Echo2(icmp.get(), nullptr, nullptr, nullptr, &source, &destination, data, kEchoDataBytes, &options,
                          reply.data(), static_cast<DWORD>(reply.size()), kEchoTimeoutMs);
    if (count == 0) {
        WriteLog(L"\tCall to Icmp6SendEcho2 failed.\n");
        WriteLog(L"\tIcmp6SendEcho2 returned error: %ld\n", static_cast<long>(GetLastError()));
        return false;
    }
    const auto* first = reinterpret_cast<const Icmpv6EchoReply*>(reply.data());
    LogReplies(count, first->Status, first->RoundTripTime, true);
    return true;
}

}  // namespace

// Picks the echo by the address family. Empty text, a Winsock start failure and an undetected
// family all give false, the same answer as a device that stays silent.
bool CQRL_ScanDS::CheckDeviceActive(std::string address) {
    if (address.empty()) {
        WriteLog(L"\t CheckDeviceActive::Parameter invalid!!!\r\n");
        return false;
    }
    const IPVersion version = GetIPVersion(address.c_str());
    // Stays in scope until the chosen echo has returned.
    WinsockSession winsock;
    if (!winsock.ok()) {
        WriteLog(L"\t CheckDeviceActive::WSAStartup failed!!\r\n");
        return false;
    }
    if (version == IPV_4) return EchoIPv4(address);
    if (version == IPV_6) return EchoIPv6(address);
    WriteLog(L"\tIPVersion not detected\n");
    return false;
}

// Gives one flag per address, in the order of addresses. The work runs in batches of at most
// kEchoesAtOnce threads, and each thread calls CheckDeviceActive for one address.
std::vector<bool> CheckDevicesActive(CQRL_ScanDS& extension, const std::vector<std::string>& addresses) {
    // Each echo is bounded by its own time-out, so the pass waits for all.
    auto answered = std::make_shared<std::vector<char>>(addresses.size(), 0);
    // A batch starts only after the wait for the previous one. If the limit were 4, ten addresses
    // would run as 0 to 3, 4 to 7 and 8 to 9; min keeps the last batch inside the list.
    for (size_t start = 0; start < addresses.size(); start += kEchoesAtOnce) {
        const size_t end = std::min(addresses.size(), start + kEchoesAtOnce);
        RunEachOnItsOwnThread(
            end - start,
            [&extension, answered, addresses, start](size_t i) {
                (*answered)[start + i] = extension.CheckDeviceActive(addresses[start + i]) ? 1 : 0;
            },
            INFINITE);
    }
    // Converted only here, after the last wait. The threads write to a vector of char because each
    // element is a separate byte, while vector<bool> packs neighbouring flags into one word and
    // concurrent writes would collide.
    return std::vector<bool>(answered->begin(), answered->end());
}
