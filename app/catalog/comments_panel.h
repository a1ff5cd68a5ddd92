#pragma once

#include <QWidget>

namespace navro {

class TitleModal;

// The comments side panel of the details pages: a modal layer labelled "Comments" (black at
// 55 %) with a panel 480 wide at the window's right edge, full height, sliding in over the slide
// step; filled with RGB 15, 15, 20 at 70 %, a white 8 % left border and a black 50 % shadow (blur
// 30, 5 to the left; painted by the modal layer). It holds the thread of the post from
// TitleDetailsServices::commentSection, or an empty thread under the heading and the count until
// that is set.
class CommentsPanel : public QWidget
{
    Q_OBJECT
public:
    CommentsPanel(qint64 postId, const QString &title, int count, QWidget *parent = nullptr);

    static TitleModal *open(QWidget *context, qint64 postId, const QString &title, int count);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro
