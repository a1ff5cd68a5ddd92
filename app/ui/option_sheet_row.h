#pragma once

#include <QWidget>
#include <functional>

namespace navro::ui {

// One option of an option sheet: the panel radius, violet tint and border with a check when
// selected, else a near-black fill with a faint border.
class OptionSheetRow : public QWidget
{
    Q_OBJECT
public:
    OptionSheetRow(const QString &option, bool selected, std::function<void()> onTap,
        QWidget *parent = nullptr);
    QString option() const { return m_option; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_option;
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace navro::ui
