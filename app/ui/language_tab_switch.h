#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

namespace navro::ui {

// Two language tabs, English then Sinhala (34 and 56 px wide): the short label (white when
// selected, the muted grey otherwise) over a violet underline whose width animates to 22 px
// (selected) or 0 over the kit's quick motion step with ease-out cubic. A click on a tab reports
// its index (0 English, 1 Sinhala; the order of the legal documents' language list).
class LanguageTabSwitch : public QWidget
{
    Q_OBJECT
public:
    LanguageTabSwitch(int selected, std::function<void(int)> onSelect, QWidget *parent = nullptr,
        QStringList labels = {QStringLiteral("EN"), QStringLiteral("සිංහල")});

    int selected() const { return m_selected; }
    void setSelected(int index);
    double underlineWidth(int tab) const;
    QRect tabRect(int tab) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_selected;
    std::function<void(int)> m_onSelect;
    QStringList m_labels;
    qint64 m_changedAt = -1;
    double m_fromWidth[2] = {0, 0};
    quint64 m_ticker = 0;
};

} // namespace navro::ui
