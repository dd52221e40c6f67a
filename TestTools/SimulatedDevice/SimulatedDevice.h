// A simulated Kelvo scan device on loopback: the SOAP scan service over HTTP
// or HTTPS, scripted per test, recording what it was sent.
#pragma once

// Written from the wire description alone, with its own reply templates and
// its own reading of requests (no generated binding), so that a mistake in
// the client's service definition shows up as a failed exchange.

#include "LoopbackHttpServer.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simdevice {

// The service namespace the device speaks.
extern const char* const kServiceNamespace;
constexpr const char* kServicePath = "/webservices/ScanService/2";
// The job id the device gives a job unless a test scripts another.
constexpr const char* kDefaultJobId = "kelvo-job-1";

// A SOAP fault as the device writes it.
struct FaultSpec {
    std::string code = "Receiver";  // SOAP 1.2 Code/Value local name (env: prefix)
    std::string subcode;            // Code/Subcode/Value text as written, "" for no Subcode
    std::string subcodeNamespaces;  // extra xmlns attributes on the subcode's Value
    std::string reason = "The request failed";
    std::string detail;   // raw XML inside Detail, "" for no Detail
    bool soap11 = false;  // SOAP 1.1 envelope: faultcode = subcode text
    int httpStatus = 500;
};

// The usual fault of the service: Subcode "svc:<name>", Detail <svc:name/>.
FaultSpec ServiceFault(const std::string& name);

// One scripted reply, rendered when it is scripted.
struct Reply {
    int httpStatus = 200;
    std::string contentType;
    std::string body;
    bool drop = false;                           // close the connection without answering
    size_t bytesSent = static_cast<size_t>(-1);  // of the body, before the connection is cut
    std::string label;                           // what it is, for test messages
};

enum class Transfer { Inline, Mtom };

Reply ImageReply(const std::string& name, const std::string& bytes, Transfer transfer = Transfer::Inline);
// An MTOM image reply with one-byte parts that nothing refers to: `before`
// of them ahead of the root part (the start parameter names the root),
// `after` of them behind the page.
Reply MtomImageWithStrays(const std::string& name, const std::string& bytes, size_t before, size_t after);
Reply StatusReply(const std::string& status);  // ImageFileStatus without an Image
Reply NoReadyImages();
Reply NoMoreImages();
Reply MissingStatusReply();  // neither Image nor ImageFileStatus
Reply FileReturnedWithoutImage();
Reply JobAccepted(const std::string& jobId);  // "" is sent as <svc:JobID/>
Reply VersionReply(short major, short minor, short revision);
Reply FaultReply(const FaultSpec& fault);
Reply DropConnection();
// The reply cut off after `bytes` of its body, its full length announced.
Reply CutShort(Reply reply, size_t bytes);
Reply RawReply(int httpStatus, const std::string& contentType, const std::string& body);

// What one request carried, as the device read it.
struct ReceivedRequest {
    std::string target;     // HTTP request target
    std::string operation;  // local name of the Body's element
    std::string action;     // action parameter of the content type
    std::string token;      // Token text, "" when absent
    bool hasToken = false;
    std::string jobId;                           // JobID of an image request
    std::string ticket;                          // ScanJobTicketXmlDocument, unescaped
    std::chrono::steady_clock::time_point when;  // when it arrived
};

class SimulatedDevice {
public:
    struct Options {
        bool tls = false;
        std::string certDir;  // where the test certificate is written (TLS, standard ports)
        bool ipv6 = false;
        // A loopback address of the device's own (127.0.0.N): the device then
        // answers there at the standard ports, http on 80 and https on 443
        // (tls is ignored), so that URLs built from a bare host reach it.
        // Where a port cannot be bound for want of rights (not root, no
        // CAP_NET_BIND_SERVICE), the device says so on standard error and
        // takes a free port on the same address; the URLs then name it.
        std::string address;
        // With an address of its own: the http port drops every connection
        // unanswered, as a device whose plain service is switched off.
        bool httpsOnly = false;
        // What is wrong with the device's certificate, if anything.
        loopback::CertificateFlaw certificateFlaw = loopback::CertificateFlaw::None;
    };

    SimulatedDevice();
    explicit SimulatedDevice(const Options& options);
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // Replies to InitiateScanJob in order; the last one repeats. Default:
    // the job "kelvo-job-1" is accepted.
    void ScriptJobReplies(std::vector<Reply> replies);
    // Replies to GetImageFile in order; when they run out the device says
    // "NoMoreImagesForJob".
    void QueueImageReplies(std::vector<Reply> replies);
    // The pages of every job: each accepted InitiateScanJob starts them
    // again, after any queued replies.
    void ScriptPagesPerJob(std::vector<Reply> pages);
    // The pages of every job made from the job's own request (its ticket)
    // when the job arrives, outside the device's lock; they replace the
    // scripted ones.
    using PageMaker = std::function<std::vector<Reply>(const ReceivedRequest& job)>;
    void MakePagesPerJob(PageMaker maker);
    // What the device answers once a job's pages are out (default:
    // "NoMoreImagesForJob"; "NoReadyImages" keeps the job open for ever).
    void SetEndOfPagesReply(Reply reply);
    void SetVersionReply(Reply reply);

    std::string baseUrl() const;  // "http://127.0.0.1:PORT" ("http://127.0.0.N" at the standard port)
    // With an address of its own: "https://127.0.0.N"; otherwise "".
    std::string tlsBaseUrl() const;
    std::string endpoint() const;  // baseUrl() + kServicePath
    std::string hostAndPort() const;
    const loopback::TlsFiles& tlsFiles() const { return m_tls; }

    std::vector<ReceivedRequest> received() const;
    std::vector<ReceivedRequest> received(const std::string& operation) const;
    size_t connectionCount() const;

    void stop();

private:
    loopback::HttpResponse Answer(const loopback::HttpRequest& request);
    std::unique_ptr<loopback::LoopbackHttpServer> ListenAt(const std::string& address, uint16_t port, bool tls);

    loopback::TlsFiles m_tls;
    bool m_httpsOnly = false;
    mutable std::mutex m_mutex;
    std::vector<Reply> m_jobReplies;
    size_t m_jobRepliesUsed = 0;
    std::deque<Reply> m_imageReplies;
    std::vector<Reply> m_jobPages;
    PageMaker m_pageMaker;
    size_t m_nextJobPage = 0;
    Reply m_endOfPagesReply;
    Reply m_versionReply;
    std::vector<ReceivedRequest> m_received;
    std::unique_ptr<loopback::LoopbackHttpServer> m_server;
    std::unique_ptr<loopback::LoopbackHttpServer> m_tlsServer;  // with an address of its own
};

// Deterministic page content: `size` bytes that differ per page number.
std::string PageBytes(int page, size_t size);

}  // namespace simdevice
