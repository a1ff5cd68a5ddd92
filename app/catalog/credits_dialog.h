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
    // "Cast & Crew" (movies): 760 wide, as tall as the window less 160 (at most 620). The crew
    // in groups by their job (TitleDetailsRules::crewGroup), each group only when it has
    // members: a chip "Directors" and one card per director (role and badge "Director"), a chip
    // "Producers" and one card per producer (role and badge "Producer"), a chip "Crew" and one
    // card per other crew credit (its role, badge "Crew"); then a chip "Cast" and one card per
    // cast credit (its role, badge "Actor").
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
