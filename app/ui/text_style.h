#pragma once

// The application's text styles: each kind of text (a page title, a section heading, body text,
// a caption, …) as one size, weight and colour, in one place. Label helpers take a style, never a
// literal size or weight; a screen that needs the same kind of text in another colour or weight
// asks for a variant (withColour, withWeight) of the named style.

#include "app/ui/style.h"

#include <QColor>
#include <QFont>

namespace navro::ui {

struct TextStyle
{
    enum class Unit {
        Pixels,
        Points,
    };

    TextStyle(double size, QFont::Weight weight, const QColor &colour = style::primaryText,
        Unit unit = Unit::Pixels)
        : size(size)
        , weight(weight)
        , colour(colour)
        , unit(unit)
    { }

    double size;
    QFont::Weight weight;
    QColor colour;
    Unit unit;

    TextStyle withColour(const QColor &other) const
    {
        TextStyle changed = *this;
        changed.colour = other;
        return changed;
    }
    TextStyle withWeight(QFont::Weight other) const
    {
        TextStyle changed = *this;
        changed.weight = other;
        return changed;
    }
    // The font of this style: `base` (its family and other settings) at this size and weight.
    QFont font(QFont base = QFont()) const
    {
        if (unit == Unit::Points)
            base.setPointSizeF(size);
        else
            base.setPixelSize(qRound(size));
        base.setWeight(weight);
        return base;
    }
};

namespace text {

using Unit = TextStyle::Unit;

// The large lines of pages, sheets and dialogs (sizes in pixels), from the largest.
inline const TextStyle heroTitle {40, QFont::Black}; // a title over its cover
inline const TextStyle heroFigure {26, QFont::ExtraBold}; // the level on the experience card
inline const TextStyle pageTitle {24, QFont::Bold}; // a post's title, a page's failure
inline const TextStyle profileName {24, QFont::ExtraBold};
inline const TextStyle dialogTitle {20, QFont::Bold};
inline const TextStyle figure {20, QFont::Bold}; // counts and totals on cards
inline const TextStyle sheetTitle {19, QFont::Bold};
inline const TextStyle figureSmall {18, QFont::Bold}; // the figures of stat tiles
inline const TextStyle sectionTitle {18, QFont::Bold};
inline const TextStyle nameTitle {17, QFont::Bold}; // an author's name over their post
inline const TextStyle heroSubtitle {17, QFont::Medium, style::whiteF(0.75)};
inline const TextStyle formTitle {style::textTitle, QFont::Bold};
// Running text, numbers in lists, field labels, notes and captions.
inline const TextStyle body {style::textLarge, QFont::Normal, style::whiteF(0.8)};
inline const TextStyle rankNumber {style::textLarge, QFont::Bold}; // the first three places
inline const TextStyle rankNumberSmall {style::textBody, QFont::Bold};
inline const TextStyle fieldLabel {style::textBody, QFont::DemiBold, style::white(200)};
inline const TextStyle note {style::textSmall, QFont::DemiBold};
inline const TextStyle caption {style::textCaption, QFont::Medium, style::whiteF(0.45)};
inline const TextStyle screenTitle {22, QFont::Bold}; // a screen's own title and a row's failure
inline const TextStyle rowTitle {20, QFont::Bold}; // the title over a row of titles
inline const TextStyle dialogHeading {18, QFont::Bold}; // the heading of a dialog or a block
inline const TextStyle cardHandle {11.5, QFont::Normal}; // the @handle under a name on a card
inline const TextStyle sourceTitle {style::textLarge, QFont::Medium}; // a stream source's name
inline const TextStyle sourceChip {style::textTiny, QFont::Bold}; // a source's language chips
inline const TextStyle adsBadge {9, QFont::ExtraBold}; // the "ADS" mark on a source
inline const TextStyle spotlightTitle {40, QFont::ExtraBold}; // the featured title on home
inline const TextStyle placeholderTitle {28, QFont::Bold}; // a section that has no page yet
inline const TextStyle playerTitle {20, QFont::DemiBold}; // the title over a playing video
inline const TextStyle fieldCaption {style::textLarge, QFont::Medium}; // a form field's name
inline const TextStyle message {style::textBody, QFont::Normal}; // a snack bar's sentence
inline const TextStyle countBadge {style::textTiny, QFont::Bold}; // the rail's unread count
// The drawer's menu subtitles: 10.5 logical pixels (points are 3/4 of a pixel at 96 dpi).
inline const TextStyle drawerSubtitle {
    10.5 * 0.75, QFont::Normal, style::primaryText, TextStyle::Unit::Points};
// Small bold badges over posters and tiles (ratings, durations, a manga's status).
inline const TextStyle posterBadge {9.0, QFont::Bold, style::primaryText, TextStyle::Unit::Points};

// The title details pages, their sheets and dialogs (sizes in points).
inline const TextStyle detailsTitle {26.0, QFont::Bold, style::primaryText, Unit::Points};
inline const TextStyle detailsSectionTitle {16.0, QFont::Bold, style::primaryText, Unit::Points};
inline const TextStyle detailsPanelTitle {15.0, QFont::Bold, style::primaryText, Unit::Points};
inline const TextStyle detailsSheetTitle {14.0, QFont::Bold, style::primaryText, Unit::Points};
inline const TextStyle detailsSectionHeading {13.0, QFont::Bold, style::primaryText, Unit::Points};
inline const TextStyle detailsSheetHeading {12.0, QFont::Bold, style::primaryText, Unit::Points};
// Names in lists and tiles, from the largest.
inline const TextStyle detailsItemName {11.5, QFont::DemiBold, style::primaryText, Unit::Points};
inline const TextStyle detailsItemTitle {10.5, QFont::DemiBold, style::primaryText, Unit::Points};
inline const TextStyle detailsTileTitle {10.0, QFont::DemiBold, style::primaryText, Unit::Points};
// A section's note in place of its content ("No episodes available").
inline const TextStyle detailsNotice {11.5, QFont::Medium, style::whiteF(0.55), Unit::Points};
// Running text, and its dimmer kinds: a sheet's subtitle, a table's labels, an empty section.
inline const TextStyle detailsBody {10.5, QFont::Normal, style::whiteF(0.75), Unit::Points};
inline const TextStyle detailsValue {10.5, QFont::Medium, style::whiteF(0.92), Unit::Points};
inline const TextStyle detailsSubtitle {10.5, QFont::Normal, style::whiteF(0.6), Unit::Points};
inline const TextStyle detailsLabel {10.5, QFont::Normal, style::whiteF(0.5), Unit::Points};
inline const TextStyle detailsEmpty {10.5, QFont::Normal, style::whiteF(0.45), Unit::Points};
// Chips and badges in the accent's pale tint.
inline const TextStyle detailsChip {10.0, QFont::Bold, style::accentPale, Unit::Points};
inline const TextStyle detailsBadge {9.0, QFont::DemiBold, style::accentPale, Unit::Points};
// Secondary lines under names (roles, counts, dates).
inline const TextStyle detailsCaption {10.0, QFont::Normal, style::whiteF(0.55), Unit::Points};
inline const TextStyle detailsCaptionSmall {9.5, QFont::Normal, style::whiteF(0.55), Unit::Points};
inline const TextStyle detailsDate {9.0, QFont::Normal, style::whiteF(0.5), Unit::Points};

} // namespace text

} // namespace navro::ui
