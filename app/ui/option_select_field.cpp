/*
 * Shows a labelled box with the current value and lets the user change it from a bottom sheet. A
 * left click on the box reaches eventFilter(), which calls openSheet(); that puts an OptionSheet
 * on the overlay layer. A chosen row runs the callback given to the sheet, which updates the field
 * and then tells its owner. The sheet hides and deletes itself after a choice or a dismissal.
 */
#include "app/ui/option_select_field.h"

#include "app/ui/form_field_label.h"
#include "app/ui/option_sheet_row.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace navro::ui {

namespace {

// The box that shows the value and opens the sheet.
class SelectBox : public QWidget
{
public:
    SelectBox(QString icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(style::textLarge);
        setFont(f);
        // The text is centred vertically, so the extra 28 px leave 14 above and below it.
        setFixedHeight(QFontMetrics(f).height() + 28);
    }
    void setText(const QString &text)
    {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::whiteF(0.08));
        p.drawRoundedRect(rect(), style::radiusPanel, style::radiusPanel);
        p.setPen(style::primaryText);
        // The right side keeps 16 px of margin, 22 for the icon and 6 between. At a width of 300
        // the text spans 16 to 256 and the icon 262 to 284.
        const QRect text = rect().adjusted(16, 0, -16 - 28, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(m_text, Qt::ElideRight, text.width()));
        IconSet::paint(p, m_icon, QRectF(width() - 16 - 22, (height() - 22) / 2.0, 22, 22),
            style::whiteF(0.7));
    }

private:
    QString m_icon;
    QString m_text;
};

// A full-window barrier with the bottom sheet (its top corners rounded) on it.
class OptionSheet : public QWidget
{
public:
    OptionSheet(const QString &label, const QString &value, const QStringList &options,
        std::function<void(const QString &)> choose)
    {
        setAttribute(Qt::WA_StyledBackground, false);
        // Needed for the sheet to take the focus and so receive Escape.
        setFocusPolicy(Qt::StrongFocus);
        m_panel = new QWidget(this);
        auto *layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(16, 12, 16, 16);
        layout->setSpacing(0);
        auto *handle = new QWidget(m_panel);
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                                  .arg(style::css(style::white(60))));
        layout->addWidget(handle, 0, Qt::AlignHCenter);
        layout->addSpacing(16);
        auto *heading = new QLabel(QStringLiteral("Select ") + label, m_panel);
        heading->setTextFormat(Qt::PlainText);
        heading->setStyleSheet(style::textStyleSheet(style::primaryText, text::dialogHeading.size));
        layout->addWidget(heading);
        layout->addSpacing(12);
        for (const QString &option : options) {
            layout->addWidget(new OptionSheetRow(
                option, option == value,
                [this, option, choose]() {
                    auto chooseNow = choose;
                    chooseNow(option);
                    // The sheet goes after the choice is reported. Deletion is deferred because
                    // this runs inside a callback of a row the sheet owns.
                    hide();
                    deleteLater();
                },
                m_panel));
        }
    }
    QWidget *panel() const { return m_panel; }
    // Covers the host and sets the panel at its bottom centre, at most 640 px wide and never
    // taller than the host. In a 1000 x 700 host a panel 300 high lands at (180, 400); a host 400
    // wide is filled from side to side.
    void place(QSize host)
    {
        setGeometry(QRect(QPoint(0, 0), host));
        const int w = std::min(host.width(), 640);
        const int h = std::min(m_panel->sizeHint().height(), host.height());
        m_panel->setGeometry((host.width() - w) / 2, host.height() - h, w, h);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), style::black(138));
        const QRectF r = m_panel->geometry();
        QPainterPath path;
        // The shape reaches one radius below the panel, which touches the bottom edge, so the
        // lower rounded corners fall outside the widget and only the upper ones are seen.
        path.addRoundedRect(
            r.adjusted(0, 0, 0, style::radiusSheet), style::radiusSheet, style::radiusSheet);
        p.fillPath(path, style::bottomSheetFill);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The sheet fills the host, so a press beside the panel lands here and dismisses it
        // without a choice.
        if (!m_panel->geometry().contains(event->position().toPoint()))
            close();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
    }
    // Hides QWidget::close(), which is not virtual, so only calls made through OptionSheet reach
    // this one.
    void close()
    {
        hide();
        deleteLater();
    }

private:
    QWidget *m_panel;
};

} // namespace

OptionSelectField::OptionSelectField(const QString &label, const QString &value,
    const QStringList &options, std::function<void(const QString &)> onChanged, QString icon,
    QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_options(options)
    , m_onChanged(std::move(onChanged))
    , m_icon(icon)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new FormFieldLabel(label, this));
    auto *box = new SelectBox(icon, this);
    box->setText(value);
    // SelectBox has no click signal of its own, so the field watches its events.
    box->installEventFilter(this);
    m_box = box;
    layout->addWidget(box);
}

// Does not call m_onChanged, so a value set from code is not reported back; only a choice in the
// sheet is.
void OptionSelectField::setValue(const QString &value)
{
    m_value = value;
    static_cast<SelectBox *>(m_box)->setText(value);
}

bool OptionSelectField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Acts on release, and only inside the box, so dragging off it cancels the click. Releases
        // of other buttons are swallowed as well.
        if (me->button() == Qt::LeftButton && m_box->rect().contains(me->position().toPoint()))
            openSheet();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *OptionSelectField::openSheet()
{
    // A second call while the sheet is open returns that sheet and does not stack another.
    if (m_sheet)
        return m_sheet;
    OverlayLayer *overlay = OverlayLayer::of(this);
    // The sheet is put on the overlay and can outlive this field, so the callback checks a guarded
    // pointer.
    QPointer<OptionSelectField> self(this);
    auto *sheet = new OptionSheet(m_label, m_value, m_options, [self](const QString &option) {
        if (!self)
            return;
        // The value is set first, so the owner's callback already reads the new one. Choosing the
        // current option again reports it too.
        self->setValue(option);
        if (self->m_onChanged)
            self->m_onChanged(option);
    });
    overlay->insert(sheet);
    sheet->place(overlay->host()->size());
    // With the sheet as context object, the connection ends when the sheet is deleted.
    connect(overlay, &OverlayLayer::hostResized, sheet, [sheet](QSize s) { sheet->place(s); });
    sheet->setFocus();
    m_sheet = sheet;
    return sheet;
}

} // namespace navro::ui
