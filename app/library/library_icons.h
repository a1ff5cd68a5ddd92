#pragma once

#include "app/ui/icon_painter.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <functional>

class QPainter;

namespace navro::library {

// The library's own glyphs, drawn on the kit's 24 x 24 grid (IconPainter::setUpGrid).
enum class LibraryIcon {
    Plus,
    Folder,
    FolderOff,
    Bookmark,
    MoreHorizontal,
    Edit,
    Delete,
    Tv,
    Book,
    Inbox,
    Sweep,
    Replay,
    Warning,
    Movie,
    ArrowBack,
};

void paintLibraryIcon(QPainter &painter, LibraryIcon icon, const QRectF &box, const QColor &colour);
QIcon libraryIcon(LibraryIcon icon, int size, const QColor &colour);
QIcon kitIcon(ui::Icon icon, int size, const QColor &colour);

} // namespace navro::library
