// Canned device replies for the binding tests: fixture files parsed into
// loopback server responses.
#include "ReplyFixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bindingtest {

// Turns a fixture file into a loopback reply: ReadTestFile fetches the raw bytes, LoadReply walks
// them line by line through status line and headers, and whatever follows the blank line becomes
// the body. A missing file or a malformed header line throws std::runtime_error naming the
// fixture, so a broken fixture is not mistaken for a wrong answer of the binding.
const char* const kServiceNamespace = KELVO_SCAN_SERVICE_NAMESPACE;
const char* const kDefaultEndpoint = KELVO_SCAN_DEFAULT_ENDPOINT;
const char* const kActionPrefix = KELVO_SCAN_ACTION_PREFIX;

std::string TestDataDir() { return KELVO_BINDING_TESTDATA_DIR; }

std::string ReadTestFile(const std::string& relativePath) {
    std::ifstream in(TestDataDir() + "/" + relativePath, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + relativePath);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

namespace {

std::string StripCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

loopback::HttpResponse LoadReply(const std::string& relativePath) {
    const std::string file = ReadTestFile(relativePath);
    loopback::HttpResponse reply;
    size_t pos = 0;
    bool statusLine = true;
    while (pos < file.size()) {
        size_t end = file.find('\n', pos);
        if (end == std::string::npos) throw std::runtime_error(relativePath + ": no blank line after the headers");
        const std::string line = StripCr(file.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) break;
        if (statusLine) {
            std::istringstream status(line);
            std::string version;
            status >> version >> reply.status;
            std::getline(status >> std::ws, reply.reason);
            statusLine = false;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error(relativePath + ": bad header line " + line);
        size_t valueStart = line.find_first_not_of(' ', colon + 1);
        reply.headers.emplace_back(line.substr(0, colon),
                                   valueStart == std::string::npos ? "" : line.substr(valueStart));
    }
    reply.body = file.substr(pos);
    ReplaceAll(reply.body, "{{NS}}", kServiceNamespace);
    return reply;
}

}  // namespace bindingtest
