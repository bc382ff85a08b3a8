#pragma once
// A certificate for 127.0.0.1 signed by its own key, made fresh for each
// loopback TLS server of the tests and benchmarks.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

struct SelfSignedCertificate {
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // The certificate in PEM form, for a client that is to trust it.
    std::string Pem() const;

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};
