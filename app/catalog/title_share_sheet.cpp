/*
 * Offers three rows that each put one text of a title on the clipboard. A click or a key on a row
 * runs its callback, which ends in copy(); copyRow() gets there by label, without going through
 * the row widgets. copy() writes the clipboard first, then shows a toast on the page that opened
 * the sheet, emits copied() and closes the surrounding modal. The sheet only watches its opener
 * and does not own it.
 */
#include "app/catalog/title_share_sheet.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_modal.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"
#include "app/ui/toast_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace st = details::style;

namespace {

// One copy row: the glyph in a small rounded box, the label and, under it, the first line of the
// value it copies. The whole row is the tap target.
class ShareRow : public QWidget
{
public:
    ShareRow(QString icon, const QString &label, const QString &value, std::function<void()> onTap,
        QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_onTap(std::move(onTap))
    {
        setObjectName(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test
        // in paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        ui::KeyActivation::install(this, ui::style::radiusControl, [this] {
            // Runs a local copy, so the function object stays alive even if the tap destroys this
            // row.
            if (auto tap = m_onTap)
                tap();
        });
        auto *row = new QHBoxLayout(this);
        // The left margin of 64 keeps the texts clear of the box that paintEvent() draws from x =
        // 18 to 52.
        row->setContentsMargins(64, 10, 16, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(DetailsText::label(label, ui::text::detailsItemName, 1, this));
        // Shows only the text before the first line break, while the callback copies the whole
        // value: "Name", a blank line and an overview show as "Name".
        texts->addWidget(DetailsText::label(
            value.section(u'\n', 0, 0), ui::text::detailsCaptionSmall, 1, this, true));
        row->addLayout(texts, 1);
        setMinimumHeight(60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(st::whiteF(0.05));
            painter.drawRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), ui::style::radiusControl,
                ui::style::radiusControl);
        }
        // At the minimum height of 60 the box starts at y = 13, and the glyph gets 18 x 18 inside
        // it.
        const QRectF box(18, (height() - 34) / 2.0, 34, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::withAccent(0.16));
        painter.drawRoundedRect(box, ui::style::radiusCard, ui::style::radiusCard);
        ui::IconSet::paint(painter, m_icon, box.adjusted(8, 8, -8, -8), st::accentSoft);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left release that is still over the row counts, so dragging off the row cancels
        // the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }

private:
    QString m_icon;
    std::function<void()> m_onTap;
};

} // namespace

TitleShareSheet::TitleShareSheet(QWidget *opener, const QString &title, const QString &subtitle,
    const QString &link, const QString &shareText, QWidget *parent)
    : TitleSheetFrame(QStringLiteral("Share"), subtitle, 1, parent)
    , m_opener(opener)
    , m_title(title)
    , m_link(link)
    , m_shareText(shareText)
{
    setObjectName(QStringLiteral("titleShareSheet"));
    body()->setContentsMargins(0, 8, 0, 12);
    // The callbacks read the sheet's own members, because the constructor's references may no
    // longer be valid when a row is tapped.
    body()->addWidget(new ShareRow(
        QStringLiteral("link"), QStringLiteral("Copy link"), link,
        [this] { copy(m_link, QStringLiteral("Link")); }, this));
    body()->addWidget(new ShareRow(
        QStringLiteral("notes"), QStringLiteral("Copy details"), shareText,
        [this] { copy(m_shareText, QStringLiteral("Details")); }, this));
    body()->addWidget(new ShareRow(
        QStringLiteral("content_copy"), QStringLiteral("Copy title"), title,
        [this] { copy(m_title, QStringLiteral("Title")); }, this));
}

// The labels must match those given to the rows in the constructor exactly; any other text does
// nothing.
void TitleShareSheet::copyRow(const QString &rowLabel)
{
    if (rowLabel == QLatin1String("Copy link"))
        copy(m_link, QStringLiteral("Link"));
    else if (rowLabel == QLatin1String("Copy details"))
        copy(m_shareText, QStringLiteral("Details"));
    else if (rowLabel == QLatin1String("Copy title"))
        copy(m_title, QStringLiteral("Title"));
}

void TitleShareSheet::copy(const QString &value, const QString &toastLabel)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(value);
    // A closed modal is hidden at once but deleted later, so a further tap can still arrive. It
    // writes the clipboard again but brings no second toast, signal or close.
    TitleModal *modal = TitleModal::enclosing(this);
    if (modal && !modal->isVisible())
        return;
    // Null once the opening page is destroyed; the toast is then left out, and the sheet still
    // closes.
    if (m_opener)
        ui::showSuccessToast(m_opener, toastLabel + QStringLiteral(" copied to clipboard"));
    emit copied();
    // Comes last, so slots of copied() run while the modal is still open. A sheet used outside a
    // modal stays as it is.
    if (modal)
        modal->close();
}

TitleModal *showTitleShareSheet(QWidget *context, const QString &shareText, const QString &subtitle,
    const QString &title, const QString &link)
{
    // The context is also the opener that shows the toast. The constructor takes the texts in
    // another order than this function, and since all are QString a swap would still compile.
    auto *sheet = new TitleShareSheet(context, title, subtitle, link, shareText);
    TitleModal::Options options;
    options.maximum = QSize(st::sheetShareWidth, 420);
    options.barrierOpacity = st::dialogBarrierOpacity;
    // A null result means that the sheet is already deleted.
    TitleModal *modal = TitleModal::open(context, sheet, options);
    if (modal)
        QObject::connect(sheet, &TitleSheetFrame::closeRequested, modal, &TitleModal::close);
    return modal;
}

} // namespace navro
