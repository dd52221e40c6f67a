// The simulated device: scripted replies to the scan service's operations,
// a record of every request, plain or TLS on loopback.
#include "SimulatedDevice.h"

#include "ReplyTemplates.h"
#include "RequestReader.h"

#include <cerrno>
#include <stdexcept>
#include <cstdio>
#include <cstring>

namespace simdevice {

const char* const kServiceNamespace = "http://www.kelvo.example/webservices/scanservice/2";

namespace {

constexpr uint16_t kStandardHttpPort = 80;
constexpr uint16_t kStandardHttpsPort = 443;

const char* const kSoap12Type = "application/soap+xml; charset=utf-8";
const char* const kSoap11Type = "text/xml; charset=utf-8";
// AppendPart, the closing line and the Content-Type header must all use this same text, and it
// must not occur inside a part.
const char* const kMimeBoundary = "kelvo-sim-boundary-7f3a";

// Puts a finished body into the SOAP 1.2 envelope. The body goes in as XML, so any plain text in
// it must be escaped by the caller. The label only describes the reply; Answer does not send it.
Reply Soap12(const std::string& body, const std::string& label, int status = 200) {
    Reply reply;
    reply.httpStatus = status;
    reply.contentType = kSoap12Type;
    reply.body = Render("Envelope12.xml", {{"body", body}});
    reply.label = label;
    return reply;
}

// One MIME part of an MTOM message: its headers and content.
void AppendPart(std::string& message, const std::string& type, const std::string& contentId,
                const std::string& content) {
    message += "--" + std::string(kMimeBoundary) + "\r\n";
    message += "Content-Type: " + type + "\r\n";
    message += "Content-Transfer-Encoding: binary\r\n";
    // The second line break makes the empty line that ends the part's headers.
    message += "Content-ID: <" + contentId + ">\r\n\r\n";
    message += content;
    // This line break belongs to the boundary that follows, not to the content, so the page's
    // bytes arrive without an extra CR LF.
    message += "\r\n";
}

// Builds the message in three steps: an image response whose bytes are an include element, the
// envelope around it, then the envelope and the raw page as separate parts. The include and the
// image part must carry the same content id, since that is their only link.
Reply MtomImage(const std::string& name, const std::string& bytes, size_t straysBefore = 0, size_t straysAfter = 0) {
    const std::string contentId = "image-1@kelvo.example";
    std::string body = Render("ImageResponse.xml", {{"name", XmlEscape(name)},
                                                    {"contentType", "image/jpeg"},
                                                    {"bytes", Render("XopInclude.xml", {{"contentId", contentId}})}});
    std::string envelope = Render("Envelope12.xml", {{"body", body}});
    std::string message;
    message.reserve(envelope.size() + bytes.size() + 512 + 120 * (straysBefore + straysAfter));
    // Adds one-byte parts that nothing in the envelope refers to. The `where` text keeps their
    // content ids apart before and after the real parts.
    auto strays = [&](size_t count, const char* where) {
        for (size_t i = 0; i < count; ++i)
            AppendPart(message, "application/octet-stream",
                       "stray-" + std::string(where) + std::to_string(i) + "@kelvo.example", "x");
    };
    strays(straysBefore, "before-");
    AppendPart(message, "application/xop+xml; charset=UTF-8; type=\"application/soap+xml\"", "root@kelvo.example",
               envelope);
    AppendPart(message, "image/jpeg", contentId, bytes);
    strays(straysAfter, "after-");
    message += "--" + std::string(kMimeBoundary) + "--\r\n";

    Reply reply;
    // `start` names the envelope by its content id. With stray parts in front the envelope is no
    // longer the first part, so a reader must go by this id and not by position.
    reply.contentType =
        "multipart/related; type=\"application/xop+xml\"; start=\"<root@kelvo.example>\"; "
        "start-info=\"application/soap+xml\"; boundary=\"" +
        std::string(kMimeBoundary) + "\"";
    reply.body = std::move(message);
    reply.label = "MTOM image " + name;
    return reply;
}

}  // namespace

// "DeviceBusy" gives the subcode "svc:DeviceBusy" and the detail "<svc:DeviceBusy/>". The name
// becomes an element name without escaping, so it must be a valid one. The other fields keep their
// defaults.
FaultSpec ServiceFault(const std::string& name) {
    FaultSpec fault;
    fault.subcode = "svc:" + name;
    fault.detail = "<svc:" + name + "/>";
    fault.reason = name;
    return fault;
}

// Both transfers start from the same response template. Inline puts the bytes in as Base64, which
// makes them a third larger; MTOM sends them raw in a part of their own.
Reply ImageReply(const std::string& name, const std::string& bytes, Transfer transfer) {
    if (transfer == Transfer::Mtom) return MtomImage(name, bytes);
    return Soap12(Render("ImageResponse.xml",
                         {{"name", XmlEscape(name)}, {"contentType", "image/jpeg"}, {"bytes", Base64(bytes)}}),
                  "image " + name);
}

Reply MtomImageWithStrays(const std::string& name, const std::string& bytes, size_t before, size_t after) {
    Reply reply = MtomImage(name, bytes, before, after);
    reply.label += " with " + std::to_string(before) + " + " + std::to_string(after) + " stray parts";
    return reply;
}

// The element is built here because Render puts values in as given; only the status text inside it
// is escaped.
Reply StatusReply(const std::string& status) {
    return Soap12(Render("StatusResponse.xml",
                         {{"status", "<svc:ImageFileStatus>" + XmlEscape(status) + "</svc:ImageFileStatus>"}}),
                  "status " + status);
}

Reply NoReadyImages() { return StatusReply("NoReadyImages"); }

Reply NoMoreImages() { return StatusReply("NoMoreImagesForJob"); }

// With no values the status placeholder renders as nothing, which gives a well-formed envelope
// without the status element.
Reply MissingStatusReply() { return Soap12(Render("StatusResponse.xml", {}), "no status"); }

Reply FileReturnedWithoutImage() { return StatusReply("FileReturned"); }

Reply JobAccepted(const std::string& jobId) {
    Reply reply = Soap12(Render("JobResponse.xml", {{"jobId", XmlEscape(jobId)}}), "job " + jobId);
    // A start and an end tag with nothing between fail the length check of a
    // job id; the self-closing form is how a device sends an empty one.
    if (jobId.empty()) {
        // Must match the template's own spelling for an empty id. If the template wrote the
        // element differently, find would return npos and replace would throw std::out_of_range.
        const std::string empty = "<svc:JobID></svc:JobID>";
        reply.body.replace(reply.body.find(empty), empty.size(), "<svc:JobID/>");
    }
    return reply;
}

Reply VersionReply(short major, short minor, short revision) {
    return Soap12(Render("VersionResponse.xml", {{"major", std::to_string(major)},
                                                 {"minor", std::to_string(minor)},
                                                 {"revision", std::to_string(revision)}}),
                  "version");
}

// Renders from the inside out: detail and subcode first, then the fault, then the envelope. The
// reason is text and gets escaped, while the detail is taken as ready XML.
Reply FaultReply(const FaultSpec& fault) {
    Reply reply;
    reply.httpStatus = fault.httpStatus;
    reply.label = "fault " + fault.subcode;
    // The SOAP 1.1 form has no subcode element: the subcode itself is the fault's value here, and
    // `code` is not used.
    if (fault.soap11) {
        std::string detail = fault.detail.empty() ? "" : Render("Detail11.xml", {{"detail", fault.detail}});
        std::string body = Render("Fault11.xml", {{"namespaces", fault.subcodeNamespaces},
                                                  {"value", fault.subcode},
                                                  {"reason", XmlEscape(fault.reason)},
                                                  {"detail", detail}});
        reply.contentType = kSoap11Type;
        reply.body = Render("Envelope11.xml", {{"body", body}});
        return reply;
    }
    // An empty subcode leaves out the whole element rather than sending an empty one; the detail
    // below follows the same rule.
    std::string subcode =
        fault.subcode.empty()
            ? ""
            : Render("Subcode12.xml", {{"namespaces", fault.subcodeNamespaces}, {"value", fault.subcode}});
    std::string detail = fault.detail.empty() ? "" : Render("Detail12.xml", {{"detail", fault.detail}});
    std::string body =
        Render("Fault12.xml",
               {{"code", fault.code}, {"subcode", subcode}, {"reason", XmlEscape(fault.reason)}, {"detail", detail}});
    reply.contentType = kSoap12Type;
    reply.body = Render("Envelope12.xml", {{"body", body}});
    return reply;
}

Reply DropConnection() {
    Reply reply;
    reply.drop = true;
    reply.label = "dropped connection";
    return reply;
}

// The body stays whole and only the number of bytes to send is set. Taking the reply by value
// leaves the caller's own copy uncut.
Reply CutShort(Reply reply, size_t bytes) {
    reply.bytesSent = bytes;
    reply.label += " cut after " + std::to_string(bytes) + " bytes";
    return reply;
}

// No template or envelope is applied, so the body can be anything, malformed XML included. An
// empty content type makes Answer send no Content-Type header.
Reply RawReply(int httpStatus, const std::string& contentType, const std::string& body) {
    Reply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = contentType;
    reply.body = body;
    reply.label = "raw";
    return reply;
}

SimulatedDevice::SimulatedDevice() : SimulatedDevice(Options{}) {}

// The default replies, the certificate and the https-only flag are all set before a server is
// created, because a server may hand a request to Answer as soon as it listens.
SimulatedDevice::SimulatedDevice(const Options& options) {
    m_jobReplies.push_back(JobAccepted(kDefaultJobId));
    m_versionReply = VersionReply(2, 1, 0);
    m_endOfPagesReply = NoMoreImages();
    // An address of its own means two servers, plain and TLS, that share Answer and its state: a
    // job begun on one can go on over the other. Without an address there is one server, either
    // plain or TLS.
    if (!options.address.empty()) {
        if (options.certDir.empty())
            throw std::runtime_error("simulated device: an address of its own needs a folder for its certificate");
        // The address goes into the certificate request, so the certificate is made for the place
        // where the device will listen.
        m_tls = loopback::MakeTestCertificate(options.certDir, {options.address}, options.certificateFlaw);
        m_httpsOnly = options.httpsOnly;
        m_server = ListenAt(options.address, kStandardHttpPort, false);
        m_tlsServer = ListenAt(options.address, kStandardHttpsPort, true);
        return;
    }
    if (options.tls) m_tls = loopback::MakeTestCertificate(options.certDir, {}, options.certificateFlaw);
    m_server = std::make_unique<loopback::LoopbackHttpServer>(
        [this](const loopback::HttpRequest& request) { return Answer(request); }, options.tls ? &m_tls : nullptr,
        options.ipv6);
}

std::unique_ptr<loopback::LoopbackHttpServer> SimulatedDevice::ListenAt(const std::string& address, uint16_t port,
                                                                        bool tls) {
    // The handler keeps `this`, so the device must outlive its servers' requests and stay where it
    // is in memory.
    auto handler = [this, tls](const loopback::HttpRequest& request) {
        // Decided before Answer runs, so a plain request dropped here is not in the record that
        // received() returns.
        if (!tls && m_httpsOnly) {
            loopback::HttpResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        return Answer(request);
    };
    try {
        return std::make_unique<loopback::LoopbackHttpServer>(handler, tls ? &m_tls : nullptr, address, port);
    } catch (const loopback::BindError& error) {
        // Only missing rights lead to another port. Any other failure, such as a port in use, goes
        // up to the caller, as quietly moving would hide a second device on the same address.
        if (error.error != EACCES && error.error != EPERM) throw;
        std::fprintf(stderr, "simulated device: no rights to listen on %s:%u (%s); listening on a free port there\n",
                     address.c_str(), port, std::strerror(error.error));
        // Port 0 lets the system choose a free port, so callers must take the real one from
        // baseUrl or tlsBaseUrl.
        return std::make_unique<loopback::LoopbackHttpServer>(handler, tls ? &m_tls : nullptr, address, 0);
    }
}

// Stops the servers before any member goes away, since their handlers use the mutex and the
// scripted replies.
SimulatedDevice::~SimulatedDevice() { stop(); }

void SimulatedDevice::stop() {
    if (m_server) m_server->stop();
    if (m_tlsServer) m_tlsServer->stop();
}

// Starts the count again, so the next job gets the first of the new replies. The list needs at
// least one reply, because Answer repeats the last one for all later jobs.
void SimulatedDevice::ScriptJobReplies(std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobReplies = std::move(replies);
    m_jobRepliesUsed = 0;
}

// Adds to what is already waiting. Each queued reply is used once and goes ahead of the job's
// pages without using one up: after a queued busy fault, the next request still gets page 1.
void SimulatedDevice::QueueImageReplies(std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Reply& reply : replies) m_imageReplies.push_back(std::move(reply));
}

// With the position at the end, an image request that comes before any job gets the end-of-pages
// reply instead of a page.
void SimulatedDevice::ScriptPagesPerJob(std::vector<Reply> pages) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobPages = std::move(pages);
    m_nextJobPage = m_jobPages.size();  // the first job starts them
}

