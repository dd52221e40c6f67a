// Scripted ICMP echo: the reply record is written where the real call writes
// it, after checking that the caller's buffer has the documented room.
#include "FakeIcmp.h"

#include <cstring>

namespace {

// Replaces the ICMP function table with scripted functions for the life of one FakeIcmp. The table
// holds plain function pointers, so they reach the object through g_fake, and only one fake may be
// alive at a time. Both echo functions turn the destination into text and pass it to Play, which
// records the echo, waits out the scripted delay and writes the reply. Echoes may overlap on
// several threads, so m_mutex guards the answers, the records and the in-flight counts.
FakeIcmp* g_fake = nullptr;
// Marker values that differ from null and INVALID_HANDLE_VALUE, so an open looks successful.
// Nothing here uses them as real handles.
HANDLE const kFakeHandle4 = reinterpret_cast<HANDLE>(0x4444);
HANDLE const kFakeHandle6 = reinterpret_cast<HANDLE>(0x6666);

}  // namespace

FakeIcmp::FakeIcmp()
    : m_table{&FakeIcmp::CreateFile4, &FakeIcmp::CreateFile6, &FakeIcmp::SendEcho, &FakeIcmp::Send6Echo2,
              &FakeIcmp::CloseIcmp} {
    // Set before the table is installed, because a call through the table uses g_fake at once. The
    // destructor undoes the two steps in reverse.
    g_fake = this;
    m_previous = SetIcmpFunctions(&m_table);
}

FakeIcmp::~FakeIcmp() {
    SetIcmpFunctions(m_previous);
    g_fake = nullptr;
}

void FakeIcmp::Answer(const std::string& destination, FakeEchoAnswer answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[destination] = answer;
}

void FakeIcmp::FailOpen(bool ipv6, DWORD error) { m_openError[ipv6 ? 1 : 0] = error; }

std::vector<RecordedEcho> FakeIcmp::Echoes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_echoes;
}

std::vector<std::string> FakeIcmp::Destinations() const {
    std::vector<std::string> destinations;
    // Echoes takes the lock and returns a copy, so this method must not hold m_mutex itself: the
    // mutex is not recursive.
    for (const RecordedEcho& echo : Echoes()) destinations.push_back(echo.destination);
    return destinations;
}

int FakeIcmp::MostInFlight() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mostInFlight;
}

HANDLE WINAPI FakeIcmp::CreateFile4() {
    if (g_fake->m_openError[0]) {
        SetLastError(g_fake->m_openError[0]);
        return INVALID_HANDLE_VALUE;
    }
    return kFakeHandle4;
}

HANDLE WINAPI FakeIcmp::CreateFile6() {
    if (g_fake->m_openError[1]) {
        SetLastError(g_fake->m_openError[1]);
        return INVALID_HANDLE_VALUE;
    }
    return kFakeHandle6;
}

BOOL WINAPI FakeIcmp::CloseIcmp(HANDLE) { return TRUE; }

DWORD WINAPI FakeIcmp::SendEcho(HANDLE, IPAddr destination, LPVOID data, WORD size, PIP_OPTION_INFORMATION options,
                                LPVOID reply, DWORD replySize, DWORD timeoutMs) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = destination;
    inet_ntop(AF_INET, &address, text, sizeof(text));
    RecordedEcho echo{text,
                      false,
                      size,
                      std::string(static_cast<const char*>(data ? data : ""), data ? size : 0),
                      replySize,
                      timeoutMs,
                      options ? options->Ttl : UCHAR(0)};
    return g_fake->Play(echo, reply, replySize, false);
}

DWORD WINAPI FakeIcmp::Send6Echo2(HANDLE, HANDLE, FARPROC, PVOID, sockaddr_in6*, sockaddr_in6* destination, LPVOID data,
                                  WORD size, PIP_OPTION_INFORMATION options, LPVOID reply, DWORD replySize,
                                  DWORD timeoutMs) {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &destination->sin6_addr, text, sizeof(text));
    std::string name = text;
    if (destination->sin6_scope_id) name += "%" + std::to_string(destination->sin6_scope_id);
    RecordedEcho echo{name,
                      true,
                      size,
                      std::string(static_cast<const char*>(data), size),
                      replySize,
                      timeoutMs,
                      options ? options->Ttl : UCHAR(0)};
    return g_fake->Play(echo, reply, replySize, true);
}

DWORD FakeIcmp::Play(RecordedEcho echo, LPVOID reply, DWORD replySize, bool ipv6) {
    // Keeps its defaults, no reply and a time-out error, when the destination has no scripted
    // answer.
    FakeEchoAnswer answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_echoes.push_back(echo);
        if (m_answers.count(echo.destination)) answer = m_answers[echo.destination];
        // Counts this echo before comparing: if one is already waiting, m_inFlight becomes 2 and
        // the peak is at least 2.
        m_mostInFlight = std::max(m_mostInFlight, ++m_inFlight);
    }
    // Sleeps without the lock, or echoes sent in parallel would run one after another and the peak
    // would stay at 1.
    Sleep(answer.delayMs);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_inFlight;
    }
    // The documented minimum: the record, the request data and 8 bytes.
    const DWORD record = ipv6 ? sizeof(Icmpv6EchoReply) : sizeof(ICMP_ECHO_REPLY);
    // A request of 32 bytes needs the record plus 40. The echo was recorded above, so a refused
    // call still shows up in Echoes.
    if (replySize < record + echo.requestSize + 8) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (!answer.replies) {
        SetLastError(answer.lastError);
        return 0;
    }
    // Clears the whole stated buffer, so every reply field except Status reads as zero.
    std::memset(reply, 0, replySize);
    if (ipv6) {
        static_cast<Icmpv6EchoReply*>(reply)->Status = answer.status;
    } else {
        static_cast<ICMP_ECHO_REPLY*>(reply)->Status = answer.status;
    }
    return answer.replies;
}
