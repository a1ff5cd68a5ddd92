#pragma once

#include <QWidget>
#include <functional>

namespace navro::profile {

// A modal frame over the whole window: a dark barrier and the content as a bottom sheet or a
// centred dialog, at most 90 % of the window's height. A click on the barrier and Escape run its
// dismiss action (close, unless the content sets its own, for example to ask before throwing
// edits away). Deletes itself when closed.
class ProfileSheetHost : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { bottomSheet, dialog };

    // Opens over the window of `context`; nullptr (and the content deleted) without one.
    static ProfileSheetHost *open(
        QWidget *context, QWidget *content, Placement placement, QSize maximum);

    QWidget *content() const { return m_content; }
    void close();
    // What Escape and a click on the barrier do; by default close().
    void setDismissHandler(std::function<void()> handler) { m_dismiss = std::move(handler); }
    void dismiss();
    // Places the content again (after it changed its size).
    void place();
    // The nearest host around w.
    static ProfileSheetHost *enclosing(const QWidget *w);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    ProfileSheetHost(QWidget *host, QWidget *content, Placement placement, QSize maximum);

    QWidget *m_content;
    Placement m_placement;
    QSize m_maximum;
    std::function<void()> m_dismiss;
    bool m_closing = false;
};

} // namespace navro::profile
