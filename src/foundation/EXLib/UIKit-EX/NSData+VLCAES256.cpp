/*
 * Runs a whole buffer through OpenSSL's AES-256-CBC in one call, with one routine serving both
 * directions. Each call builds its own key buffer and context, so nothing is shared between calls.
 */
#include "foundation/EXLib/UIKit-EX/NSData+VLCAES256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace NSData_VLCAES256 {

namespace {

// Lets the unique_ptr release the context on each early return.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

QByteArray runAes(const QByteArray &data, const QString &key, bool encrypt)
{
    if (key.isEmpty())
        return {};
    unsigned char keyBytes[32] = {};
    const QByteArray utf8 = key.toUtf8();
    // A 40-byte key loses its last 8 bytes, even in the middle of a character; a 5-byte key keeps
    // 27 zeros behind it.
    std::copy_n(utf8.constData(), std::min<qsizetype>(utf8.size(), sizeof keyBytes), keyBytes);
    const unsigned char iv[16] = {};

    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, iv, encrypt ? 1 : 0) != 1)
        return {};
    // Room for the input plus one block of fill.
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    // The final step writes behind the first: enciphering 20 bytes gives 16, then 16 more with the
    // fill. When deciphering it also checks the fill, so an empty buffer, which lacks even that
    // block, gives null.
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<int>(data.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1)
        return {};
    out.truncate(written + finalWritten);
    return out;
}

} // namespace

QByteArray AES256EncryptWithKey(const QByteArray &data, const QString &key)
{
    return runAes(data, key, true);
}

QByteArray AES256DecryptWithKey(const QByteArray &data, const QString &key)
{
    return runAes(data, key, false);
}

} // namespace NSData_VLCAES256
