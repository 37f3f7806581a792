/*
 * Builds the about box: a 48-pixel studio icon on the left spans three rows beside a bold,
 * enlarged title, a version line and a word-wrapped thank-you text, with the dialog buttons below.
 * The title and version labels start with placeholder text.
 */
#include "VocaryStd/AboutFrm.h"

#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/StudioIcons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

AboutFrm::AboutFrm(QWidget* parent) : StudioDialog(QStringLiteral("AboutFrm"), parent)
{
    setWindowTitle(QStringLiteral("About Vocary Studio"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Creates a child label with the given text and object name.
    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    picIcon = new PictureBox(studioIcon(QStringLiteral("studio")), 48, this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    lblSoftWareTitle = label("lblSoftWareTitle", "Title");
    QFont big = lblSoftWareTitle->font();
    big.setBold(true);
    // The title is 1.4 times the default point size.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblSoftWareTitle->setFont(big);
    lblSoftWareVersion = label("lblSoftWareVersion", "Version");
    lblSoftWareDescription = label("lblSoftWareDescription", "Thank you for using Vocary Studio.");
    lblSoftWareDescription->setWordWrap(true);
    // The icon spans rows 0 to 2 in column 0 and sits at the top.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblSoftWareTitle, 0, 1);
    grid->addWidget(lblSoftWareVersion, 1, 1);
    grid->addWidget(lblSoftWareDescription, 2, 1);
    layout->addLayout(grid);
    btnOK = addDialogButtons(this, false).btnOK;
    // Called last, once every child widget and the buttons exist.
    finishLoad();
}

} // namespace VocaryStd
