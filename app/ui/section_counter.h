#pragma once

#include <QStringList>
#include <QWidget>

namespace navro::ui {

// "03 / 12" and the current section's heading (one line with an ellipsis); nothing with fewer
// than two sections. Headings are given in the shown language.
class SectionCounter : public QWidget
{
    Q_OBJECT
public:
    SectionCounter(const QStringList &headings, int index, QWidget *parent = nullptr);

    void setSections(const QStringList &headings, int index);
    // The counter text, empty when nothing is shown.
    QString counterText() const;
    static QString counterText(int index, int count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_headings;
    int m_index;
};

} // namespace navro::ui
