// A scripted ICMP echo for tests: each destination answers as the test says
// (a reply with a status, or nothing), and every echo is recorded. Installed
// for the life of the object.
#pragma once

#include "IcmpEcho.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct FakeEchoAnswer {
    DWORD replies = 0;                   // 0: no reply
    ULONG status = IP_SUCCESS;           // of the first reply
    DWORD lastError = IP_REQ_TIMED_OUT;  // when there is no reply
    DWORD delayMs = 0;                   // before answering
};

struct RecordedEcho {
    std::string destination;  // numeric text, an IPv6 zone as "%<id>"
    bool ipv6;
    WORD requestSize;
    std::string requestData;
    DWORD replySize;
    DWORD timeoutMs;
    UCHAR ttl;
};

class FakeIcmp {
public:
    FakeIcmp();
    ~FakeIcmp();
    FakeIcmp(const FakeIcmp&) = delete;
    FakeIcmp& operator=(const FakeIcmp&) = delete;

    // Unlisted destinations do not answer.
    void Answer(const std::string& destination, FakeEchoAnswer answer);
    // The IPv4 or IPv6 handle cannot be opened, with this error.
    void FailOpen(bool ipv6, DWORD error);

    std::vector<RecordedEcho> Echoes() const;
    std::vector<std::string> Destinations() const;
    int MostInFlight() const;

private:
    static HANDLE WINAPI CreateFile4();
    static HANDLE WINAPI CreateFile6();
    static DWORD WINAPI SendEcho(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD);
    static DWORD WINAPI Send6Echo2(HANDLE, HANDLE, FARPROC, PVOID, sockaddr_in6*, sockaddr_in6*, LPVOID, WORD,
                                   PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD);
    static BOOL WINAPI CloseIcmp(HANDLE);
    DWORD Play(RecordedEcho echo, LPVOID reply, DWORD replySize, bool ipv6);

    IcmpFunctions m_table;
    const IcmpFunctions* m_previous;
    mutable std::mutex m_mutex;
    std::map<std::string, FakeEchoAnswer> m_answers;
    std::vector<RecordedEcho> m_echoes;
    DWORD m_openError[2] = {0, 0};
    int m_inFlight = 0;
    int m_mostInFlight = 0;
};
