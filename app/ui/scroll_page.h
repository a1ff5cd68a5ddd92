#pragma once

#include <QWidget>

namespace navro::ui {

// The page inside a resizable scroll area. Where its content wraps (labels whose height follows
// their width) the scroll area makes it as high as the content needs at the viewport's width;
// a plain widget would also hold it at least as high as the content is at its narrowest width,
// so a wide window scrolled into empty space below the content.
class ScrollPage : public QWidget
{
public:
    explicit ScrollPage(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
};

} // namespace navro::ui
