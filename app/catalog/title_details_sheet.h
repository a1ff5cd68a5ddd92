#pragma once

#include "app/catalog/title_details_rules.h"
#include "app/catalog/title_sheet_frame.h"

#include <QJsonObject>
#include <optional>

namespace navro {

class TitleModal;

// The details sheet of a title (at most 640 x 720): the title (two lines) and subtitle, then a
// scrolling column of "Overview" (or "No overview available for this title."), "Genres" chips,
// the "Details" table and "Additional Information" built from the extra data.
class TitleDetailsSheet : public TitleSheetFrame
{
    Q_OBJECT
public:
    struct Contents
    {
        QString title;
        QString subtitle;
        QString overview;
        QList<TitleDetailRow> rows;
        QStringList genres;
        std::optional<QJsonObject> extra;
        // The service's order of the extra data's members.
        QStringList extraOrder;
    };

    explicit TitleDetailsSheet(const Contents &contents, QWidget *parent = nullptr);

    // The section headings shown, in order.
    QStringList sectionHeadings() const { return m_headings; }
    QSize sizeHint() const override;

private:
    QStringList m_headings;
    QWidget *m_column;
};

// Opens the details sheet over the window of `context`; the caller does not wait for it.
TitleModal *showTitleDetailsSheet(QWidget *context, const std::optional<QJsonObject> &extra,
    const QList<TitleDetailRow> &rows, const QStringList &genres, const QString &overview,
    const QString &subtitle, const QString &title, const QStringList &extraOrder = {});

} // namespace navro
