/*
 * Builds a fixed-looking label as the face of a button and leaves hover, press and tap handling to
 * SpringHover. The face and the options come from free functions because the base class needs them
 * before this object's own members exist.
 */
#include "app/ui/primary_action_button.h"

#include "app/ui/style.h"

#include <QLabel>

namespace navro::ui {

namespace {

QWidget *buttonFace(const QString &label)
{
    auto *face = new QLabel(label);
    // Plain text keeps markup in a label from being interpreted.
    face->setTextFormat(Qt::PlainText);
    face->setAlignment(Qt::AlignCenter);
    face->setFixedHeight(40);
    face->setMinimumWidth(120);
    face->setContentsMargins(20, 0, 20, 0);
    face->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: %2px;"
                                       " font-size: %3px; font-weight: 600; }")
                            .arg(style::accent.name())
                            .arg(style::radiusCard)
                            .arg(style::textLarge));
    return face;
}

SpringHover::Options buttonOptions()
{
    SpringHover::Options o;
    o.hoverScale = 1.02;
    o.pressScale = 0.97;
    o.tintEnabled = false;
    // The same radius as in the face's style sheet.
    o.borderRadius = style::radiusCard;
    return o;
}

} // namespace

PrimaryActionButton::PrimaryActionButton(
    const QString &label, std::function<void()> onTap, QWidget *parent)
    : SpringHover(buttonFace(label), std::move(onTap), buttonOptions(), parent)
    , m_label(label)
{
    // Equal to the face's height, so a layout cannot stretch the button vertically.
    setFixedHeight(40);
}

} // namespace navro::ui
