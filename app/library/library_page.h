#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace navro {

class PageHeaderBar;

namespace library {

// The frame of the library's pushed pages: the near-black page, the page header (back button,
// title, optional subtitle, actions) and a body that the page replaces as its state changes.
// Escape closes the page, as its back button does.
class LibraryPage : public QWidget
{
    Q_OBJECT
public:
    LibraryPage(const QString &title, std::optional<QString> subtitle, QWidget *parent = nullptr);

    PageHeaderBar *header() const { return m_header; }
    // Shows `body` (taken) in place of the current one, which is deleted.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    // Pops this page off its navigator when it is the top page.
    void closePage();

    // The centred views of the states: a spinner; an icon, a text (and a button); an error.
    static QWidget *spinnerView(QWidget *parent = nullptr);
    static QWidget *messageView(QWidget *icon, const QString &title, const QString &text,
        QWidget *button, QWidget *parent = nullptr);
    // The error state: the error icon, the title and text, and a retry button ("retryButton")
    // labelled `retryLabel` that calls `onRetry`.
    static QWidget *errorView(const QString &title, const QString &text, const QString &retryLabel,
        std::function<void()> onRetry);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PageHeaderBar *m_header;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_body;
};

// A round icon badge for the state views: the glyph painted in `colour` on a faint disc.
class IconBadge : public QWidget
{
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter &, const QRectF &, const QColor &)>;
    IconBadge(
        Painter glyph, QColor colour, int size = 72, bool disc = true, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Painter m_glyph;
    QColor m_colour;
    bool m_disc;
};

} // namespace library
} // namespace navro
