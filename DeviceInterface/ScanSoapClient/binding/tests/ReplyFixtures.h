// Canned device replies for the binding tests: loads a fixture file (HTTP
// status line, headers, blank line, body) into a loopback server response.
#pragma once

#include <string>

#include "LoopbackHttpServer.h"

namespace bindingtest {

// Folder of the fixture files, set by the build.
std::string TestDataDir();

// The file's bytes, unchanged.
std::string ReadTestFile(const std::string& relativePath);

// Parses "HTTP/1.1 <status> <reason>", header lines and the body. The token
// {{NS}} in the body stands for the scan service namespace URI, so that the
// fixtures follow the build's choice of host. The body is kept byte for byte
// (MIME fixtures carry their own CRLFs).
loopback::HttpResponse LoadReply(const std::string& relativePath);

// The namespace URI and other build constants of the binding under test.
extern const char* const kServiceNamespace;
extern const char* const kDefaultEndpoint;
extern const char* const kActionPrefix;

}  // namespace bindingtest