// The maker runs for each job request, and its pages then replace those in place, including pages
// set by ScriptPagesPerJob.
void SimulatedDevice::MakePagesPerJob(PageMaker maker) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pageMaker = std::move(maker);
}

void SimulatedDevice::SetEndOfPagesReply(Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_endOfPagesReply = std::move(reply);
}

void SimulatedDevice::SetVersionReply(Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_versionReply = std::move(reply);
}

std::string SimulatedDevice::baseUrl() const { return m_server->url(); }

std::string SimulatedDevice::tlsBaseUrl() const { return m_tlsServer ? m_tlsServer->url() : std::string(); }

std::string SimulatedDevice::endpoint() const { return baseUrl() + kServicePath; }

std::string SimulatedDevice::hostAndPort() const {
    std::string url = baseUrl();
    return url.substr(url.find("//") + 2);
}

// Hands out a copy made under the lock, so a caller can go through it while further requests come
// in.
std::vector<ReceivedRequest> SimulatedDevice::received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<ReceivedRequest> SimulatedDevice::received(const std::string& operation) const {
    std::vector<ReceivedRequest> matching;
    // received() takes the lock itself; holding the mutex here as well would deadlock.
    for (const ReceivedRequest& request : received())
        if (request.operation == operation) matching.push_back(request);
    return matching;
}

