#pragma once

#include <QWidget>

class QLabel;

namespace navro::auth {

// A tinted, bordered row of the sign-in page: an icon and a text, red for an error (error
// outline) and green for a success (check-circle outline). The text is shown as plain text.
class SignInBanner : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Error, Success };

    explicit SignInBanner(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    void setText(const QString &text);
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QLabel *m_label = nullptr;
};

} // namespace navro::auth
