#pragma once

#include "app/catalog/title_sheet_frame.h"

#include <QPointer>

namespace navro {

class TitleModal;

// The share sheet of a title (at most 420 wide): "Share" over the subtitle, and three rows that
// copy the link ("Link"), the share text ("Details") or the title ("Title") to the clipboard,
// then toast "<label> copied to clipboard" on the page that opened it and close.
class TitleShareSheet : public TitleSheetFrame
{
    Q_OBJECT
public:
    TitleShareSheet(QWidget *opener, const QString &title, const QString &subtitle,
        const QString &link, const QString &shareText, QWidget *parent = nullptr);

    // Copies as the row with this label does ("Copy link", "Copy details", "Copy title").
    void copyRow(const QString &rowLabel);

signals:
    void copied();

private:
    void copy(const QString &value, const QString &toastLabel);

    QPointer<QWidget> m_opener;
    QString m_title;
    QString m_link;
    QString m_shareText;
};

// Opens the share sheet over the window of `context`; the caller does not wait for it.
TitleModal *showTitleShareSheet(QWidget *context, const QString &shareText, const QString &subtitle,
    const QString &title, const QString &link);

} // namespace navro
