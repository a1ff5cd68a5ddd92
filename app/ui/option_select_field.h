#pragma once

#include "app/ui/icon_set.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace navro::ui {

// A labelled box showing the chosen option; a click opens a modal bottom sheet ("Select " +
// label) listing the options, the current one marked. Choosing a row reports it and closes the
// sheet; a click outside the sheet or Escape closes it without a choice.
class OptionSelectField : public QWidget
{
    Q_OBJECT
public:
    OptionSelectField(const QString &label, const QString &value, const QStringList &options,
        std::function<void(const QString &)> onChanged,
        QString icon = QStringLiteral("expand_more"), QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    // Opens the option sheet over the window; returns it (it deletes itself when closed).
    QWidget *openSheet();
    QWidget *openedSheet() const { return m_sheet; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_label;
    QString m_value;
    QStringList m_options;
    std::function<void(const QString &)> m_onChanged;
    QString m_icon;
    QWidget *m_box;
    QPointer<QWidget> m_sheet;
};

} // namespace navro::ui
