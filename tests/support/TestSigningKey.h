#pragma once

#include <QByteArray>

#include <openssl/evp.h>

namespace scrivo::test {

// A fresh Ed25519 key pair (32 raw bytes each), to sign test release feeds.
struct TestSigningKey {
    QByteArray privateKey = QByteArray(32, 0), publicKey = QByteArray(32, 0);

    TestSigningKey()
    {
        EVP_PKEY *key = nullptr;
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &key);
        EVP_PKEY_CTX_free(context);
        size_t length = 32;
        EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char *>(privateKey.data()), &length);
        EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(publicKey.data()), &length);
        EVP_PKEY_free(key);
    }
};

} // namespace scrivo::test
