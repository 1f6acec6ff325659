#include "FindLoginDialog.h"

#include "Colours.h"
#include "Fonts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace passwords {

FindLoginDialog::FindLoginDialog(FindHandler onFind, QWidget* parent)
    : QDialog(parent), m_onFind(std::move(onFind))
{
    setObjectName(QStringLiteral("FindLogin"));
    setWindowTitle(tr("Find Log-in"));
    // A fixed tool window as the other small dialogs: no minimize or maximize button. Closing
    // it only hides it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(fonts::windowDefault());
    colours::useFace(this);

    auto* label = new QLabel(tr("&Site or user name contains:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setAccessibleName(tr("Text to find in the sites and user names of the log-ins"));
    label->setBuddy(m_text);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setFont(fonts::plain());
    m_note->hide();

    m_find = new QPushButton(tr("&Find"), this);
    m_find->setObjectName(QStringLiteral("Command1"));
    m_find->setDefault(true);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_find, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);

    // Laid out by Qt rather than placed: the texts keep their room at any font size.
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_text, 1, 0);
    layout->addWidget(m_note, 2, 0);
    layout->addWidget(buttons, 3, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 36);

    connect(m_find, &QPushButton::clicked, this, [this] {
        if (m_onFind) {
            m_onFind(*this);
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_text, &QLineEdit::textEdited, m_note, &QWidget::hide);
}

QString FindLoginDialog::text() const
{
    return m_text->text();
}

void FindLoginDialog::showForTyping()
{
    show();
    raise();
    activateWindow();
    m_text->selectAll();
    m_text->setFocus();
}

void FindLoginDialog::tell(const QString& note)
{
    m_note->setText(note);
    m_note->show();
    m_text->selectAll();
    m_text->setFocus();
}

} // namespace passwords
