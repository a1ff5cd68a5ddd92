#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

namespace navro {

class TitleModal;

// The full credits of a title in a dialog (black barrier at 60 %).
class CreditsDialog : public QWidget
{
    Q_OBJECT
public:
    // "Cast & Crew" (movies): 760 wide, as tall as the window less 160 (at most 620); a chip
    // "Directors" and one card per crew credit (role and badge "Director", or
    // "Producer" for a producer), then a chip "Cast"
    // and one card per cast credit (its role, badge "Actor").
    static TitleModal *openSplit(
        QWidget *context, const QList<QJsonObject> &crew, const QList<QJsonObject> &cast);
    // "Full Cast & Crew" (series, manga): a 500 x 400 list with one row per credit in order and
    // a "Close" button.
    static TitleModal *openList(QWidget *context, const QList<QJsonObject> &credits);

    QSize sizeHint() const override { return m_hint; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit CreditsDialog(QSize hint, QWidget *parent = nullptr);
    QSize m_hint;
};

} // namespace navro
