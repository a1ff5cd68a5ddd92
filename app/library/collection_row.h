#pragma once

#include <QAbstractButton>
#include <optional>

namespace navro::library {

// One collection in the add-to-collection sheet: a check-circle while selected (a folder
// otherwise), its name on one line, "<n> items", and "ADDED" with a check once the collection is
// known to hold the title. The selected row is tinted with the accent. It fades and slides in
// `delayMs` after it is first shown. Enter, Return and Space press it.
class CollectionRow : public QAbstractButton
{
    Q_OBJECT
public:
    CollectionRow(
        qint64 id, const QString &name, qint64 itemsCount, int delayMs, QWidget *parent = nullptr);

    qint64 collectionId() const { return m_id; }
    QString name() const { return m_name; }
    QString countText() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setAdded(bool added);
    bool showsAdded() const { return m_added; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qint64 m_id;
    QString m_name;
    qint64 m_count;
    int m_delayMs;
    bool m_selected = false;
    bool m_added = false;
    double m_appear = 0.0;
    qint64 m_start = -1;
    quint64 m_ticker = 0;
};

} // namespace navro::library
