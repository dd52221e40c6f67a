// The IP Helper echo functions as the default table of the ICMP seam.
#include "IcmpEcho.h"

#include <atomic>

namespace {

const IcmpFunctions kIpHelper = {
    &IcmpCreateFile, &Icmp6CreateFile, &IcmpSendEcho, &Icmp6SendEcho2, &IcmpCloseHandle,
};

std::atomic<const IcmpFunctions*> g_functions{&kIpHelper};

}  // namespace

const IcmpFunctions& Icmp() { return *g_functions.load(); }

const IcmpFunctions* SetIcmpFunctions(const IcmpFunctions* functions) {
    const IcmpFunctions* previous = g_functions.exchange(functions ? functions : &kIpHelper);
    return previous == &kIpHelper ? nullptr : previous;
}
