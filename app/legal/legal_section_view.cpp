/*
 * Builds the widgets of one section once and later changes just their texts. While the constructor
 * creates the blocks, each make function stores an updater that reads the current language and
 * query and fills its labels. The constructor, setLanguage and setQuery all end in refresh, which
 * sets the title and runs those updaters. The updaters hold references into the section, so the
 * section must stay alive and its blocks unchanged for as long as the view exists.
 */
#include "app/legal/legal_section_view.h"

#include "app/legal/legal_document.h"
#include "app/legal/legal_style.h"
#include "app/legal/legal_text_label.h"
#include "app/legal/support_mail_link.h"
#include "app/ui/style_sheets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace navro::legal {

namespace {

constexpr int sectionTopSpace = 48;
constexpr int blockSpacing = 18;
constexpr int bulletSpacing = 10;

// Lets std::visit choose among the lambdas by block type. They must all return the same type, here
// QWidget *.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The label comes back empty; its text arrives when refresh runs the updater that belongs to it.
LegalTextLabel *bodyLabel(QWidget *parent)
{
    return new LegalTextLabel(
        style::bodySize, QFont::Normal, style::bodyText, style::bodyLineHeight, parent);
}

} // namespace

LegalSectionView::LegalSectionView(const LegalSection &section, int number, LegalLanguage language,
    const QString &query, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_language(language)
    , m_query(query)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, sectionTopSpace, 0, 0);
    column->setSpacing(0);

    // The number does not depend on language or query, so it is set once here and left out of
    // refresh.
    m_number = new QLabel(legalSectionNumberLabel(number), this);
    QFont numberFont = m_number->font();
    numberFont.setPixelSize(style::smallSize);
    numberFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    numberFont.setWeight(QFont::DemiBold);
    m_number->setFont(numberFont);
    m_number->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(style::grey.name()));
    column->addWidget(m_number);
    column->addSpacing(8);

    m_title = new LegalTextLabel(style::sectionTitleSize, QFont::Bold, style::text, 1.3, this);
    column->addWidget(m_title);
    column->addSpacing(16);

    // The blocks are taken from m_section, not from temporary copies, because the updaters keep
    // references to them.
    for (int i = 0; i < m_section.blocks.size(); ++i) {
        QWidget *block
            = std::visit(Overloaded {
                             [this](const LegalParagraph &p) { return makeParagraph(p); },
                             [this](const LegalBulletList &l) { return makeBullets(l); },
                             [this](const LegalCallout &c) { return makeCallout(c); },
                         },
                m_section.blocks.at(i));
        column->addWidget(block);
        // Space goes between blocks and not after the last one, since the next section brings its
        // own top margin.
        if (i + 1 < m_section.blocks.size())
            column->addSpacing(blockSpacing);
    }
    // Runs last, when the title and all updaters exist; until then the text labels are empty.
    refresh();
}

QWidget *LegalSectionView::makeParagraph(const LegalParagraph &paragraph)
{
    auto *label = bodyLabel(this);
    // The label pointer and the paragraph reference are captured, while language and query are
    // read through this at the time of the call, so one updater serves every later change.
    m_updaters.push_back([this, label, &paragraph] {
        label->setRuns(highlightSpans(paragraph.text.resolve(m_language), m_query));
    });
    return label;
}

QWidget *LegalSectionView::makeBullets(const LegalBulletList &list)
{
    auto *box = new QWidget(this);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(bulletSpacing);
    for (const LocalizedText &item : list.items) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *dash = new QFrame(box);
        dash->setFixedSize(12, 1);
        dash->setStyleSheet(
            QStringLiteral("background: %1; border: none;").arg(style::grey.name()));
        // A layout of its own holds the dash at the top: the margin pushes it down and the stretch
        // takes up the remaining height when the item wraps over several lines.
        auto *dashHolder = new QVBoxLayout;
        // Level with the middle of the first line (body text at the body line height).
        dashHolder->setContentsMargins(
            0, qRound(style::bodySize * style::bodyLineHeight / 2), 0, 0);
        dashHolder->addWidget(dash);
        dashHolder->addStretch(1);
        row->addLayout(dashHolder);
        auto *label = bodyLabel(box);
        // The stretch factor gives the text all the width that the dash leaves.
        row->addWidget(label, 1);
        rows->addLayout(row);
        // One updater per item, so the reference must be to the element in the list itself, which
        // the loop variable provides.
        m_updaters.push_back([this, label, &item] {
            label->setRuns(highlightSpans(item.resolve(m_language), m_query));
        });
    }
    return box;
}

QWidget *LegalSectionView::makeCallout(const LegalCallout &callout)
{
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("legalCallout"));
    // The selector names the object because QLabel derives from QFrame: a rule for plain QFrame
    // would draw the fill and border round the labels inside as well.
    box->setStyleSheet(QStringLiteral("QFrame#legalCallout { background: %1; border: 1px solid %2;"
                                      " border-radius: %3px; }")
                           .arg(style::calloutFill.name(), ui::style::css(style::calloutBorder))
                           .arg(ui::style::radiusSmall));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(8);
    auto *title = new LegalTextLabel(style::calloutTitleSize, QFont::Bold,
        callout.tone == LegalTone::note ? style::noteTitle : style::text, 1.4, box);
    column->addWidget(title);
    auto *body = bodyLabel(box);
    column->addWidget(body);
    // The contact is the same in both languages, so the link needs no updater.
    if (callout.contact) {
        // The link keeps room round its text for the focus ring (4 px, the spacing above it).
        column->addWidget(new SupportMailLink(*callout.contact, box));
    }
    m_updaters.push_back([this, title, body, &callout] {
        // The callout title is set without highlights, although LegalSection::matches searches it
        // too.
        title->setPlainContent(callout.title.resolve(m_language));
        body->setRuns(highlightSpans(callout.body.resolve(m_language), m_query));
    });
    return box;
}

void LegalSectionView::setLanguage(LegalLanguage language)
{
    // Skips rebuilding the rich text of all labels when nothing has changed.
    if (language == m_language)
        return;
    m_language = language;
    refresh();
}

void LegalSectionView::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
}

QString LegalSectionView::numberText() const
{
    return m_number->text();
}

QString LegalSectionView::titleText() const
{
    return m_title->plainContent();
}

void LegalSectionView::refresh()
{
    // The title goes in as plain content, so a query found in it is not marked.
    m_title->setPlainContent(m_section.localizedTitle(m_language));
    for (const auto &update : m_updaters)
        update();
}

} // namespace navro::legal
