#pragma once

#include "app/library/request_rules.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>

namespace navro::library {

class LibraryButton;

// The poster box of the requests screen's rows: the picture of `url` cropped to fill (a dark box
// while it loads, a broken-image icon when it fails), or a movie icon without one.
QWidget *requestPoster(const QString &url, QSize size, QWidget *parent);

// One result of the title search: poster, kind chip and year, the title (two lines) and synopsis
// (four lines, "No synopsis available." without one), and the action area of its case:
// "Requested"; "Go to Movie"; "Request" (a spinner while it is being filed); or "Watch" (with an
// entry id) and "+ Season". A click on a row that the catalog holds (with its entry id) opens it.
class SearchResultRow : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> request; // "Request", and "Go to Movie" without an entry id
        std::function<void()> openMovie;
        std::function<void()> openSeries;
        std::function<void()> addSeason;
    };

    SearchResultRow(const QJsonObject &row, bool requested, bool busy, Actions actions,
        QWidget *parent = nullptr);

    RequestRules::Action action() const { return m_action; }
    QList<LibraryButton *> buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    RequestRules::Action m_action;
    std::function<void()> m_open;
    QList<LibraryButton *> m_buttons;
    bool m_hovered = false;
};

// One of the user's requests: poster, media type chip, name, the status pill and, when it can be
// retried, "Request Again" (failed) or "Request Again (2nd Try)".
class RequestCard : public QWidget
{
    Q_OBJECT
public:
    RequestCard(const QJsonObject &row, bool retrying, std::function<void()> onRetry,
        QWidget *parent = nullptr);

    QString statusText() const { return m_status.text; }
    LibraryButton *retryButton() const { return m_retry; }
    qint64 requestId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RequestRules::StatusLabel m_status;
    LibraryButton *m_retry = nullptr;
    qint64 m_id = 0;
};

// A pill: a dot and a label in a colour on its tint.
class StatusPill : public QWidget
{
    Q_OBJECT
public:
    StatusPill(const QString &text, QColor colour, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};

// A small chip of upper-case text on a faint fill.
class KindChip : public QWidget
{
    Q_OBJECT
public:
    KindChip(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace navro::library
