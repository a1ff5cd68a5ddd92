// Opens the shared picture store in the folder given as the first argument, records one entry and
// returns from main as the application does when its window closes.

#include "app/core/cache/image_disk_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    using navro::cache::ImageDiskStore;
    // As at start-up: the shared slot exists before the store opens its database.
    ImageDiskStore::setInstance(nullptr);
    ImageDiskStore::setInstance(std::make_unique<ImageDiskStore>(QString::fromLocal8Bit(argv[1])));
    ImageDiskStore *store = ImageDiskStore::instance();
    if (!store)
        return 3;
    store->record(QStringLiteral("https://images.example/p.jpg"), 10,
        QDateTime::currentDateTimeUtc().addDays(1));
    return store->count() == 1 ? 0 : 4;
}
