#pragma once

#include <QAbstractButton>
#include <functional>

namespace navro::legal {

// A button of the legal viewer's toolbar: its icon and, unless compact, its label; violet while
// active, white under the pointer, grey otherwise, with the label as its tooltip. Space and Enter
// press it; the keyboard focus shows as a ring.
class LegalToolbarButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Glyph { search, close, copy };

    LegalToolbarButton(Glyph glyph, const QString &label, QWidget *parent = nullptr);

    void setGlyph(Glyph glyph);
    Glyph glyph() const { return m_glyph; }
    void setLabel(const QString &label);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Glyph m_glyph;
    bool m_active = false;
    bool m_compact = false;
    bool m_hovered = false;
};

} // namespace navro::legal
