// The listening side shared by the loopback test servers: a bound socket on
// a loopback address, and an accept that comes back often enough to stop.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct sockaddr;

namespace loopback {

// The listening socket could not be bound; `error` is the errno value
// (EACCES: a port below 1024 without the rights for it).
struct BindError : std::runtime_error {
    BindError(const std::string& what, int error) : std::runtime_error(what), error(error) {}
    int error;
};

// A listening TCP socket at `address` (port 0: a free one); its descriptor,
// and the port it got in `port`. Throws std::runtime_error when no socket can
// be made, BindError when it cannot be bound.
int OpenListeningSocket(const sockaddr* address, unsigned length, uint16_t& port);

// A connection accepted within a short wait, or -1: the caller's loop looks
// at its stop flag in between.
int AcceptConnection(int listenFd);

}  // namespace loopback
