// Address texts of devices: the family of a host text, the lookups of host
// names, and the one canonical numeric form that may go into URLs.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "DeviceRecord.h"

// Winsock 2.2 for the length of a scope; the platform counts start-ups, so
// each use pairs its own start with its own clean-up.
class WinsockSession {
public:
    WinsockSession() : m_started(WSAStartup(MAKEWORD(2, 2), &m_data) == 0) {}
    ~WinsockSession() {
        if (m_started) WSACleanup();
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool ok() const { return m_started; }
    int error() const { return m_started ? 0 : WSAGetLastError(); }

private:
    WSADATA m_data{};
    bool m_started;
};

// The family of the first address getaddrinfo gives for host (datagram, any
// family), or AF_UNSPEC when it gives none. Tests replace it to produce a
// family the platform's resolver never returns; null restores getaddrinfo.
using AddressFamilyQuery = int (*)(const char* host);
AddressFamilyQuery SetAddressFamilyQuery(AddressFamilyQuery query);
int FirstAddressFamily(const char* host);

// The text formatted back from a strictly numeric IPv4 ("1.2.3.4") or IPv6
// address ("fe80::1%2"); empty for anything else ("127.1", "1.2.3.4 x", names).
std::string CanonicalNumericAddress(const std::string& text);

// True for a text that can name a host: letters, digits and . - _ : % only.
bool IsHostText(const std::string& text);

// The host form of an address for a URL: IPv6 in brackets with its zone's
// "%" written "%25"; IPv4 unchanged; nothing for any other version.
std::string UrlHostForm(const std::string& address, IPVersion version);

// GetIPVersion, LookupDeviceIP and LookupDeviceIPv6 of the extension object,
// which use nothing of it: the family of a host text's first address (IPv4
// for a text that does not resolve), its first IPv4 address in dotted form,
// and its first address when that is IPv6. The lookups leave address as it
// was when they find nothing.
IPVersion HostIPVersion(const char* host);
void LookupHostIPv4(const char* host, std::string& address);
void LookupHostIPv6(const char* host, std::string& address);

// The canonical address of a device's host text of the given family: the
// numeric address formatted back, or the looked-up name's. Empty, with a log
// line, when the text is no host text or does not resolve to that family: the
// device is then unusable, and no raw text goes on.
std::string UsableDeviceAddress(const std::string& host, IPVersion version);
