#pragma once

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QPushButton>
#include <optional>

namespace navro::ui {
class LoadingSpinner;
}

namespace navro::library {

// The buttons of the library's pages and dialogs: a rounded box filled with a colour (or only
// outlined in it, or bare text), an optional glyph before the label, a focus ring for the
// keyboard (Tab reaches it; Enter and Space press it), 45 % opacity while disabled. While busy it
// is disabled and a small spinner stands in place of its glyph, or of its label when it has no
// glyph.
class LibraryButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Kind { Filled, Outlined, Text };
    using Glyph = QString; // an icon of the kit by name; empty for none

    struct Look
    {
        QColor colour; // the fill (Filled) or the outline and label (Outlined, Text)
        QColor text = ui::style::primaryText; // the label on a fill
        Kind kind = Kind::Filled;
        int height = 40;
        int fontSize = 13;
        bool bold = true;
        bool fullWidth = false;
    };

    LibraryButton(const QString &label, Look look, Glyph glyph = {}, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setGlyph(Glyph glyph);
    const Look &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Looks of the library: the accent, a neutral grey, and outlined or bare variants.
    static Look accent(int height = 40);
    static Look neutral(int height = 40);
    static Look filled(
        const QColor &colour, const QColor &text = ui::style::primaryText, int height = 40);
    static Look outlined(const QColor &colour, int height = 40);
    static Look bare(const QColor &colour, int height = 36);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF glyphRect() const;
    void placeSpinner();

    Look m_look;
    Glyph m_glyph;
    bool m_busy = false;
    bool m_hovered = false;
    ui::LoadingSpinner *m_spinner;
};

} // namespace navro::library
