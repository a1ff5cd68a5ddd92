#pragma once

#include <QWidget>
#include <functional>

namespace navro::ui {

// A page whose content is made the first time it is shown (or when build() is called), so that
// a page the user never opens costs nothing at start. The content fills the page.
class DeferredPage : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    explicit DeferredPage(Builder builder, QWidget *parent = nullptr);

    // The content; nullptr until the page was first shown or built.
    QWidget *content() const { return m_content; }
    // Makes the content now if it is not made yet.
    void build();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Builder m_builder;
    QWidget *m_content = nullptr;
};

} // namespace navro::ui
