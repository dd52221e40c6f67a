// trust_certificate: adds a test device's certificate to the machine's
// trusted roots (the LOCAL_MACHINE ROOT system store) of this Windows
// installation or Wine prefix, or takes it out again, so that a run trusts
// the simulated device as Windows trusts any server: no check switched off.
// Usage: trust_certificate add|remove FILE.pem
// Exit status: 0 done (remove: also when it was not there), 1 failure, 2 usage.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadDer(const char* file, std::vector<BYTE>& der) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const std::string pem = text.str();
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                              nullptr, nullptr))
        return false;
    der.resize(size);
    return CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                                &size, nullptr, nullptr) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "add") != 0 && std::strcmp(argv[1], "remove") != 0)) {
        std::fprintf(stderr, "usage: trust_certificate add|remove FILE.pem\n");
        return 2;
    }
    const bool add = std::strcmp(argv[1], "add") == 0;
    std::vector<BYTE> der;
    if (!ReadDer(argv[2], der)) {
        std::fprintf(stderr, "trust_certificate: cannot read a PEM certificate from %s\n", argv[2]);
        return 1;
    }
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
    if (store == nullptr) {
        std::fprintf(stderr, "trust_certificate: the ROOT store cannot be opened (error %lu)\n", GetLastError());
        return 1;
    }
    int status = 0;
    if (add) {
        if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
            std::fprintf(stderr, "trust_certificate: cannot add %s (error %lu)\n", argv[2], GetLastError());
            status = 1;
        }
    } else {
        // Found by its SHA-1 thumbprint, the name the store keeps it under.
        BYTE thumbprint[20];
        DWORD size = sizeof thumbprint;
        CRYPT_HASH_BLOB hash{size, thumbprint};
        PCCERT_CONTEXT found = nullptr;
        if (CryptHashCertificate(0, CALG_SHA1, 0, der.data(), static_cast<DWORD>(der.size()), thumbprint, &size))
            found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_SHA1_HASH, &hash, nullptr);
        if (found == nullptr) {
            std::printf("trust_certificate: %s was not trusted\n", argv[2]);
        } else if (!CertDeleteCertificateFromStore(found)) {  // frees `found`
            std::fprintf(stderr, "trust_certificate: cannot remove %s (error %lu)\n", argv[2], GetLastError());
            status = 1;
        }
    }
    CertCloseStore(store, 0);
    if (status == 0) std::printf("trust_certificate: %s %s\n", add ? "trusted" : "no longer trusted", argv[2]);
    return status;
}
