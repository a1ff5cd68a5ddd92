#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace navro {

// The SHA-256 of a file (FIPS 180-4) as 64 lower-case hexadecimal digits, read in large blocks;
// none when the file cannot be read. Uses the system's cryptography library when it can be loaded
// (hardware-accelerated where the processor offers it), Qt's own otherwise. Blocks: call it on a
// worker thread.
std::optional<QString> sha256OfFile(const QString &path);

} // namespace navro
