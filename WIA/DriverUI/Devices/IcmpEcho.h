// The ICMP echo calls of the reachability test, through a table that tests
// replace: Wine has no IPv6 echo, and tests may echo nothing beyond loopback.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

struct IcmpFunctions {
    HANDLE(WINAPI* createFile)();
    HANDLE(WINAPI* create6File)();
    DWORD(WINAPI* sendEcho)
    (HANDLE icmp, IPAddr destination, LPVOID requestData, WORD requestSize, PIP_OPTION_INFORMATION options,
     LPVOID replyBuffer, DWORD replySize, DWORD timeoutMs);
    DWORD(WINAPI* send6Echo2)
    (HANDLE icmp, HANDLE event, FARPROC apcRoutine, PVOID apcContext, sockaddr_in6* source, sockaddr_in6* destination,
     LPVOID requestData, WORD requestSize, PIP_OPTION_INFORMATION options, LPVOID replyBuffer, DWORD replySize,
     DWORD timeoutMs);
    BOOL(WINAPI* closeHandle)(HANDLE icmp);
};

// The IPv6 echo reply record (the platform headers here lack it).
struct Icmpv6EchoReply {
    USHORT sin6_port;
    ULONG sin6_flowinfo;
    USHORT sin6_addr[8];
    ULONG sin6_scope_id;
    ULONG Status;
    unsigned int RoundTripTime;
};

// The table in use: the IP Helper functions unless a test installed its own.
const IcmpFunctions& Icmp();
// Installs a table and returns the one it replaces; null restores IP Helper's.
const IcmpFunctions* SetIcmpFunctions(const IcmpFunctions* functions);
