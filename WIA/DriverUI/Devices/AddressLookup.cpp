// Host texts of devices: their family, name lookups over Winsock, and the
// canonical numeric form that alone goes on into URLs.
#include "AddressLookup.h"

#include <ws2tcpip.h>

#include <atomic>
#include <cctype>

#include "ModuleLog.h"
#include "ScanExtension.h"

namespace {

// Longest dotted IPv4 text, terminator included.
constexpr size_t kIPv4TextChars = 32;
// Buffer of an IPv6 address text with its zone.
constexpr DWORD kIPv6TextChars = 128;

// The first result of getaddrinfo for host (datagram, any family); null when none.
addrinfo* Resolve(const char* host, int flags, int* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Fixing one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = flags;
    addrinfo* results = nullptr;
    *error = getaddrinfo(host, nullptr, &hints, &results);
    // The caller owns the whole list behind this first entry and must release it with
    // freeaddrinfo; after a failure there is nothing to free.
    return *error == 0 ? results : nullptr;
}

std::string FormatAddress(const sockaddr* address, size_t length) {
    char text[kIPv6TextChars] = {};
    DWORD chars = kIPv6TextChars;
    if (WSAAddressToStringA(const_cast<sockaddr*>(address), static_cast<DWORD>(length), nullptr, text, &chars) != 0)
        return std::string();
    return text;
}

int ResolverFamily(const char* host) {
    int error = 0;
    addrinfo* result = Resolve(host, 0, &error);
    if (!result) return AF_UNSPEC;
    // The family is copied out first because freeaddrinfo releases the entry that holds it.
    const int family = result->ai_family;
    freeaddrinfo(result);
    return family;
}

// Never null, since SetAddressFamilyQuery puts ResolverFamily in place of null; FirstAddressFamily
// can therefore call it unchecked. Being atomic, it can be swapped while another thread looks up a
// family.
std::atomic<AddressFamilyQuery> g_familyQuery{&ResolverFamily};

}  // namespace

AddressFamilyQuery SetAddressFamilyQuery(AddressFamilyQuery query) {
    const AddressFamilyQuery previous = g_familyQuery.exchange(query ? query : &ResolverFamily);
    // The default is reported as null, so handing the returned value back to SetAddressFamilyQuery
    // restores whichever query was active before.
    return previous == &ResolverFamily ? nullptr : previous;
}

int FirstAddressFamily(const char* host) { return g_familyQuery.load()(host); }

std::string CanonicalNumericAddress(const std::string& text) {
    // Declared first so that Winsock stays started until the address list below has been freed and
    // the text formatted.
    WinsockSession winsock;
    if (!winsock.ok() || !IsHostText(text)) return std::string();
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        char formatted[INET_ADDRSTRLEN] = {};
        return inet_ntop(AF_INET, &v4, formatted, sizeof(formatted)) ? formatted : std::string();
    }
    // Without this test the getaddrinfo call below would see short IPv4 spellings, which it parses
    // more loosely than inet_pton.
    if (text.find(':') == std::string::npos) return std::string();
    int error = 0;
    // AI_NUMERICHOST rules out a name lookup, so this call only parses. Unlike inet_pton it also
    // accepts a zone, as in "fe80::1%2", and keeps it in the socket address for FormatAddress to
    // write back.
    addrinfo* result = Resolve(text.c_str(), AI_NUMERICHOST, &error);
    std::string formatted;
    if (result && result->ai_family == AF_INET6) formatted = FormatAddress(result->ai_addr, result->ai_addrlen);
    if (result) freeaddrinfo(result);
    return formatted;
}

bool IsHostText(const std::string& text) {
    if (text.empty()) return false;
    // The unsigned type matters: isalnum is undefined for the negative values a plain char can
    // hold for bytes above 127.
    for (unsigned char c : text) {
        if (!isalnum(c) && c != '.' && c != '-' && c != '_' && c != ':' && c != '%') return false;
    }
    return true;
}

std::string UrlHostForm(const std::string& address, IPVersion version) {
    if (version == IPV_4) return address;
    if (version != IPV_6) return std::string();
    // A text that already has a bracket is returned as it is, so a second pass doesn't wrap it or
    // encode its "%" again.
    if (address.find('[') != std::string::npos) return address;
    std::string host = "[";
    // "fe80::1%2" ends up as "[fe80::1%252]": the "%" becomes "%25" and the zone's 2 follows.
    for (char c : address) host += c == '%' ? std::string("%25") : std::string(1, c);
    return host + "]";
}

