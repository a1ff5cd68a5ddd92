/*
 * Computes a file's SHA-256 through OpenSSL functions resolved at run time, or through Qt when
 * they are not all available. The first call loads the library and fills one table of function
 * pointers, which later calls share and only read. Either path then reads the file block by block
 * into one buffer and returns the digest as hex text. The choice falls before the first read, so
 * the path that runs sees the file from its start.
 */
#include "app/update/file_digest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLibrary>
#include <mutex>

namespace navro {

namespace {

// The digest functions of the system's OpenSSL, loaded the first time a package is verified
// (never at start).
struct SystemSha256
{
    using NewContext = void *(*)();
    using FreeContext = void (*)(void *);
    using Method = const void *(*)();
    using Init = int (*)(void *, const void *, void *);
    using Update = int (*)(void *, const void *, size_t);
    using Final = int (*)(void *, unsigned char *, unsigned int *);

    NewContext newContext = nullptr;
    FreeContext freeContext = nullptr;
    Method sha256 = nullptr;
    Init init = nullptr;
    Update update = nullptr;
    Final final = nullptr;

    // All six must have resolved: a library that lacks one symbol counts as absent, and Qt does
    // the hashing.
    bool usable() const { return newContext && freeContext && sha256 && init && update && final; }

    static const SystemSha256 &instance()
    {
        static SystemSha256 functions;
        static std::once_flag loaded;
        // Threads that arrive together wait here for a single load. A failed load counts as done
        // too: the pointers stay null and it is not tried again in this process.
        std::call_once(loaded, [] {
            static QLibrary library;
#ifdef Q_OS_WIN
            library.setFileName(QStringLiteral("libcrypto-3-x64"));
#else
            library.setFileNameAndVersion(QStringLiteral("crypto"), QStringLiteral("3"));
#endif
            if (!library.load())
                return;
            functions.newContext = reinterpret_cast<NewContext>(library.resolve("EVP_MD_CTX_new"));
            functions.freeContext
                = reinterpret_cast<FreeContext>(library.resolve("EVP_MD_CTX_free"));
            functions.sha256 = reinterpret_cast<Method>(library.resolve("EVP_sha256"));
            functions.init = reinterpret_cast<Init>(library.resolve("EVP_DigestInit_ex"));
            functions.update = reinterpret_cast<Update>(library.resolve("EVP_DigestUpdate"));
            functions.final = reinterpret_cast<Final>(library.resolve("EVP_DigestFinal_ex"));
        });
        return functions;
    }
};

constexpr qint64 blockSize = 1 << 20;

} // namespace

std::optional<QString> sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray buffer(blockSize, Qt::Uninitialized);
    const SystemSha256 &system = SystemSha256::instance();
    if (system.usable()) {
        void *context = system.newContext();
        if (context && system.init(context, system.sha256(), nullptr) == 1) {
            bool ok = true;
            for (;;) {
                const qint64 read = file.read(buffer.data(), buffer.size());
                if (read <= 0) {
                    // read() gives 0 at the end of the file and -1 on an error, so an empty file
                    // still gets a digest.
                    ok = read == 0;
                    break;
                }
                if (system.update(context, buffer.constData(), size_t(read)) != 1) {
                    ok = false;
                    break;
                }
            }
            unsigned char digest[32];
            unsigned int length = 0;
            // After a failed read or update the && skips the final step; the context is freed
            // either way. The file is partly consumed by then, so a failure returns none instead
            // of going on to Qt's path.
            ok = ok && system.final(context, digest, &length) == 1 && length == 32;
            system.freeContext(context);
            if (!ok)
                return std::nullopt;
            return QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(digest), 32).toHex());
        }
        if (context)
            system.freeContext(context);
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace navro
