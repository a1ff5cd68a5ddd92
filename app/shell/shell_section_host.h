#pragma once

#include <QPointer>
#include <QWidget>

namespace navro::ui {
class AnimatedPageStack;
class ShellNavigation;
} // namespace navro::ui

namespace navro::shell {

// The first page of the content pane's navigator: the four section pages in an animated page
// stack that follows the shell's selected section. Every page stays alive.
class ShellSectionHost : public QWidget
{
    Q_OBJECT
public:
    ShellSectionHost(
        const QList<QWidget *> &pages, ui::ShellNavigation &navigation, QWidget *parent = nullptr);

    ui::AnimatedPageStack *stack() const { return m_stack; }

private:
    ui::AnimatedPageStack *m_stack;
};

} // namespace navro::shell
