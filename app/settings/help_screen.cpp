/*
 * Builds the help page with its FAQ rows, the about dialog, and the link opening that the support
 * cards use. The page constructor lays everything out with a placeholder version; a zero-delay
 * timer then reads the package information and replaces it. The update row is not edited in place
 * but rebuilt from m_checkingUpdate, once before the awaited check and once after it, and the
 * outcome goes to a toast or to the update dialog. Link launches and the check run as detached
 * coroutines, so they hold a QPointer to their widget and test it after the wait.
 */
#include "app/settings/help_screen.h"

#include "app/catalog/info_list_row.h"
#include "app/catalog/info_section_label.h"
#include "app/core/common/detached.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/url_launcher.h"
#include "app/settings/help_content.h"
#include "app/settings/settings_dialogs.h"
#include "app/settings/settings_glyphs.h"
#include "app/settings/settings_page_header.h"
#include "app/ui/brand_style.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/scroll_page.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::settings {

namespace st = ui::style;

namespace {

// The last argument turns word wrap on, so long answers and descriptions grow downwards instead of
// forcing the column wider.
QLabel *text(const QString &value, const QColor &colour, double size, int weight = 0)
{
    return settings::settingsLabel(value, colour, size, weight, true);
}

// A row of the help list, reachable by keyboard: the row (Enter and Space run its action) inside
// a focus ring.
QWidget *helpTile(QString icon, const QString &title, const QString &subtitle, QWidget *trailing,
    std::function<void()> onTap)
{
    InfoListRow::Options options;
    options.icon = icon;
    options.title = title;
    options.subtitle = subtitle;
    options.trailing = trailing;
    // The action is handed over twice: to the row here and to the focus frame below, which runs it
    // on keyboard activation.
    options.onTap = onTap;
    options.titleLines = 2;
    options.subtitleLines = 4;
    auto *row = new InfoListRow(options);
    row->setAccessibleName(title);
    // Without an action the row comes back bare, with no frame and no activation handler. The
    // update row relies on this while a check is running.
    if (!onTap)
        return row;
    auto *frame = new ui::FocusRingFrame(row, st::radiusControl, 2);
    frame->setOnActivate(onTap);
    return frame;
}

// The version at the end of the "App Version" row: wide enough for any version from the start
// (the row places it by its first size).
class VersionLabel : public QLabel
{
public:
    VersionLabel(const QString &text)
        : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setStyleSheet(st::textStyleSheet(st::white(150), st::textBody, 600));
    }
    // Takes the larger of the text's own width and the width of an eight-character sample plus 8
    // pixels. The placeholder "1.0.0" therefore already asks for the sample's width, and replacing
    // it with "12.10.3" does not need more room.
    QSize sizeHint() const override
    {
        const QSize text = QLabel::sizeHint();
        return {
            std::max(text.width(), fontMetrics().horizontalAdvance(QStringLiteral("00.00.00")) + 8),
            text.height()};
    }
};

// The style rule names the card's object name, so the fill and border stay on the card and do not
// cascade into the widgets placed inside. The layout reparents the content to the card, which then
// owns it.
QWidget *sectionCard(QWidget *content)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("helpCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#helpCard { background: %1; border: 1px solid %2; "
                                      "border-radius: %3px; }")
                           .arg(st::css(st::panelFill), st::css(st::hairline))
                           .arg(st::radiusPanel));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

// The link control of a community card: its label and an arrow; the only part of the card that
// reacts.
class LinkControl : public QAbstractButton
{
public:
    LinkControl(const QString &label, const QColor &colour, QWidget *parent)
        : QAbstractButton(parent)
        , m_colour(colour)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(30);
    }
    QSize sizeHint() const override
    {
        // The 44 extra pixels match the offsets in paintEvent. For a label 100 wide the control is
        // 144 wide: the text area runs from 12 to 120 and the arrow from 120 to 134, which leaves
        // 10 at the right edge. Change both places together.
        return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 44, 30};
    }

