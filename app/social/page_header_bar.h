#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;

namespace navro {

// The header of pushed pages: a back button (tooltip "Back"; it pops the nearest navigator's
// route when it may), a gap, the title (one line with an ellipsis) with an optional subtitle
// under it, then the actions in the given order, over a hairline bottom border. Title and
// subtitle follow the user's text scale within the bar's clamp (clampedTextScale).
class PageHeaderBar : public QWidget
{
    Q_OBJECT
public:
    PageHeaderBar(const QString &title, std::optional<QString> subtitle = std::nullopt,
        QList<QWidget *> actions = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // An empty text or none shows no subtitle line.
    void setSubtitle(const std::optional<QString> &subtitle);
    // Replaces the actions (the old ones are deleted).
    void setActions(QList<QWidget *> actions);

    QString title() const { return m_title; }
    std::optional<QString> subtitle() const { return m_subtitle; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subtitleLabel() const { return m_subtitleLabel; }
    QWidget *backButton() const { return m_back; }

    // The user's text scale (a setting on the desktop; 1.0 unless set) and the clamp the bar
    // applies to it.
    static void setTextScale(double scale);
    static double textScale();
    static double clampedTextScale(double scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTexts();
    void elide();

    QString m_title;
    std::optional<QString> m_subtitle;
    QWidget *m_back;
    QLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QWidget *m_block;
    QWidget *m_actions;
};

} // namespace navro
