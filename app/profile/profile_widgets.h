#pragma once

#include "app/ui/icon_set.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QHBoxLayout;

namespace navro::ui {
class LoadingSpinner;
}

namespace navro::profile {

// A filled (violet) or outlined button with an optional icon and a label. It can be pressed by
// mouse and, once focused (Tab), by Enter or Space, only while it is enabled, has an action and
// is not busy; otherwise it is drawn faint. Busy shows a spinner in place of its label.
class ProfileButton : public QWidget
{
    Q_OBJECT
public:
    ProfileButton(const QString &text, std::optional<QString> icon, bool filled,
        std::function<void()> onPress, QWidget *parent = nullptr, int height = 40);

    QString text() const { return m_text; }
    void setOnPress(std::function<void()> onPress);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Enabled, with an action, and not busy.
    bool isActive() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshInteraction();

    QString m_text;
    std::optional<QString> m_icon;
    bool m_filled;
    std::function<void()> m_onPress;
    bool m_hovered = false;
    bool m_busy = false;
    ui::LoadingSpinner *m_spinner = nullptr;
};

// Small building blocks shared by the profile area's screens. Texts from the service are always
// shown as plain text.
class ProfileWidgets
{
public:
    // A plain-text label in the given size (px), colour and weight.
    static QLabel *label(const QString &text, int px, const QColor &colour, int weight = 400,
        QWidget *parent = nullptr);
    // A label that elides its text to its width on one line.
    static QLabel *elidedLabel(const QString &text, int px, const QColor &colour, int weight = 400,
        QWidget *parent = nullptr);
    // The same two labels in a text style of the kit.
    static QLabel *label(
        const QString &text, const ui::TextStyle &style, QWidget *parent = nullptr);
    static QLabel *elidedLabel(
        const QString &text, const ui::TextStyle &style, QWidget *parent = nullptr);
    // Changes the whole text of a label made by elidedLabel (or a plain label's text).
    static void setElidedText(QLabel *label, const QString &text);
    // A fixed-size icon.
    static QLabel *icon(QString icon, int size, const QColor &colour, QWidget *parent = nullptr);
    // The header of a pushed page (the shared PageHeaderBar) with an optional "Refresh" action
    // (36 px, icon 18); setHeaderTexts changes its title and subtitle (empty: no subtitle line).
    static QWidget *pageHeader(const QString &title, const QString &subtitle,
        std::function<void()> onRefresh, QWidget *parent = nullptr);
    static void setHeaderTexts(QWidget *header, const QString &title, const QString &subtitle);
    // A square icon button with a tooltip (disabled: setEnabled(false)).
    static QWidget *iconButton(QString icon, const QString &tooltip, std::function<void()> onPress,
        QWidget *parent = nullptr, int size = 36, int iconSize = 18);
    // A centred spinner of the given size.
    static QWidget *spinner(int size, QWidget *parent = nullptr);
    // A rounded card (fill and faint border) holding the layout's widgets.
    static QWidget *card(QWidget *parent = nullptr, int radius = ui::style::radiusLargeCard,
        bool highlighted = false);
    // A filled (violet) or outlined button with an icon and a label.
    static ProfileButton *button(const QString &text, std::optional<QString> icon, bool filled,
        std::function<void()> onPress, QWidget *parent = nullptr, int height = 40);
    // A thin horizontal progress bar (0..1, clamped).
    static QWidget *progressBar(
        double progress, const QColor &colour, int height, QWidget *parent = nullptr);
    // A section heading ("Period", "Badges", "History") with an optional trailing text.
    static QWidget *sectionHeading(
        const QString &title, const QString &trailing = {}, QWidget *parent = nullptr);
};

} // namespace navro::profile
