#pragma once

#include "app/ui/style.h"

#include <QWidget>

namespace navro::shell {

// The content pane of the shell: a rounded card (the sheet radius, faint border, dark fill) whose
// content is clipped to its rounded edge.
class ShellContentPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int radius = ui::style::radiusSheet;

    explicit ShellContentPane(QWidget *parent = nullptr);

    // The content, filling the card (ownership taken).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
    QWidget *m_edge;
};

} // namespace navro::shell