size_t SimulatedDevice::connectionCount() const {
    return m_server->connectionCount() + (m_tlsServer ? m_tlsServer->connectionCount() : 0);
}

// Handles each request that is not dropped earlier, from either server. It reads the request
// without the lock, records it and picks a reply under the lock, lets the page maker run unlocked,
// and last turns the reply into an HTTP response.
loopback::HttpResponse SimulatedDevice::Answer(const loopback::HttpRequest& request) {
    ReceivedRequest seen;
    seen.when = std::chrono::steady_clock::now();
    seen.target = request.target;
    seen.operation = BodyOperation(request.body);
    seen.action = ActionOf(request.header("Content-Type"));
    // The result is kept because it tells a missing token from an empty one, which the text alone
    // cannot.
    seen.hasToken = ElementText(request.body, "Token", seen.token);
    ElementText(request.body, "JobID", seen.jobId);
    ElementText(request.body, "ScanJobTicketXmlDocument", seen.ticket);

    Reply reply;
    PageMaker maker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before a reply is chosen, so requests that end in a fault or a dropped
        // connection count too.
        m_received.push_back(seen);
        if (seen.operation == "InitiateScanWithTicketRequest") {
            // Counts through the replies and then stays on the last: with two replies, three jobs
            // get numbers 0, 1 and 1.
            size_t index = std::min(m_jobRepliesUsed++, m_jobReplies.size() - 1);
            reply = m_jobReplies[index];
            // Each job request starts the pages again from the first. There is one position for
            // the whole device, so a new job also ends the page sequence of the one before.
            m_nextJobPage = 0;
            // Copied so that it can be called after the lock is released. Drawing pages may take
            // long and would hold up every other request.
            maker = m_pageMaker;
        } else if (seen.operation == "GetImageFileRequest") {
            // Queued replies come first, then the job's pages, then the end-of-pages reply, which
            // is copied and so can be repeated without end.
            if (!m_imageReplies.empty()) {
                reply = std::move(m_imageReplies.front());
                m_imageReplies.pop_front();
            } else if (m_nextJobPage < m_jobPages.size()) {
                reply = m_jobPages[m_nextJobPage++];
            } else {
                reply = m_endOfPagesReply;
            }
        } else if (seen.operation == "GetInterfaceVersionRequest") {
            reply = m_versionReply;
        } else {
            // Covers every other operation, and also a request in which no operation was found.
            reply = FaultReply(ServiceFault("FailToProcessRequest"));
        }
    }
    // The client asks for pages only after this reply, so they are in
    // place before the first image request.
    if (maker) {
        std::vector<Reply> pages = maker(seen);
        // Locks again only to swap in the finished pages. The position was already set to the
        // first page above.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobPages = std::move(pages);
    }

    loopback::HttpResponse response;
    // A dropped connection has no status, headers or body, so nothing else of the reply is looked
    // at.
    if (reply.drop) {
        response.dropConnection = true;
        return response;
    }
    response.status = reply.httpStatus;
    response.reason = reply.httpStatus == 200 ? "OK" : reply.httpStatus == 500 ? "Internal Server Error" : "Error";
    if (!reply.contentType.empty()) response.headers.emplace_back("Content-Type", reply.contentType);
    response.body = std::move(reply.body);
    // Kept apart from the body, so that a reply made by CutShort still hands over its whole body
    // along with the shorter count to send.
    response.bodyBytesSent = reply.bytesSent;
    return response;
}

// The bytes depend only on the page number and size, so a test can work out the same page itself
// and compare. They are filler, not a readable image.
std::string PageBytes(int page, size_t size) {
    std::string bytes(size, '\0');
    // Mixes the page number into the start value so that pages differ. The product is unsigned and
    // wraps at 32 bits, which is intended and well defined.
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(page * 2654435761u);
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, because the low bits of such a generator repeat after very short
        // cycles.
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace simdevice
