#pragma once

#include <QAbstractButton>
#include <QImage>

namespace navro::profile {

// One of the default avatar pictures offered as a preset: a 64 px circle of the picture, cropped
// to cover, 2 px inside a ring that is violet and 2 px wide when selected, white at 8 % and 1 px
// otherwise. A checkable button named "Preset avatar" (its checked state is the selection);
// pressed by a click, or by Space or Enter once focused.
class PresetAvatarTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int pictureSize = 64;
    static constexpr int side = pictureSize + 8; // picture, 2 px gap and ring on each side

    PresetAvatarTile(const QImage &picture, bool selected, QWidget *parent = nullptr);

    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage m_picture;
    bool m_hovered = false;
};

} // namespace navro::profile
