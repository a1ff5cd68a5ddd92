#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace navro {

// The frame of the details pages' sheets: a dark panel (the sheet radius, a faint light border)
// with a header (title, optional subtitle, a close button "Close"), a divider and the body.
class TitleSheetFrame : public QWidget
{
    Q_OBJECT
public:
    TitleSheetFrame(
        const QString &title, const QString &subtitle, int titleLines, QWidget *parent = nullptr);

    // The column under the divider.
    QVBoxLayout *body() const { return m_body; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QVBoxLayout *m_body;
};

} // namespace navro
