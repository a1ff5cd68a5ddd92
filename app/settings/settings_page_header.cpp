/*
 * Lays out the header row of a page, with the back button, a growing column of title and subtitle,
 * and then any trailing controls. Going back is a free function, so that pages can use the same
 * step for their own keys.
 */
#include "app/settings/settings_page_header.h"

#include "app/ui/focus_ring_frame.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_button.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace navro::settings {

namespace st = ui::style;

void goBackFrom(QWidget *page)
{
    if (ui::Navigator *navigator = ui::Navigator::of(page))
        navigator->maybePop();
}

SettingsPageHeader::SettingsPageHeader(
    const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *back = new ui::PageBackButton;
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    auto *frame = new ui::FocusRingFrame(back, st::radiusControl, 3, this);
    // The navigator is looked up on activation, not here, because the header is not yet placed in
    // a page while it is being built.
    frame->setOnActivate([this] { goBackFrom(this); });
    m_back = back;
    row->addWidget(frame, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(
        st::textStyleSheet(st::primaryText, ui::text::pageTitle.size, ui::text::pageTitle.weight));
    texts->addWidget(m_title);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(st::textStyleSheet(st::white(140), st::textBody));
    // A hidden label takes no room in the layout, so a header without a subtitle leaves no gap
    // under the title.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
}

void SettingsPageHeader::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void SettingsPageHeader::addTrailing(QWidget *widget)
{
    // The cast relies on the constructor's QHBoxLayout staying this widget's layout. The text
    // column has the stretch, which pushes the added widget to the right end.
    static_cast<QHBoxLayout *>(layout())->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace navro::settings
