#include "tests/support/certificate/self_signed.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdlib>

SelfSignedCertificate::SelfSignedCertificate() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // A test cannot go on without a key and certificate, so any failure to make them ends the
    // process.
    if (!key || !cert) std::abort();
    // Version value 2 means X.509 v3, which the subjectAltName extension needs.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The issuer is set to the subject, which makes the certificate self-issued.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
    }
    if (X509_sign(cert, key, EVP_sha256()) == 0) std::abort();
}

SelfSignedCertificate::~SelfSignedCertificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
}

std::string SelfSignedCertificate::Pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The memory BIO's data has no terminating NUL, so the length from BIO_get_mem_data bounds the
    // copy.
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}
