#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;
class QLayout;
#include <functional>

namespace navro {

class Tween;

// The genre chips of the home page (34 high) and, 12 after them, the "Reload home" button.
class GenreChipBar : public QWidget
{
    Q_OBJECT
public:
    GenreChipBar(const QStringList &labels, int selected, std::function<void(int)> onSelect,
        std::function<void()> onReload, QWidget *parent = nullptr);
    void setSelected(int index);
};

// The home footer: the logo, "NAVRO ANIME PLATFORM", the edition chip, the line under them and
// the three section chips. Where the pane is too narrow for one line, the chips go under the text
// and the line wraps.
class HomeFooterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HomeFooterPanel(std::function<void(int)> openSection, QWidget *parent = nullptr);

    // The chips are beside the text (one line), not under it.
    bool isOneLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_main = nullptr;
    QLayout *m_chips = nullptr;
    int m_oneLineWidth = 0;
};

// What the home page shows instead of everything when nothing could be loaded.
class HomeErrorView : public QWidget
{
    Q_OBJECT
public:
    explicit HomeErrorView(std::function<void()> onRetry, QWidget *parent = nullptr);
    // The same look with other texts (the spotlight's own failure).
    HomeErrorView(const QString &title, const QString &message, std::function<void()> onRetry,
        QWidget *parent = nullptr);
};

// The loading placeholder of a title or manga row, and of the discussions row.
class RowSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit RowSkeleton(QWidget *parent = nullptr);
};

class DiscussionRowSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit DiscussionRowSkeleton(QWidget *parent = nullptr);
};

} // namespace navro
