#pragma once

#include <QWidget>
#include <functional>

namespace navro {

// A chip of the volume filter ("All", "Vol 3"): a pill; the selected one is filled with the
// accent colour and bold.
class MangaVolumeChip : public QWidget
{
    Q_OBJECT
public:
    MangaVolumeChip(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void click();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    std::function<void()> m_onTap;
    bool m_selected = false;
};

} // namespace navro
