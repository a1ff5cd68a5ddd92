/*
 * Shows a user's share link as a bottom sheet: an identity card, the QR code and buttons that copy
 * the link. The link is built once in the constructor, so the code and the clipboard carry the
 * same text. show() creates the sheet and hands it to a ProfileSheetHost, which the close button
 * later looks up. The part below the handle sits in a scroll area, and the size hints are written
 * so that the sheet asks for its full height but can be made much smaller.
 */
#include "app/profile/profile_qr_sheet.h"

#include "app/core/common/bidi_isolation.h"
#include "app/profile/profile_link.h"
#include "app/profile/profile_qr_card.h"
#include "app/profile/profile_sheet_host.h"
#include "app/profile/profile_snack_bar.h"
#include "app/profile/profile_texts.h"
#include "app/profile/profile_widgets.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/user_avatar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::profile {

namespace cs = ui::style;

namespace {

QWidget *identityCard(const User &user, QWidget *parent)
{
    auto *card = ProfileWidgets::card(parent, 14);
    card->setObjectName(QStringLiteral("identityCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    ui::UserAvatar::Options options;
    options.avatar = user.avatar;
    options.seed = user.id;
    options.name = ProfileTexts::shownName(user);
    options.size = 42;
    row->addWidget(new ui::UserAvatar(options, card));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    nameRow->addWidget(ProfileWidgets::elidedLabel(
        ProfileTexts::shownName(user), cs::textLarge, ui::style::primaryText, 600, card));
    // A missing flag counts as not verified.
    if (user.isVerified.value_or(false)) {
        auto *check = ProfileWidgets::icon(QStringLiteral("verified"), 15, cs::accent, card);
        check->setToolTip(QStringLiteral("Verified"));
        check->setObjectName(QStringLiteral("verifiedCheck"));
        nameRow->addWidget(check);
    }
    // Takes the spare width, so the check stays right beside the name.
    nameRow->addStretch();
    texts->addLayout(nameRow);
    texts->addWidget(ProfileWidgets::elidedLabel(
        QStringLiteral("@") + user.username, cs::textSmall, cs::whiteF(0.5), 500, card));
    // The stretch of 1 gives the texts the free width and moves the pill to the far end.
    row->addLayout(texts, 1);
    // A user without a level gets no pill.
    if (user.level) {
        auto *pill = ProfileWidgets::label(QStringLiteral("Lv. ") + QString::number(*user.level),
            cs::textCaption, cs::accentLight, 700, card);
        pill->setObjectName(QStringLiteral("levelPill"));
        pill->setStyleSheet(
            QStringLiteral("border: 1px solid %1; border-radius: %2px; padding: 2px 8px;")
                .arg(cs::css(cs::withAlpha(cs::accent, 120)))
                .arg(ui::style::radiusChip));
        row->addWidget(pill);
    }
    return card;
}

} // namespace

ProfileQrSheet::ProfileQrSheet(const User &user, QWidget *parent)
    : QWidget(parent)
    , m_user(user)
    , m_link(ProfileLink::buildProfileLink(user.id, user.username))
{
    setObjectName(QStringLiteral("friend-tag-sheet"));
    setAccessibleName(QStringLiteral("Friend Tag"));
    auto *outer = new QVBoxLayout(this);
    // No bottom margin here: the 18 below the buttons belongs to the content and scrolls with it.
    outer->setContentsMargins(0, 14, 0, 0);
    outer->setSpacing(0);
    auto *handle = new QWidget(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(cs::css(cs::white(64))));
    outer->addWidget(handle, 0, Qt::AlignHCenter);
    outer->addSpacing(14);

    // Everything below the handle scrolls when the sheet is taller than it may be.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("friendTagScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width. This matters because the horizontal scroll bar
    // is off and the texts wrap.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(cs::transparentScrollAreaStyleSheet());
    // Has no parent until setWidget() below, which hands it to the scroll area.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("friendTagContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the rule on this widget; without a selector it would apply to the
    // children as well.
    m_content->setStyleSheet(QStringLiteral("#friendTagContent { background: transparent; }"));
    auto *centre = new QHBoxLayout(m_content);
    centre->setContentsMargins(0, 0, 0, 18);
    auto *column = new QWidget(m_content);
    // The column takes the width first, as it alone has a stretch factor. Once it reaches 520 the
    // two outer stretches share the rest: content 640 wide leaves 60 on each side.
    column->setMaximumWidth(520);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        ProfileWidgets::label(QStringLiteral("Friend Tag"), ui::text::sheetTitle, column));
    auto *at = ProfileWidgets::label(
        QStringLiteral("@") + user.username, cs::textSmall, cs::whiteF(0.45), 500, column);
    at->setWordWrap(true);
    // Room for two lines; a longer name is cut off there. With a line spacing of 16 the limit is
    // 34.
    at->setMaximumHeight(at->fontMetrics().lineSpacing() * 2 + 2);
    titles->addWidget(at);
    header->addLayout(titles, 1);
    auto *close = ProfileWidgets::iconButton(
        QStringLiteral("close"), QStringLiteral("Close"),
        [this] {
            // Looked up on the click, because the sheet is built before it is given to a host.
            // Without a host the click does nothing.
            if (ProfileSheetHost *host = ProfileSheetHost::enclosing(this))
                host->close();
        },
        column, 36, 16);
    close->setObjectName(QStringLiteral("sheetClose"));
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addSpacing(16);
    layout->addWidget(identityCard(user, column));
    layout->addSpacing(16);
    auto *qr = new ProfileQrCard(m_link, 216, column);
    // The card's frame takes 76 of this, so the code is at most 204 wide here, below the 216
    // passed to the card.
    qr->setMaximumWidth(280);
    layout->addWidget(qr, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto *hint = ProfileWidgets::label(
        QStringLiteral("Let them scan this from their camera to open your profile"), cs::textSmall,
        cs::whiteF(0.5), 400, column);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addSpacing(18);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Both buttons call copyLink(); they differ in icon, in the style flag and in object name.
    auto *copy = ProfileWidgets::button(
        QStringLiteral("Copy Link"), QStringLiteral("content_copy"), false, [this] { copyLink(); },
        column);
    copy->setObjectName(QStringLiteral("copyLinkSecondary"));
    auto *link = ProfileWidgets::button(
        QStringLiteral("Copy Link"), QStringLiteral("link"), true, [this] { copyLink(); }, column);
    link->setObjectName(QStringLiteral("copyLinkPrimary"));
    buttons->addWidget(copy, 1);
    buttons->addWidget(link, 1);
    layout->addLayout(buttons);
    centre->addStretch(0);
    centre->addWidget(column, 1);
    centre->addStretch(0);
    m_scroll->setWidget(m_content);
    outer->addWidget(m_scroll, 1);
}

// Builds the sheet without a parent and passes it to the host. The result is null when no host was
// opened, so callers must check it before use.
ProfileQrSheet *ProfileQrSheet::show(QWidget *context, const User &user)
{
    auto *sheet = new ProfileQrSheet(user);
    ProfileSheetHost *host = ProfileSheetHost::open(
        context, sheet, ProfileSheetHost::Placement::bottomSheet, QSize(640, 100000));
    return host ? sheet : nullptr;
}

// A scroll area's own hint is capped and would understate tall content. Its share is therefore
// taken out of the layout's height, leaving margin 14, handle 4 and spacing 14 = 32, and the
// content's full height is added instead.
QSize ProfileQrSheet::sizeHint() const
{
    // All of it; the host keeps it within 90 % of the window's height and the rest scrolls.
    const int chrome = layout()->sizeHint().height() - m_scroll->sizeHint().height();
    const int width = 560;
    // The wrapped labels make the height depend on the width, so it is asked for at the same 560
    // that is returned as the width.
    const int content = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                       : m_content->sizeHint().height();
    return {width, chrome + content + 2};
}

// Kept far below the content's size so that the sheet can shrink and the scroll area takes over; a
// minimum taken from the layout could be larger.
QSize ProfileQrSheet::minimumSizeHint() const
{
    return {200, 120};
}

// Shared by both copy buttons. The username is isolated in the message so that a right-to-left
// name does not reorder the words around it.
void ProfileQrSheet::copyLink()
{
    QGuiApplication::clipboard()->setText(m_link);
    // The message showing (a copy before) goes at once for this one.
    ProfileSnackBar::show(this,
        QStringLiteral("Copied @") + bidiIsolated(m_user.username)
            + QStringLiteral(" profile link"),
        ProfileSnackBar::defaultDurationMs);
}

void ProfileQrSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 24 below the widget, as much as its corner radius. The lower corners and
    // the bottom outline thus fall outside the clip: at a height of 600 the path ends at 624, and
    // just the top corners look round.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), 24, 24);
    p.setClipRect(rect());
    p.fillPath(path, cs::sheetSurface);
    p.setPen(QPen(cs::whiteF(0.08), 1.0));
    p.drawPath(path);
}

} // namespace navro::profile
