#pragma once

#include <QWidget>

namespace navro::shell {

// A section page whose screen has not been built yet: the section's name on the pane.
class SectionPlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit SectionPlaceholderPage(const QString &name, QWidget *parent = nullptr);
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

} // namespace navro::shell
