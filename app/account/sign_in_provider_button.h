#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>

namespace navro::ui {
class LoadingSpinner;
}

class QSvgRenderer;

namespace navro::auth {

// A filled, rounded provider button of the sign-in page, 46 high and as wide as its column: the
// provider's logo and its name on one line, or, while busy, a small spinner in the text colour.
// A busy button is disabled.
class SignInProviderButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int buttonHeight = 46;

    struct Look
    {
        QString label;
        QColor fill;
        QColor hoverFill;
        QColor textColour;
        QString mark; // the brand mark's SVG resource
    };

    SignInProviderButton(Look look, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_look.label; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    ui::LoadingSpinner *spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Look m_look;
    bool m_busy = false;
    bool m_hovered = false;
    ui::LoadingSpinner *m_spinner = nullptr;
    QSvgRenderer *m_mark = nullptr;
};

} // namespace navro::auth
