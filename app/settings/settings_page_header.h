#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace navro::settings {

// The header row of the settings, help and feedback pages: the kit's back button (reachable by
// Tab; Enter goes back), the title and, when given, a line under it; other controls may follow.
class SettingsPageHeader : public QWidget
{
    Q_OBJECT
public:
    SettingsPageHeader(
        const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    QWidget *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    // Adds a control at the right end.
    void addTrailing(QWidget *widget);

private:
    QWidget *m_back;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
};

// Pops the page that holds `page` from its navigator, when it may be popped.
void goBackFrom(QWidget *page);

} // namespace navro::settings
