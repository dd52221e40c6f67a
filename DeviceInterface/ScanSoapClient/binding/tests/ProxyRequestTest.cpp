// What the proxy puts on the wire: one document/literal SOAP 1.2 POST per
// call, the request element alone in the Body, the action of each operation,
// text escaping, endpoint handling and when a SOAP Header is written.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <ostream>
#include <string>

#include "LoopbackHttpServer.h"
#include "ProxyCalls.h"
#include "ReplyFixtures.h"

namespace bindingtest {
namespace {

constexpr const char* kEnvelope12 = "http://www.w3.org/2003/05/soap-envelope";

// Answers every request with the same canned reply and keeps the requests.
struct Device {
    explicit Device(const char* fixture = "empty_body")
        : reply(LoadReply(std::string("replies/") + fixture + ".http")),
          server([this](const loopback::HttpRequest&) { return reply; }) {}
    loopback::HttpRequest only() const {
        auto all = server.requests();
        EXPECT_EQ(1u, all.size());
        return all.empty() ? loopback::HttpRequest{} : all.back();
    }
    loopback::HttpResponse reply;
    loopback::LoopbackHttpServer server;
};

std::string Action(const loopback::HttpRequest& request) {
    const std::string type = request.header("Content-Type");
    const std::string key = "action=\"";
    size_t at = type.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return type.substr(at, type.find('"', at) - at);
}

// The element children of a node.
std::vector<pugi::xml_node> Elements(pugi::xml_node node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

// The prefix of a qualified element name, resolved against the in-scope
// namespace declarations.
std::string NamespaceOf(pugi::xml_node node) {
    const std::string name = node.name();
    const size_t colon = name.find(':');
    const std::string attr = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    for (pugi::xml_node n = node; n; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
    return "";
}

std::string LocalName(pugi::xml_node node) {
    const std::string name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// One row per proxy method. The method name is kept apart from the action and element names
// because they can differ: InitiateScanJob sends InitiateScanWithTicket.
struct OperationCase {
    const char* name;
    const char* actionSuffix;
    const char* requestElement;
    std::function<int(ScanServiceBindingProxy&, const char* endpoint)> call;
};

template <typename Request, typename Response, typename Method>
std::function<int(ScanServiceBindingProxy&, const char*)> Full(Method method) {
    return [method](ScanServiceBindingProxy& proxy, const char* endpoint) {
        Request request;
        Response response;
        return (proxy.*method)(endpoint, nullptr, &request, response);
    };
}

using P = ScanServiceBindingProxy;
using VersionRq = _scnsvc__GetInterfaceVersionRequest;
using VersionRs = scnsvc__GetInterfaceVersionResponseType;
using TemplateRq = _scnsvc__InitiateScanWithTemplateRequest;
using TicketRq = _scnsvc__InitiateScanWithTicketRequest;
using InitRs = scnsvc__InitiateScanResponseType;
using ImageRq = _scnsvc__GetImageFileRequest;
using ImageRs = _scnsvc__GetImageFileResponse;
using VersionFn = int (P::*)(const char*, const char*, VersionRq*, VersionRs&);
using InitTemplateFn = int (P::*)(const char*, const char*, TemplateRq*, InitRs&);
using InitTicketFn = int (P::*)(const char*, const char*, TicketRq*, InitRs&);
using ImageFn = int (P::*)(const char*, const char*, ImageRq*, ImageRs&);

// The methods are overloaded with a short form that takes no endpoint, so the static_cast is
// needed to pick the four-argument one. The rows with a trailing underscore expect the same action
// and element as their namesakes without it.
const OperationCase kOperations[] = {
    {"GetInterfaceVersion", "GetInterfaceVersion", "GetInterfaceVersionRequest",
     Full<VersionRq, VersionRs>(static_cast<VersionFn>(&P::GetInterfaceVersion))},
    {"InitiateScanJobWithTemplate", "InitiateScanWithTemplate", "InitiateScanWithTemplateRequest",
     Full<TemplateRq, InitRs>(static_cast<InitTemplateFn>(&P::InitiateScanJobWithTemplate))},
    {"InitiateScanJob", "InitiateScanWithTicket", "InitiateScanWithTicketRequest",
     Full<TicketRq, InitRs>(static_cast<InitTicketFn>(&P::InitiateScanJob))},
    {"GetImageFile", "GetImageFile", "GetImageFileRequest",
     Full<ImageRq, ImageRs>(static_cast<ImageFn>(&P::GetImageFile))},
    {"GetInterfaceVersion_", "GetInterfaceVersion", "GetInterfaceVersionRequest",
     Full<VersionRq, VersionRs>(static_cast<VersionFn>(&P::GetInterfaceVersion_))},
    {"InitiateScanJobWithTemplate_", "InitiateScanWithTemplate", "InitiateScanWithTemplateRequest",
     Full<TemplateRq, InitRs>(static_cast<InitTemplateFn>(&P::InitiateScanJobWithTemplate_))},
    {"InitiateScanJob_", "InitiateScanWithTicket", "InitiateScanWithTicketRequest",
     Full<TicketRq, InitRs>(static_cast<InitTicketFn>(&P::InitiateScanJob_))},
    {"GetImageFile_", "GetImageFile", "GetImageFileRequest",
     Full<ImageRq, ImageRs>(static_cast<ImageFn>(&P::GetImageFile_))},
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const OperationCase& row, std::ostream* os) { *os << row.name; }

class ProxyRequest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ProxyRequest, IsOneSoap12PostWithTheRequestElementAloneInTheBody) {
    const OperationCase& op = GetParam();
    Device device;
    ScanServiceBindingProxy proxy;
    const std::string endpoint = device.server.url(kServicePath);

    ASSERT_EQ(SOAP_OK, op.call(proxy, endpoint.c_str()));

    const loopback::HttpRequest request = device.only();
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ(kServicePath, request.target);
    EXPECT_EQ(0u, request.header("Content-Type").find("application/soap+xml"));
    EXPECT_EQ(std::string(kActionPrefix) + op.actionSuffix, Action(request));
    // The runtime repeats the action in a SOAPAction header; harmless for
    // SOAP 1.2 peers, which read the content type.
    const std::string soapAction = request.header("SOAPAction");
    EXPECT_TRUE(soapAction.empty() || soapAction == "\"" + Action(request) + "\"") << soapAction;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(request.body.c_str())) << request.body;
    pugi::xml_node envelope = doc.document_element();
    EXPECT_EQ("Envelope", LocalName(envelope));
    EXPECT_EQ(kEnvelope12, NamespaceOf(envelope));
    const auto parts = Elements(envelope);
    ASSERT_EQ(1u, parts.size()) << "a fresh proxy writes no Header";
    EXPECT_EQ("Body", LocalName(parts[0]));
    EXPECT_FALSE(parts[0].attribute("SOAP-ENV:encodingStyle"));
    const auto content = Elements(parts[0]);
    ASSERT_EQ(1u, content.size());
    EXPECT_EQ(op.requestElement, LocalName(content[0]));
    EXPECT_EQ(kServiceNamespace, NamespaceOf(content[0]));
    EXPECT_FALSE(content[0].attribute("xsi:type"));
}

// The generator uses the row name as the test name suffix, so names in kOperations have to be
// unique.
INSTANTIATE_TEST_SUITE_P(Operations, ProxyRequest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<OperationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ProxyRequestText, TicketAndTokenAreEscapedTextContent) {
    Device device;
    ScanServiceBindingProxy proxy;
    std::string ticket = "<ScanJobTicket a=\"1\">R&D</ScanJobTicket>";
    std::string token = "t\tok\nen";
    _scnsvc__InitiateScanWithTicketRequest request;
    request.ScanJobTicketXmlDocument = &ticket;
    request.Token = &token;
    scnsvc__InitiateScanResponseType response;
    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(device.server.url(kServicePath).c_str(), nullptr, &request, response));

    const std::string body = device.only().body;
    EXPECT_NE(std::string::npos,
              body.find("<scnsvc:ScanJobTicketXmlDocument>&lt;ScanJobTicket a=\"1\"&gt;R&amp;D&lt;/ScanJobTicket&gt;"
                        "</scnsvc:ScanJobTicketXmlDocument><scnsvc:Token>t\tok\nen</scnsvc:Token>"))
        << body;
}

TEST(ProxyRequestText, ControlAndHighBytesAreCharacterReferencesOrUtf8) {
    Device device;
    ScanServiceBindingProxy proxy;
    _scnsvc__GetImageFileRequest request;
    request.JobID = std::string("a\x01z\x7F\x85\xA0\xE4", 7);
    _scnsvc__GetImageFileResponse response;
    ASSERT_EQ(SOAP_OK, proxy.GetImageFile(device.server.url(kServicePath).c_str(), nullptr, &request, response));
    EXPECT_NE(std::string::npos,
              device.only().body.find("<scnsvc:JobID>a&#x1;z&#x7F;&#x85;\xC2\xA0\xC3\xA4</scnsvc:JobID>"))
        << device.only().body;
}

TEST(ProxyRequestText, NullTokenIsLeftOutAndEmptyOrLongJobIdsAreSentAsTheyAre) {
    const std::string longId(300, 'j');
    for (const std::string& jobId : {std::string(), longId}) {
        Device device;
        ScanServiceBindingProxy proxy;
        _scnsvc__GetImageFileRequest request;
        request.JobID = jobId;
        _scnsvc__GetImageFileResponse response;
        ASSERT_EQ(SOAP_OK, proxy.GetImageFile(device.server.url(kServicePath).c_str(), nullptr, &request, response));
        const std::string body = device.only().body;
        // The runtime writes an empty text as a self-closing element.
        const std::string jobIdElement =
            jobId.empty() ? "<scnsvc:JobID/>" : "<scnsvc:JobID>" + jobId + "</scnsvc:JobID>";
        EXPECT_NE(std::string::npos,
                  body.find("<scnsvc:GetImageFileRequest>" + jobIdElement + "</scnsvc:GetImageFileRequest>"))
            << body;
        EXPECT_EQ(std::string::npos, body.find("Token"));
    }
}

TEST(ProxyRequestText, SecondBindingSendsTheSameBytes) {
    Device first, second;
    std::string token = "token-1";
    _scnsvc__GetImageFileRequest request;
    request.JobID = "job-0001";
    request.Token = &token;
    _scnsvc__GetImageFileResponse response;
    ScanServiceBindingProxy a, b;
    ASSERT_EQ(SOAP_OK, a.GetImageFile(first.server.url(kServicePath).c_str(), nullptr, &request, response));
    ASSERT_EQ(SOAP_OK, b.GetImageFile_(second.server.url(kServicePath).c_str(), nullptr, &request, response));
    const loopback::HttpRequest one = first.only(), two = second.only();
    EXPECT_EQ(one.body, two.body);
    EXPECT_EQ(one.target, two.target);
    EXPECT_EQ(one.header("Content-Type"), two.header("Content-Type"));
}

// The connection hook: records where the proxy meant to go and connects to
// the loopback server instead, so no name is ever looked up.
struct Redirect {
    // The connect function that was installed before the hook. It has to be set before the first
    // call, since ConnectToLoopback calls it without a null check.
    SOAP_SOCKET (*original)(struct soap*, const char*, const char*, int) = nullptr;
    uint16_t port = 0;
    std::string endpoint, host;
    int hostPort = 0;
};

SOAP_SOCKET ConnectToLoopback(struct soap* soap, const char* endpoint, const char* host, int port) {
    auto* redirect = static_cast<Redirect*>(soap->user);
    redirect->endpoint = endpoint;
    redirect->host = host;
    redirect->hostPort = port;
    return redirect->original(soap, endpoint, "127.0.0.1", redirect->port);
}

TEST(ProxyEndpoint, DefaultEndpointIsUsedAndStoredWhenNoneIsSet) {
    Device device;
    ScanServiceBindingProxy proxy;
    Redirect redirect;
    redirect.original = proxy.fopen;
    redirect.port = device.server.port();
    proxy.user = &redirect;
    proxy.fopen = ConnectToLoopback;
    ASSERT_EQ(nullptr, proxy.soap_endpoint);

    _scnsvc__GetInterfaceVersionRequest request;
    scnsvc__GetInterfaceVersionResponseType response;
    ASSERT_EQ(SOAP_OK, proxy.GetInterfaceVersion(&request, response));

    ASSERT_NE(nullptr, proxy.soap_endpoint);
    EXPECT_STREQ(kDefaultEndpoint, proxy.soap_endpoint);
    EXPECT_EQ(kDefaultEndpoint, redirect.endpoint);
    const loopback::HttpRequest sent = device.only();
    EXPECT_EQ(kServicePath, sent.target);
    EXPECT_EQ(redirect.host, sent.header("Host"));
    EXPECT_NE(std::string::npos, std::string(kDefaultEndpoint).find(redirect.host));
}

TEST(ProxyEndpoint, FullCallStoresItsEndpointForLaterShortCalls) {
    Device device;
    ScanServiceBindingProxy proxy;
    const std::string endpoint = device.server.url("/first/path");
    _scnsvc__GetImageFileRequest request;
    _scnsvc__GetImageFileResponse response;
    ASSERT_EQ(SOAP_OK, proxy.GetImageFile(endpoint.c_str(), nullptr, &request, response));
    EXPECT_EQ(endpoint.c_str(), proxy.soap_endpoint);  // the pointer itself, not a copy
    ASSERT_EQ(SOAP_OK, proxy.GetImageFile(&request, response));
    const auto sent = device.server.requests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("/first/path", sent[1].target);
}

TEST(ProxyEndpoint, GivenActionIsSentUnchanged) {
    Device device;
    ScanServiceBindingProxy proxy;
    _scnsvc__InitiateScanWithTicketRequest request;
    scnsvc__InitiateScanResponseType response;
    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(device.server.url(kServicePath).c_str(), "urn:example:custom-action",
                                             &request, response));
    EXPECT_EQ("urn:example:custom-action", Action(device.only()));
}

bool HasHeader(const loopback::HttpRequest& request) { return request.body.find(":Header") != std::string::npos; }

TEST(ProxyHeader, WrittenOnlyWhileTheContextHoldsAHeaderRecord) {
    Device device("header_empty");
    ScanServiceBindingProxy proxy;
    const std::string endpoint = device.server.url(kServicePath);
    _scnsvc__InitiateScanWithTicketRequest request;
    scnsvc__InitiateScanResponseType response;

    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(endpoint.c_str(), nullptr, &request, response));
    ASSERT_NE(nullptr, proxy.soap_header());  // the reply carried one
    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(&request, response));
    proxy.soap_noheader();
    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(&request, response));
    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(&request, response));
    proxy.destroy();
    ASSERT_EQ(SOAP_OK, proxy.InitiateScanJob(&request, response));

    const auto sent = device.server.requests();
    ASSERT_EQ(5u, sent.size());
    EXPECT_FALSE(HasHeader(sent[0]));
    EXPECT_TRUE(HasHeader(sent[1]));
    EXPECT_NE(std::string::npos, sent[1].body.find("<SOAP-ENV:Header></SOAP-ENV:Header>")) << sent[1].body;
    EXPECT_FALSE(HasHeader(sent[2]));
    EXPECT_TRUE(HasHeader(sent[3]));  // the reply to the third call brought one again
    EXPECT_FALSE(HasHeader(sent[4]));
}

}  // namespace
}  // namespace bindingtest
