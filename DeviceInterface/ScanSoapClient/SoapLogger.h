// The fault log "soapfault.txt" and the library's exception class.
#pragma once

#include <exception>

struct soap;

class SoapLogger {
public:
    SoapLogger() = default;
    virtual ~SoapLogger() = default;

    // Appends the runtime's description of the context's fault, then CR LF,
    // to the fault log in the maker's "Logs" folder. Failures are silent.
    static void WriteSoapFault(struct soap* context);
};

class SoapException : public std::exception {
public:
    SoapException() = default;
    ~SoapException() override = default;
};
