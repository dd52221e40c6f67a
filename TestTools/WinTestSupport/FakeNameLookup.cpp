// The fake's answers. Replacements are plain functions, so the state is
// process-wide; answers for names are real lookups of numeric loopback
// texts, which the platform makes without asking any name server.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "FakeNameLookup.h"

#include <atomic>
#include <map>
#include <mutex>

#include "ImportPatch.h"

namespace {

// A held lookup gives up after this long even if the fake is never destroyed.
constexpr DWORD kLongestHoldMs = 60000;
// The destructor waits at most this long for calls to leave the fake.
constexpr DWORD kDrainMs = 10000;

using GetAddrInfoFunction = INT(WSAAPI*)(PCSTR, PCSTR, const ADDRINFOA*, PADDRINFOA*);
using GetHostByNameFunction = hostent*(WSAAPI*)(const char*);

struct FakeState {
    std::mutex lock;
    std::map<std::string, std::string> mapped;
    std::vector<std::string> held;
    std::string everyName;
    std::vector<std::string> asked;
    GetAddrInfoFunction getAddrInfo = nullptr;
    GetHostByNameFunction getHostByName = nullptr;
    HANDLE release = nullptr;
    std::atomic<int> inside{0};
};

FakeState g_state;

bool IsNumeric(const char* text) {
    BYTE address[16];
    return inet_pton(AF_INET, text, address) == 1 || inet_pton(AF_INET6, text, address) == 1;
}

// What a name stands for: the text the platform is asked instead, or empty
// when the name is not found. A held name waits first.
std::string Answer(const char* name) {
    std::string text = name ? name : "";
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(g_state.lock);
        g_state.asked.push_back(text);
        if (IsNumeric(text.c_str())) return text;
        for (const std::string& h : g_state.held) held = held || h == text;
        if (!held) {
            const auto found = g_state.mapped.find(text);
            return found != g_state.mapped.end() ? found->second : g_state.everyName;
        }
    }
    WaitForSingleObject(g_state.release, kLongestHoldMs);
    return std::string();
}

class Inside {
public:
    Inside() { ++g_state.inside; }
    ~Inside() { --g_state.inside; }
};

INT WSAAPI FakeGetAddrInfo(PCSTR name, PCSTR service, const ADDRINFOA* hints, PADDRINFOA* results) {
    Inside inside;
    const std::string text = Answer(name);
    if (text.empty()) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return WSAHOST_NOT_FOUND;
    }
    ADDRINFOA numeric = hints ? *hints : ADDRINFOA{};
    numeric.ai_flags |= AI_NUMERICHOST;
    return g_state.getAddrInfo(text.c_str(), service, &numeric, results);
}

hostent* WSAAPI FakeGetHostByName(const char* name) {
    Inside inside;
    const std::string text = Answer(name);
    if (text.empty()) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    return g_state.getHostByName(text.c_str());
}

}  // namespace

FakeNameLookup::FakeNameLookup(HMODULE module) {
    {
        std::lock_guard<std::mutex> guard(g_state.lock);
        g_state.mapped.clear();
        g_state.held.clear();
        g_state.everyName.clear();
        g_state.asked.clear();
        g_state.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    m_getAddrInfo =
        std::make_unique<ImportPatch>(module, "ws2_32.dll", "getaddrinfo", reinterpret_cast<void*>(&FakeGetAddrInfo));
    m_getHostByName = std::make_unique<ImportPatch>(module, "ws2_32.dll", "gethostbyname",
                                                    reinterpret_cast<void*>(&FakeGetHostByName));
    g_state.getAddrInfo = reinterpret_cast<GetAddrInfoFunction>(m_getAddrInfo->Original());
    g_state.getHostByName = reinterpret_cast<GetHostByNameFunction>(m_getHostByName->Original());
}

FakeNameLookup::~FakeNameLookup() {
    m_getAddrInfo.reset();
    m_getHostByName.reset();
    SetEvent(g_state.release);
    const ULONGLONG deadline = GetTickCount64() + kDrainMs;
    while (g_state.inside.load() > 0 && GetTickCount64() < deadline) Sleep(10);
    CloseHandle(g_state.release);
    g_state.release = nullptr;
}

bool FakeNameLookup::ok() const { return m_getAddrInfo->ok() && m_getHostByName->ok(); }

void FakeNameLookup::Map(const std::string& name, const std::string& address) {
    std::lock_guard<std::mutex> guard(g_state.lock);
    g_state.mapped[name] = address;
}

void FakeNameLookup::MapEveryName(const std::string& address) {
    std::lock_guard<std::mutex> guard(g_state.lock);
    g_state.everyName = address;
}

void FakeNameLookup::Hold(const std::string& name) {
    std::lock_guard<std::mutex> guard(g_state.lock);
    g_state.held.push_back(name);
}

std::vector<std::string> FakeNameLookup::AskedNames() const {
    std::lock_guard<std::mutex> guard(g_state.lock);
    return g_state.asked;
}
