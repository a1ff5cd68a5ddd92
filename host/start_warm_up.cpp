#include "host/start_warm_up.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#endif

namespace navro::host {

#ifdef Q_OS_LINUX
namespace {

// The font configuration's own initialisation, looked up in the font library the GUI module
// already brought in; nothing when the platform draws text without it.
void initialiseFontConfiguration()
{
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
}

} // namespace
#endif

StartWarmUp::StartWarmUp(const QString &applicationLibrary)
{
#ifdef Q_OS_LINUX
    const QStringList libraries = neededLibraries(applicationLibrary);
    if (!libraries.isEmpty()) {
        m_libraries = std::thread([libraries] {
            // Loaded by name as the application library will be; the references are kept for
            // the process's life, as that library keeps its own.
            for (const QString &library : libraries)
                dlopen(library.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
        });
    }
    m_fonts = std::thread(initialiseFontConfiguration);
#else
    Q_UNUSED(applicationLibrary);
#endif
}

StartWarmUp::~StartWarmUp()
{
    if (m_libraries.joinable())
        m_libraries.join();
    if (m_fonts.joinable())
        m_fonts.join();
}

QString StartWarmUp::programDirectory()
{
#ifdef Q_OS_LINUX
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#else
    return {};
#endif
}

QStringList StartWarmUp::neededLibraries(const QString &path)
{
    QStringList names;
#ifdef Q_OS_LINUX
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const qint64 size = file.size();
    const uchar *data = file.map(0, size);
    if (!data || size < qint64(sizeof(Elf64_Ehdr)))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_shentsize != sizeof(Elf64_Shdr))
        return names;
    const auto section = [&](quint64 index, Elf64_Shdr *out) {
        const quint64 offset = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index >= header.e_shnum || offset + sizeof(Elf64_Shdr) > quint64(size))
            return false;
        std::memcpy(out, data + offset, sizeof(Elf64_Shdr));
        return out->sh_offset + out->sh_size <= quint64(size);
    };
    for (quint64 i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic;
        Elf64_Shdr strings;
        if (!section(i, &dynamic) || dynamic.sh_type != SHT_DYNAMIC
            || !section(dynamic.sh_link, &strings))
            continue;
        for (quint64 at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, data + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            const char *name
                = reinterpret_cast<const char *>(data + strings.sh_offset + entry.d_un.d_val);
            names << QString::fromLocal8Bit(
                name, qsizetype(strnlen(name, strings.sh_size - entry.d_un.d_val)));
        }
        break;
    }
#else
    Q_UNUSED(path);
#endif
    return names;
}

} // namespace navro::host
