/*
 * Lays a page out as a column, with a header on top and one exchangeable body filling the rest.
 * The static builders make centred views that can serve as that body; errorView is messageView
 * with a fixed icon and a retry button. Escape goes through closePage, which pops the route only
 * while this page is the top one. IconBadge is a fixed-size widget that paints through a function
 * it stores.
 */
#include "app/library/library_page.h"

#include "app/library/library_button.h"
#include "app/library/library_style.h"
#include "app/social/page_header_bar.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace navro::library {

LibraryPage::LibraryPage(const QString &title, std::optional<QString> subtitle, QWidget *parent)
    : QWidget(parent)
    , m_header(new PageHeaderBar(title, std::move(subtitle), {}, this))
    , m_column(new QVBoxLayout(this))
{
    // Lets the page itself hold the focus, so that Escape reaches keyPressEvent when no child has
    // it; setBody relies on this.
    setFocusPolicy(Qt::StrongFocus);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_header);
}

// `body` must be a different widget from the current one, which is scheduled for deletion first.
// Null leaves just the header.
void LibraryPage::setBody(QWidget *body)
{
    // Asked before the old body is hidden, because hiding it moves the focus elsewhere and the
    // answer would be lost.
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        // Deferred, since the call may come from a signal of a widget inside the old body, such as
        // the retry button's click. Deleting at once would destroy the sender while it is still
        // emitting.
        m_body->deleteLater();
    }
    m_body = body;
    if (body) {
        body->setParent(this);
        // The header has no stretch, so the body takes all the remaining height.
        m_column->addWidget(body, 1);
        body->show();
    }
    // The keyboard stays on the page when what it was in goes.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void LibraryPage::closePage()
{
    ui::Navigator *navigator = ui::Navigator::of(this);
    if (!navigator)
        return;
    ui::Route *top = navigator->currentRoute();
    // Keeps a page that is covered by another from popping that other page.
    if (top && top->page() == this)
        navigator->maybePop();
}

QWidget *LibraryPage::spinnerView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->addStretch();
    auto *spinner = new ui::LoadingSpinner(32, style::accent, 3.0, view);
    spinner->setObjectName(QStringLiteral("librarySpinner"));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    layout->addStretch();
    return view;
}

QWidget *LibraryPage::errorView(const QString &title, const QString &text,
    const QString &retryLabel, std::function<void()> onRetry)
{
    // Icon and button are made without a parent; messageView puts them into its view, which then
    // owns them.
    auto *icon = new IconBadge(
        [](QPainter &p, const QRectF &r, const QColor &c) {
            ui::IconSet::paint(p, QStringLiteral("error_outline"), r, c);
        },
        style::danger, 56, false);
    auto *retry = new LibraryButton(retryLabel, LibraryButton::accent());
    retry->setObjectName(QStringLiteral("retryButton"));
    // The button is also the connection's context, so the callback goes when the button does. An
    // empty `onRetry` makes the click do nothing.
    QObject::connect(retry, &QPushButton::clicked, retry, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    return messageView(icon, title, text, retry);
}

// Each part is optional: a null icon or button, or an empty text, is left out along with its
// spacing.
QWidget *LibraryPage::messageView(
    QWidget *icon, const QString &title, const QString &text, QWidget *button, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch();
    if (icon) {
        icon->setParent(view);
        layout->addWidget(icon, 0, Qt::AlignCenter);
        layout->addSpacing(4);
    }
    const auto label = [view](const QString &content, int size, int weight, const QColor &colour) {
        auto *l = new QLabel(content, view);
        // Keeps a message that contains angle brackets from being read as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setMaximumWidth(520);
        QFont f = l->font();
        f.setPixelSize(size);
        f.setWeight(QFont::Weight(weight));
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
        return l;
    };
    // A text takes the width it has, up to 520, centred.
    const auto centred = [layout](QLabel *l) {
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout;
        row->addStretch();
        // The label grows first, and what its maximum width leaves over goes to the two sides: in
        // a row of 700 it gets 520, with 90 on each side.
        row->addWidget(l, 100);
        row->addStretch();
        layout->addLayout(row);
    };
    if (!title.isEmpty()) {
        QLabel *t = label(title, style::textTitle + 2, 700, ui::style::primaryText);
        t->setObjectName(QStringLiteral("stateTitle"));
        centred(t);
    }
    if (!text.isEmpty()) {
        QLabel *t = label(text, style::textLarge, 400, style::white(150));
        t->setObjectName(QStringLiteral("stateText"));
        centred(t);
    }
    if (button) {
        button->setParent(view);
        layout->addSpacing(8);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return view;
}

void LibraryPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::pageFill);
}

void LibraryPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closePage();
        event->accept();
        return;
    }
    // Other keys, and Escape with a modifier, pass on to the parent widgets.
    QWidget::keyPressEvent(event);
}

// `glyph` must hold a function, since paintEvent calls it without a test.
IconBadge::IconBadge(Painter glyph, QColor colour, int size, bool disc, QWidget *parent)
    : QWidget(parent)
    , m_glyph(std::move(glyph))
    , m_colour(colour)
    , m_disc(disc)
{
    setFixedSize(size, size);
    // Clicks and hovering go to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (m_disc) {
        p.setPen(Qt::NoPen);
        p.setBrush(style::white(12));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
    // On a disc the glyph keeps clear of the rim: at 72 pixels the inset is 20.16 a side, leaving
    // 31.68. Without a disc it fills the widget.
    const double inset = m_disc ? r.width() * 0.28 : 0.0;
    m_glyph(p, r.adjusted(inset, inset, -inset, -inset), m_colour);
}

} // namespace navro::library
