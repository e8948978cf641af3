/*
 * Builds a page of a short text and an import button, without a back button, and reports a
 * successful import through Imported, on which WSide rebuilds its list.
 */
#include "wwelcome.h"

#include "scourses.h"
#include "widgets/bbutton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WWelcome::WWelcome(QWidget *parent) : WPane(tr("Welcome to Lumora"), parent)
{
    back->hide();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);
    auto *text = new QLabel(QStringLiteral("<div style='line-height: 1.3;'>") + tr("Library Empty.") +
                                QStringLiteral("</div>"),
                            page);
    text->setObjectName(QStringLiteral("desc"));
    text->setWordWrap(true);
    import = ImportButton(page);
    connect(import, &QPushButton::clicked, this, [this] {
        // When ImportCourse returns false nothing is emitted, and the page stays as it is.
        if (SCourses::ImportCourse(this))
            emit Imported();
    });
    layout->addWidget(text);
    layout->addWidget(import);
    layout->addStretch();
    SetContent(page);
}
