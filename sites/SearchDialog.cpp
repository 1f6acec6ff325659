#include "SearchDialog.h"

#include "Colours.h"
#include "Controls.h"
#include "Fonts.h"
#include "Resources.h"
#include "SiteTexts.h"
#include "Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SearchDialog::SearchDialog(const Layout& layout, FindHandler onFind, QWidget* parent)
    : QDialog(parent), m_edition(layout.edition), m_onFind(std::move(onFind))
{
    setObjectName(QStringLiteral("SEngine"));
    setWindowTitle(sitetext::SEngineCaption);
    // A fixed tool window: small title bar, no minimize or maximize button. Closing it only
    // hides it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips::toPixels(layout.clientWidth), twips::toPixels(layout.clientHeight));
    move(twips::toPixels(layout.windowLeft), twips::toPixels(layout.windowTop));
    setFont(fonts::windowDefault());
    colours::useFace(this);

    auto* picture1 = new QLabel(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    controls::fill(picture1, colours::LightGrey);
    twips::place(picture1, layout.picture1);
    initResources();
    picture1->setPixmap(picture(QStringLiteral("searchdialog"), picture1->size()));

    QLabel* label1 = controls::label(this, "Label1", QStringLiteral("&Name:"), layout.label1);
    controls::fill(label1, colours::LightGrey);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setAccessibleName(tr("Text to search for"));
    m_combo->setEditable(true);
    // The history grows only by Find's own rule, never by Enter in the box.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setDuplicatesEnabled(true);
    m_combo->setMaxVisibleItems(12);
    twips::place(m_combo, layout.combo1);
    label1->setBuddy(m_combo);

    m_find = new QPushButton(QStringLiteral("&Find"), this);
    m_find->setObjectName(QStringLiteral("Command1"));
    m_find->setDefault(true);
    twips::place(m_find, layout.command1);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setAutoDefault(false);
    twips::place(m_cancel, layout.command2);

    if (!layout.note.isEmpty()) {
        auto* note = new QLabel(layout.note, this);
        note->setObjectName(QStringLiteral("Label2"));
        note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        note->setWordWrap(true);
        note->setFont(fonts::plain());
        twips::place(note, layout.notePlace);
    }

    connect(m_find, &QPushButton::clicked, this, [this] {
        if (m_onFind) {
            m_onFind(*this);
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
}

QString SearchDialog::searchText() const
{
    return m_combo->currentText();
}

void SearchDialog::setSearchText(const QString& text)
{
    m_combo->setEditText(text);
}

QStringList SearchDialog::history() const
{
    QStringList texts;
    for (int i = 0; i < m_combo->count(); ++i) {
        texts << m_combo->itemText(i);
    }
    return texts;
}

void SearchDialog::recordHistory()
{
    const QString text = searchText();
    const QString second = m_combo->count() >= 2 ? m_combo->itemText(1) : QString();
    if (text != second) {
        // Adding the first item makes it current, which would put its text in the box; the box
        // keeps what was typed.
        m_combo->addItem(text);
        m_combo->setEditText(text);
    }
}
