#include "app/community/post_form_field.h"

#include "app/community/discussion_style.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace navro::community {

PostFormField::PostFormField(const QString &label, const std::optional<QString> &hint, int lines,
    ui::FormTextField::Validator validator, std::optional<int> maxLength, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = new QLabel(this);
    caption->setTextFormat(Qt::PlainText);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    QFont f = caption->font();
    f.setPixelSize(ui::style::textBody);
    f.setWeight(QFont::DemiBold);
    caption->setFont(f);
    caption->setText(caption->fontMetrics().elidedText(label, Qt::ElideRight, 560));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(ui::style::css(ui::style::white(200))));
    layout->addWidget(caption);
    m_field = new ui::FormTextField(hint.value_or(QString()), lines, std::move(validator),
        ui::FormTextField::Capitalization::None, maxLength, this);
    const QString look
        = QStringLiteral("background: %1; color: white; border: 1px solid %2; border-radius: %3px;"
                         " padding: 8px 10px; font-size: %4px;")
              .arg(discussion::fieldFill.name(), ui::style::css(ui::style::white(30)))
              .arg(ui::style::radiusControl)
              .arg(ui::style::textLarge);
    if (m_field->lineEdit())
        m_field->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(look));
    if (m_field->textEdit()) {
        m_field->textEdit()->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(look));
        const int lineHeight = m_field->textEdit()->fontMetrics().lineSpacing();
        m_field->textEdit()->setFixedHeight(lineHeight * lines + 22);
    }
    layout->addWidget(m_field);
}

} // namespace navro::community
