// The name lookups of one module (getaddrinfo, gethostbyname) answered by the
// test, so that no query leaves the machine: numeric address texts go to the
// platform unchanged, names the test maps become a loopback address, names
// it holds wait (a name server that never answers) until the fake goes, and
// every other name is not found at once. One fake at a time per process.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class ImportPatch;

class FakeNameLookup {
public:
    explicit FakeNameLookup(HMODULE module);
    // Restores the module's lookups, lets held lookups fail and waits until
    // no call is inside the fake any more.
    ~FakeNameLookup();
    FakeNameLookup(const FakeNameLookup&) = delete;
    FakeNameLookup& operator=(const FakeNameLookup&) = delete;

    bool ok() const;
    // name resolves to address (a numeric loopback text).
    void Map(const std::string& name, const std::string& address);
    // Every name that is not mapped or held resolves to address.
    void MapEveryName(const std::string& address);
    // Lookups of name wait until the fake is destroyed, then fail.
    void Hold(const std::string& name);
    // Every text the module asked about, numeric or not, in order.
    std::vector<std::string> AskedNames() const;

private:
    std::unique_ptr<ImportPatch> m_getAddrInfo;
    std::unique_ptr<ImportPatch> m_getHostByName;
};
