#pragma once

#include <QJsonObject>
#include <QWidget>
#include <optional>

namespace navro {

// One credit of a title. Row: the picture (36 in a rounded 40 frame), the name and the role on
// one line each. Card (the "Cast & Crew" dialog): a 60 x 60 picture, name, role and a badge
// ("Director", "Producer", "Crew" or "Actor"). A credit without a picture, or whose picture
// fails, shows a person glyph.
class CreditTile : public QWidget
{
    Q_OBJECT
public:
    enum class Form { Row, Card };

    // `role` replaces the credit's own role text when given (crew tiles read "Director").
    CreditTile(const QJsonObject &credit, Form form, std::optional<QString> role = std::nullopt,
        QString badge = {}, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QString role() const { return m_role; }
    QString pictureUrl() const { return m_pictureUrl; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form m_form;
    QString m_name;
    QString m_role;
    QString m_badge;
    QString m_pictureUrl;
};

} // namespace navro