IPVersion HostIPVersion(const char* host) {
    WriteLog(L"Entered GetIPVersion with %S", host ? host : "");
    // A text that cannot name a host is not sent to the resolver: its answer
    // is that of a host that does not resolve.
    WinsockSession winsock;
    // The null test must come before IsHostText, whose parameter builds a std::string from the
    // pointer.
    if (!winsock.ok() || !host || !IsHostText(host)) return IPV_4;
    const int family = FirstAddressFamily(host);
    if (family == AF_UNSPEC) return IPV_4;
    if (family == AF_INET) {
        WriteLog(L"IPversion is: IPV_4");
        return IPV_4;
    }
    if (family == AF_INET6) {
        WriteLog(L"IPversion is: IPV_6");
        return IPV_6;
    }
    WriteLog(L"Entered not detected");
    // Reached only for a family other than AF_UNSPEC, AF_INET and AF_INET6.
    return IPV_NOT_DETECTED;
}

void LookupHostIPv4(const char* host, std::string& address) {
    WriteLog(L"Entered the LookupDeviceIP function");
    WinsockSession winsock;
    if (!winsock.ok()) WriteLog(L"WSAStartup failed.\n");
    // The entry is in storage that Winsock owns and reuses for later calls on this thread, so it
    // is not freed here and its address is copied out as text.
    const hostent* entry = host ? gethostbyname(host) : nullptr;
    if (entry && entry->h_addrtype == AF_INET && entry->h_addr_list && entry->h_addr_list[0]) {
        char text[kIPv4TextChars] = {};
        if (inet_ntop(AF_INET, entry->h_addr_list[0], text, sizeof(text))) {
            WriteLog(L"IP Address is: %S", text);
            address = text;
        }
    } else {
        // Read before any other call in this branch, since a later one could replace the thread's
        // last error.
        const int error = WSAGetLastError();
        if (error == WSAHOST_NOT_FOUND)
            WriteLog(L"Host not found\n");
        else if (error == WSANO_DATA)
            WriteLog(L"No data record found\n");
        else if (error != 0)
            WriteLog(L"Function failed\n");
    }
    WriteLog(L"Exiting the LookupDeviceIP function");
}

void LookupHostIPv6(const char* host, std::string& address) {
    WinsockSession winsock;
    if (!winsock.ok()) {
        WriteLog(L"WSAStartup failed with error %d", winsock.error());
        return;
    }
    int error = 0;
    addrinfo* result = host ? Resolve(host, 0, &error) : nullptr;
    if (!result) {
        WriteLog(L"getaddrinfo failed with error %d", error);
        return;
    }
    // Only the head of the list counts: when it is IPv4, address keeps its earlier value.
    if (result->ai_family == AF_INET6) {
        address = FormatAddress(result->ai_addr, result->ai_addrlen);
        if (address.empty()) WriteLog(L"WSAAddressToStringA failed with error: %d\n", WSAGetLastError());
    }
    freeaddrinfo(result);
}

std::string UsableDeviceAddress(const std::string& host, IPVersion version) {
    std::string address;
    if (IsHostText(host)) {
        if (version == IPV_4) {
            // A numeric text is settled here without a lookup; only an empty result leads to the
            // name lookup, whose answer passes through the same canonical form.
            address = CanonicalNumericAddress(host);
            if (address.empty()) {
                std::string looked;
                LookupHostIPv4(host.c_str(), looked);
                address = CanonicalNumericAddress(looked);
            }
        } else if (version == IPV_6) {
            std::string looked;
            // No numeric attempt is needed first, because getaddrinfo takes numeric addresses as
            // well as names. If it finds no IPv6 address, looked stays empty and so does the
            // canonical form.
            LookupHostIPv6(host.c_str(), looked);
            address = CanonicalNumericAddress(looked);
        }
    }
    // Refused texts, failed lookups and versions other than the two handled above all meet here
    // with an empty address.
    if (address.empty()) WriteLog(L"Device address not usable: %S", host.c_str());
    return address;
}

// The object's lookups use nothing of it: threads that may outlive it call
// the free functions above.
IPVersion CQRL_ScanDS::GetIPVersion(const char* host) { return HostIPVersion(host); }

void CQRL_ScanDS::LookupDeviceIP(const char* host, std::string& address) { LookupHostIPv4(host, address); }

void CQRL_ScanDS::LookupDeviceIPv6(const char* host, std::string& address) { LookupHostIPv6(host, address); }