protected:
    // Shared by sizeHint and paintEvent. Measuring with one font and drawing with another would
    // clip the label or leave a gap before the arrow.
    QFont labelFont() const
    {
        QFont font = this->font();
        font.setPixelSize(st::textBody);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pulled in by a pixel on each side, because the focus ring's stroke is centred on this
        // edge and needs room inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::withAlpha(m_colour, underMouse() ? 60 : 34));
        painter.drawRoundedRect(box, 8, 8);
        if (hasFocus()) {
            painter.setPen(QPen(st::accentLight, st::focusRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 8, 8);
        }
        painter.setFont(labelFont());
        painter.setPen(st::primaryText);
        painter.drawText(
            QRect(12, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        paintGlyph(painter, QStringLiteral("arrow_outward"), QRectF(width() - 24, 8, 14, 14),
            st::primaryText);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter are turned into a click here, while Space is left to QAbstractButton.
        // The early return leaves the event accepted, so the key does not travel on to the page.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        // The fill strength is chosen from underMouse() at paint time, so a change of hover has to
        // request a repaint itself.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    QColor m_colour;
};

// The header of a FAQ row.
class FaqHeader : public QAbstractButton
{
public:
    FaqHeader(const QString &question, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(question);
        setAccessibleName(question);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The checked state is what records whether the question is open. A click flips it and
        // emits toggled, which FaqRow uses to show or hide the answer.
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Layouts ask this before they consult heightForWidth. With false, a long question would keep
    // the height computed for a width of 400 and be cut off in a narrower column.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The text area is the width less 64: 18 on the left and 46 on the right for the chevron.
        // At a width of 400 the question wraps within 336, and two lines totalling 40 pixels give
        // a height of 68, counting 14 above and 14 below. The floor of 40 keeps the wrapping
        // rectangle usable when the row is very narrow. paintEvent must use the same numbers.
        const QRect bounds = QFontMetrics(questionFont())
                                 .boundingRect(QRect(0, 0, std::max(40, width - 64), 2000),
                                     Qt::TextWordWrap, text());
        return bounds.height() + 28;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    QFont questionFont() const
    {
        QFont font = this->font();
        font.setPixelSize(st::textLarge);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            painter.fillRect(rect(), st::white(6));
        if (hasFocus()) {
            painter.setPen(QPen(st::accentLight, st::focusRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        }
        painter.setFont(questionFont());
        painter.setPen(st::primaryText);
        painter.drawText(QRect(18, 14, width() - 64, height() - 28), Qt::TextWordWrap, text());
        painter.save();
        const QRectF chevron(width() - 38, (height() - 18) / 2.0, 18, 18);
        // Moves the origin to the chevron's centre before rotating and back afterwards, so the
        // glyph turns in place. Rotating without this would swing it around the widget's top left
        // corner. The surrounding save and restore keep the transform away from other drawing.
        painter.translate(chevron.center());
        painter.rotate(isChecked() ? 180 : 0);
        painter.translate(-chevron.center());
        ui::IconSet::paint(painter, QStringLiteral("expand_more"), chevron, st::white(150));
        painter.restore();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

// Builds one card from a link and its look. The context is the page rather than the card: it is
// handed to openInBrowser as the widget on which failures are reported.
QWidget *supportCard(const SupportLink &link, QString glyph, const QColor &colour, QWidget *context)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("supportCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#supportCard { background: %1; border: 1px solid %2; "
                                      "border-radius: %3px; }")
                           .arg(st::css(st::panelFill), st::css(st::hairline))
                           .arg(st::radiusPanel));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 16);
    column->setSpacing(8);
    column->addWidget(new GlyphTile(glyph, colour, 40));
    column->addSpacing(4);
    column->addWidget(text(link.title, st::primaryText, st::textHeading, 700));
    QLabel *body = text(link.text, st::white(150), st::textBody);
    // At most four lines.
    body->setMaximumHeight(body->fontMetrics().lineSpacing() * 4 + 2);
    column->addWidget(body);
    // The stretch takes up the spare height, so the link controls line up at the bottom when cards
    // of equal height hold texts of different lengths.
    column->addStretch(1);
    auto *control = new LinkControl(link.linkLabel, colour, box);
    // The connection below ends with the card, but the handler uses the page, so the page is
    // tracked on its own. The link is copied because the reference parameter is not valid after
    // this function returns.
    QPointer<QWidget> guard(context);
    const QUrl url = link.url;
    QObject::connect(control, &QAbstractButton::clicked, box, [guard, url] {
        if (guard)
            detached(openInBrowser(guard, url));
    });
    column->addWidget(control, 0, Qt::AlignLeft);
    return box;
}

// An absent registry and a thrown std::exception both become nullopt. Callers can then treat the
// information as unknown and leave the text they already show.
std::optional<platform::PackageInfo> packageInfo()
{
    try {
        if (platform::hasRegistry())
            return platform::registry().packageInfo();
    } catch (const std::exception &) { }
    return std::nullopt;
}

} // namespace

// Both the link and the guard live in the coroutine's frame, so they stay valid across the wait
// even when the caller returned at the first suspension. The raw context pointer must not be used
// after that point; the guard takes its place.
QCoro::Task<void> openInBrowser(QWidget *context, QUrl link)
{
    QPointer<QWidget> guard(context);
    try {
        // The scheme is tested before the launcher is reached, so a disallowed link is never
        // passed on. A missing registry ends in the same message.
        if (!platform::hasRegistry() || !platform::UrlLauncher::isAllowedScheme(link)) {
            if (guard)
                ui::ToastService::enqueue(guard, QStringLiteral("Could not open link in browser."),
                    ui::NotificationType::error);
            co_return;
        }
        // Execution can pause here while the page is closed, so the guard is tested again before a
        // toast is queued.
        const bool opened = co_await platform::registry().urlLauncher().launch(link);
        if (!opened && guard)
            ui::ToastService::enqueue(guard, QStringLiteral("Could not open link in browser."),
                ui::NotificationType::error);
    } catch (const std::exception &error) {
        // A launcher that throws is reported to the user here. Without the handler the exception
        // would leave through the task, which the support cards start detached and do not await.
        if (guard)
            ui::ToastService::enqueue(guard,
                QStringLiteral("Error opening link: ") + QString::fromUtf8(error.what()),
                ui::NotificationType::error);
    }
}

// The update service is borrowed, not owned: it is held through a QPointer that becomes null if
// the service is destroyed first. The order below matters in places, since the update row needs
// its holder layout and the subtitle needs the header.
HelpScreen::HelpScreen(UpdateService &updates, Links links, QWidget *parent)
    : QWidget(parent)
    , m_updates(&updates)
    , m_links(std::move(links))
{
    setObjectName(QStringLiteral("helpScreen"));
    // Lets the page itself hold the keyboard focus, so that Escape can reach keyPressEvent without
    // a focused control inside it.
    setFocusPolicy(Qt::StrongFocus);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *headerBar = new QWidget(this);
    headerBar->setObjectName(QStringLiteral("helpHeader"));
    headerBar->setAttribute(Qt::WA_StyledBackground);
    headerBar->setStyleSheet(QStringLiteral("#helpHeader { background: %1; border-bottom: 1px "
                                            "solid %2; }")
                                 .arg(st::css(st::windowBackground), st::css(st::hairline)));
    auto *headerLayout = new QVBoxLayout(headerBar);
    headerLayout->setContentsMargins(32, 18, 32, 16);
    auto *header = new SettingsPageHeader(QStringLiteral("Help & Support"), QString(), headerBar);
    m_subtitle = header->subtitleLabel();
    headerLayout->addWidget(header);
    page->addWidget(headerBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("helpScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(st::transparentScrollAreaStyleSheet());
    auto *content = new ui::ScrollPage;
    content->setObjectName(QStringLiteral("helpContent"));
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(32, 24, 32, 40);
    auto *columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(860);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The column gets 1000 of 1002 stretch shares, so it takes nearly the full width until it
    // reaches its limit of 860. The two outer stretches then split the rest and centre it. In a
    // content area 1200 wide, 1136 remain inside the margins, which leaves 276, or 138 on each
    // side.
    outer->addStretch(1);
    outer->addWidget(columnWidget, 1000);
    outer->addStretch(1);

    column->addWidget(text(QStringLiteral("Support & Community Channels"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    column->addSpacing(4);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(14);
    const QList<SupportLink> linksList = supportLinks();
    // Icons and colours are matched to the links by position. The list must have at least as many
    // entries as supportLinks() returns, in the same order, because the loop indexes it without a
    // bounds check.
    const QList<QPair<QString, QColor>> looks {{QStringLiteral("discord"), st::discordBlurple},
        {QStringLiteral("telegram"), st::telegramBlue}, {QStringLiteral("mail"), st::amber}};
    for (int i = 0; i < linksList.size(); ++i)
        cards->addWidget(
            supportCard(linksList.at(i), looks.at(i).first, looks.at(i).second, this), 1);
    column->addLayout(cards);
    column->addSpacing(20);

    column->addWidget(new InfoSectionLabel(QStringLiteral("App Information")));
    // Starts with the default from the class definition. The pointer is kept so that loadVersion
    // can change the text without rebuilding the row.
    m_versionText = new VersionLabel(m_appVersion);
    column->addWidget(
        sectionCard(helpTile(QStringLiteral("outlined/info"), QStringLiteral("App Version"),
            QStringLiteral("Navro Zuzad Stream Desktop"), m_versionText, [this] { openAbout(); })));
    column->addSpacing(12);

    column->addWidget(new InfoSectionLabel(QStringLiteral("Legal")));
    auto *legal = new QWidget;
    auto *legalRows = new QVBoxLayout(legal);
    legalRows->setContentsMargins(0, 0, 0, 0);
    legalRows->setSpacing(0);
    auto push = [this](const std::function<ui::Route *()> &route) {
        // The navigator is looked up at the tap, so the page need not be inside one while it is
        // being constructed. It is tested before the route callback is called, so no route is
        // created when there is nowhere to push it. An unset callback or a null route does
        // nothing.
        ui::Navigator *navigator = ui::Navigator::of(this);
        if (!navigator || !route)
            return;
        if (ui::Route *r = route())
            detached(navigator->push(r));
    };
    // The handler copies push, because that lambda is a local of this constructor and the row
    // outlives it. The route callback itself is read from m_links at the time of the tap.
    legalRows->addWidget(helpTile(QStringLiteral("check_circle_outline"),
        QStringLiteral("Privacy Policy"), QStringLiteral("Read our privacy policy"), nullptr,
        [this, push] { push(m_links.privacyPolicy); }));
    legalRows->addWidget(helpTile(QStringLiteral("menu_book"), QStringLiteral("Terms & Conditions"),
        QStringLiteral("Read our terms and conditions"), nullptr,
        [this, push] { push(m_links.terms); }));
    column->addWidget(sectionCard(legal));
    column->addSpacing(12);

    column->addWidget(new InfoSectionLabel(QStringLiteral("App Updates")));
    auto *updateBox = new QWidget;
    // Kept as a member so that each rebuild can put the new row into the same place in the column.
    // It has to be set before rebuildUpdateRow is called.
    m_updateHolder = new QVBoxLayout(updateBox);
    m_updateHolder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionCard(updateBox));
    rebuildUpdateRow();
    column->addSpacing(20);

    column->addWidget(text(QStringLiteral("Frequently Asked Questions"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    auto *faqBox = new QWidget;
    auto *faqList = new QVBoxLayout(faqBox);
    faqList->setContentsMargins(0, 0, 0, 0);
    faqList->setSpacing(0);
    const QList<FaqEntry> faqs = helpFaqs();
    for (int i = 0; i < faqs.size(); ++i) {
        auto *row = new FaqRow(faqs.at(i).question, faqs.at(i).answer, faqBox);
        faqList->addWidget(row);
        m_faqRows.append(row);
        // Lines go between rows, not after the last one: three questions get two separators.
        if (i + 1 < faqs.size()) {
            auto *separator = new QWidget(faqBox);
            separator->setFixedHeight(1);
            separator->setAttribute(Qt::WA_StyledBackground);
            separator->setStyleSheet(QStringLiteral("background: %1;").arg(st::css(st::hairline)));
            faqList->addWidget(separator);
        }
    }
    column->addWidget(sectionCard(faqBox));
    column->addStretch(1);
    // This has to come before the fills are cleared below, because setWidget switches the
    // content's fill on and would undo an earlier call.
    scroll->setWidget(content);
    // The page shows through (the scroll area turned the fills on).
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll, 1);

    m_subtitle->setText(headerSubtitle());
    // The header was built with an empty subtitle, so the label is made visible explicitly once it
    // has text.
    m_subtitle->setVisible(true);
    // Runs on a later pass of the event loop, after construction has finished. With the page as
    // the timer's context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &HelpScreen::loadVersion);
}

QString HelpScreen::headerSubtitle() const
{
    return QStringLiteral("Navro Zuzad Stream Desktop v") + m_appVersion;
}

void HelpScreen::loadVersion()
{
    const std::optional<platform::PackageInfo> info = packageInfo();
    // An unreadable or empty version leaves the earlier text standing in both the subtitle and the
    // version row.
    if (!info || info->version().isEmpty())
        return;
    // Assigned first because headerSubtitle() composes its text from this member.
    m_appVersion = info->version();
    m_subtitle->setText(headerSubtitle());
    m_versionText->setText(m_appVersion);
}

void HelpScreen::rebuildUpdateRow()
{
    // The old row may be the very widget whose tap started this rebuild, so it is deleted later
    // instead of while its handler is still on the stack. Hiding it at once keeps the old and new
    // rows from showing together until then.
    if (m_updateRow) {
        m_updateRow->hide();
        m_updateRow->deleteLater();
    }
    // The flag decides both parts of the row: during a check it has a spinner and no action,
    // otherwise an action and no spinner.
    QWidget *spinner = m_checkingUpdate ? new ui::LoadingSpinner(16, st::accent, 2.0) : nullptr;
    std::function<void()> action;
    if (!m_checkingUpdate)
        action = [this] { detached(checkForUpdates()); };
    m_updateRow = helpTile(QStringLiteral("refresh"), QStringLiteral("Check for Updates"),
        QStringLiteral("Keep your app up to date"), spinner, action);
    m_updateHolder->addWidget(m_updateRow);
}

QCoro::Task<void> HelpScreen::checkForUpdates()
{
    // A second call during a running check ends here, so two checks started from this page do not
    // overlap.
    if (m_checkingUpdate || !m_updates)
        co_return;
    QPointer<HelpScreen> self(this);
    // Recorded before the row is replaced, since the focus would be lost with it. isAncestorOf
    // does not count the widget itself, so the row is compared separately.
    const bool hadFocus = m_updateRow->isAncestorOf(focusWidget()) || m_updateRow == focusWidget();
    // Set before the rebuild, which reads it to choose the waiting form of the row.
    m_checkingUpdate = true;
    rebuildUpdateRow();
    // The service is tracked separately from the page, because either of them can be destroyed
    // during the wait.
    QPointer<UpdateService> updates = m_updates;
    co_await updates->check();
    // If the page has gone, its members, including the checking flag, must not be touched. This
    // test has to stay ahead of everything below.
    if (!self)
        co_return;
    if (updates) {
        // A missing version name covers two outcomes that the service's state tells apart: a
        // failed check shows an error toast, and anything else reports the application as up to
        // date.
        if (!updates->latestVersionName()) {
            if (updates->state() == UpdateState::error) {
                // A check that failed is not "up to date".
                ui::showErrorToast(this,
                    updates->errorMessage().value_or(QStringLiteral("Failed to check for updates")),
                    QStringLiteral("Update Error"));
            } else {
                ui::showSuccessToast(
                    this, QStringLiteral("Your app is up to date"), QStringLiteral("Update Check"));
            }
        } else {
            UpdateDialog::Arguments arguments;
            arguments.versionName = *updates->latestVersionName();
            arguments.changelog = updates->changelog();
            arguments.isCritical = updates->isCritical();
            arguments.sizeText = updates->sizeText();
            arguments.downloadUrl = updates->downloadUrl();
            arguments.fileHash = updates->sha256Digest();
            arguments.releaseId = updates->releaseId();
            UpdateDialog::open(this, *updates, arguments, true);
        }
    }
    // Cleared before the rebuild so that the new row gets its action back.
    m_checkingUpdate = false;
    rebuildUpdateRow();
    // The focus goes back to the new row only if the old one had it and no overlay is open over
    // the page. Otherwise the page would take the keyboard from the update dialog that was just
    // opened.
    if (hadFocus && !ui::OverlayDialog::openOver(this).size())
        m_updateRow->setFocus(Qt::OtherFocusReason);
}

void HelpScreen::openAbout()
{
    AboutDialog::open(this);
}

void HelpScreen::keyPressEvent(QKeyEvent *event)
{
    // Key events that a focused child ignores climb to this widget, so Escape works from controls
    // inside the page too. Accepting it stops it from climbing further.
    if (event->key() == Qt::Key_Escape) {
        goBackFrom(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This fill is what shows behind the scroll content, whose own background and viewport fill
    // are switched off in the constructor.
    painter.fillRect(rect(), st::pageBackground);
}

FaqRow::FaqRow(const QString &question, const QString &answer, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new FaqHeader(question, this);
    m_header = header;
    column->addWidget(header);
    m_answer = text(answer, st::white(175), st::textBody);
    // The left margin of 18 lines the answer up with the question text drawn by FaqHeader.
    m_answer->setContentsMargins(18, 0, 48, 16);
    // Starts hidden to agree with the header, which begins unchecked. The toggled signal fires on
    // changes only, so it would not set this first state.
    m_answer->setVisible(false);
    column->addWidget(m_answer);
    connect(
        header, &QAbstractButton::toggled, this, [this](bool open) { m_answer->setVisible(open); });
}

bool FaqRow::isExpanded() const
{
    // The cast holds because the constructor is where m_header is assigned, and it stores a
    // FaqHeader there. That type is local to this source file, so the class definition keeps a
    // plain QWidget pointer.
    return static_cast<QAbstractButton *>(m_header)->isChecked();
}

void FaqRow::setExpanded(bool expanded)
{
    // Goes through the checked state instead of touching the answer, so code and clicks take the
    // same path. Setting the state it already has emits nothing and changes nothing.
    static_cast<QAbstractButton *>(m_header)->setChecked(expanded);
}

void FaqRow::toggle()
{
    setExpanded(!isExpanded());
}

AboutDialog::AboutDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    // A QWidget subclass without its own painting needs this attribute for the style sheet's
    // background and border to be drawn.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#aboutDialog { background: %1; border: 1px solid %2; "
                                 "border-radius: %3px; }")
                      .arg(st::css(st::dialogFill), st::css(st::hairline))
                      .arg(st::radiusSheet));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    column->addWidget(text(QStringLiteral("App Information"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    column->addWidget(text(QStringLiteral("Navro — Your Ultimate Streaming Experience"),
        st::primaryText, st::textHeading, 600));
    column->addWidget(text(QStringLiteral("Discover and stream your favorite movies and TV shows "
                                          "with our premium streaming platform."),
        st::white(170), st::textBody));
    auto *rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(st::css(st::hairline)));
    column->addWidget(rule);
    auto *rows = new QWidget(this);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Label and value lines: the label in a box 90 wide, the value in the rest, both at the top.
    for (const char *name : {"Version", "Build", "Package"}) {
        // All three rows are created once with empty values. refresh() fills them by position, so
        // the names here must keep the order of the list that rows() returns.
        auto *row = new QWidget(rows);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(0);
        QLabel *label = text(QString::fromLatin1(name), st::white(153), st::textSmall);
        label->setFixedWidth(90);
        layout->addWidget(label, 0, Qt::AlignTop);
        QLabel *value = text(QString(), st::primaryText, st::textBody, 500);
        // The name is shared by the three value labels. This works because refresh() searches
        // inside one row at a time.
        value->setObjectName(QStringLiteral("aboutValue"));
        layout->addWidget(value, 1, Qt::AlignTop);
        m_rows->addWidget(row);
    }
    column->addWidget(rows);
    column->addSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setAutoDefault(false);
    ok->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid "
                       "transparent; border-radius: %2px; padding: 8px 22px; "
                       "font-weight: 600; } QPushButton:hover { background: %3; } "
                       "QPushButton:focus { border-color: %4; }")
            .arg(st::css(st::accent))
            .arg(st::radiusCard)
            .arg(st::css(st::accentDeep), st::css(st::accentLight)));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The surrounding overlay is looked up at the click, since the content has not been placed
        // in one yet while it is being constructed.
        if (ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this))
            dialog->close();
    });
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // Before any package information is read, this shows "Unknown" for Version and Build and hides
    // the Package row.
    refresh();
}

void AboutDialog::open(QWidget *context)
{
    auto *content = new AboutDialog;
    ui::OverlayDialog::Options options;
    // The content is 380 wide, inside the dialog's margins.
    options.maximum = QSize(380 + 48, 720);
    options.accessibleName = QStringLiteral("App Information");
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(context, content, options);
    // Without an overlay there is no dialog to focus or fill, so the version is not read either.
    if (!dialog)
        return;
    auto *ok = content->findChild<QPushButton *>(QStringLiteral("aboutOk"));
    dialog->setDefaultButton(ok);
    ok->setFocus(Qt::PopupFocusReason);
    QPointer<AboutDialog> guard(content);
    // The read waits for the event loop, so open() returns with the dialog in its "Unknown" state
    // and the values follow.
    QTimer::singleShot(0, content, [guard] {
        if (guard)
            guard->loadVersion();
    });
}

void AboutDialog::loadVersion()
{
    const std::optional<platform::PackageInfo> info = packageInfo();
    if (!info)
        return;
    // Marks that package information was obtained, even when some of its fields are empty. rows()
    // uses it to decide whether the Package line appears.
    m_loaded = true;
    m_version = info->version();
    m_build = info->buildNumber();
    m_package = info->packageName();
    refresh();
}

QList<QPair<QString, QString>> AboutDialog::rows() const
{
    // Before loading, the result is two lines, both "Unknown". After loading version "2.1.0" with
    // an empty build number it is "2.1.0", "Unknown" and then the package name, which has no
    // fallback text of its own.
    QList<QPair<QString, QString>> shown {
        {QStringLiteral("Version"),
            m_loaded && !m_version.isEmpty() ? m_version : QStringLiteral("Unknown")},
        {QStringLiteral("Build"),
            m_loaded && !m_build.isEmpty() ? m_build : QStringLiteral("Unknown")},
    };
    if (m_loaded)
        shown.append({QStringLiteral("Package"), m_package});
    return shown;
}

void AboutDialog::refresh()
{
    const QList<QPair<QString, QString>> shown = rows();
    // Matches row widgets to rows() by index. With three widgets and two entries, index 2 is out
    // of range, so the Package row is hidden and its value is left alone.
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget *row = m_rows->itemAt(i)->widget();
        row->setVisible(i < shown.size());
        if (i < shown.size())
            row->findChild<QLabel *>(QStringLiteral("aboutValue"))->setText(shown.at(i).second);
    }
}

} // namespace navro::settings
