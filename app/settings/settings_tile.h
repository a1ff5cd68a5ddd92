#pragma once

#include "app/settings/settings_glyphs.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>

class QLabel;
class QHBoxLayout;

namespace navro::settings {

// The rows of the settings list. The whole row is one target: a click, Enter or Space runs it;
// the keyboard focus shows as a ring.
class SettingsRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SettingsRow(QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;

protected:
    void setUp(QString glyph, const QColor &tint, const QString &title, const QString &subtitle);
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    QHBoxLayout *m_row = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QHBoxLayout *m_titleLine = nullptr;
    bool m_hovered = false;
};

// A row that opens something: icon, title, subtitle, an optional trailing item, a chevron.
class SettingsTile : public SettingsRow
{
    Q_OBJECT
public:
    SettingsTile(QString glyph, const QColor &tint, const QString &title, const QString &subtitle,
        std::function<void()> onTap, QWidget *parent = nullptr);

    // Replaces the trailing item (taken; nullptr for none).
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }

private:
    QPointer<QWidget> m_trailing;
    QHBoxLayout *m_trailingBox = nullptr;
};

// The switch of a SettingsSwitchTile.
class SettingsSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsSwitch(bool value, QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_value;
};

// A row with a switch. A "coming soon" row shows a badge after its title, dims its texts, draws
// its switch at 30 % and cannot be operated (it takes no focus and no clicks).
class SettingsSwitchTile : public SettingsRow
{
    Q_OBJECT
public:
    SettingsSwitchTile(QString glyph, const QColor &tint, const QString &title,
        const QString &subtitle, bool value, std::function<void(bool)> onChange,
        bool comingSoon = false, QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const;
    bool isComingSoon() const { return m_comingSoon; }
    SettingsSwitch *switchWidget() const { return m_switch; }

private:
    SettingsSwitch *m_switch;
    std::function<void(bool)> m_onChange;
    bool m_comingSoon;
};

} // namespace navro::settings
