/*
 * Builds the form that asks for a backup's name, description and file: three labelled line edits
 * in a grid, with a browse button beside the path. Each edit's textChanged copies its text, as
 * UTF-16, into the Backup, Description or Path member, so those members always hold the latest
 * typing. OK sets OK and then accepts, while Cancel leaves OK unset. A caller therefore checks
 * get_OK after showModal. The browse button sets txtPath's text, which updates Path through the
 * same signal.
 */
#include "VocaryStd/BackupInfoFrm.h"

#include "VocaryStd/DialogButtons.h"
#include "platform/qt/Prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

// W must be constructible from a text and a parent. The empty default text leaves line edits
// blank.
template <class W>
W* named(QWidget* parent, const char* name, const char* text = "")
{
    auto* widget = new W(QString::fromLatin1(text), parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

BackupInfoFrm::BackupInfoFrm(QWidget* parent) : StudioDialog(QStringLiteral("BackupInfoFrm"), parent)
{
    setWindowTitle(QStringLiteral("Backup Infomation"));
    lblName = named<QLabel>(this, "lblName", "Backup Name");
    txtName = named<QLineEdit>(this, "txtName");
    lblDescription = named<QLabel>(this, "lblDescription", "Description");
    txtDescription = named<QLineEdit>(this, "txtDescription");
    lblPath = named<QLabel>(this, "lblPath", "Backup File");
    txtPath = named<QLineEdit>(this, "txtPath");
    btnPath = named<QPushButton>(this, "btnPath", "...");
    // Keeps the browse button from becoming the dialog's default button, so that Enter does not
    // open the file prompt.
    btnPath->setAutoDefault(false);
    txtName->setMinimumWidth(320);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    // Name and description span both edit columns, while the path shares its row with the browse
    // button.
    grid->addWidget(txtName, 0, 1, 1, 2);
    grid->addWidget(lblDescription, 1, 0);
    grid->addWidget(txtDescription, 1, 1, 1, 2);
    grid->addWidget(lblPath, 2, 0);
    grid->addWidget(txtPath, 2, 1);
    grid->addWidget(btnPath, 2, 2);
    layout->addLayout(grid);
    layout->addStretch();
    // OK confirms before it hides the dialog; Cancel only hides it.
    const DialogButtons buttons = addDialogButtons(this, [this] {
        // Set before accept, so OK is already true when showModal returns.
        OK = true;
        accept();
    });
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;

    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& text) { Backup = text.toStdU16String(); });
    connect(txtDescription, &QLineEdit::textChanged, this,
            [this](const QString& text) { Description = text.toStdU16String(); });
    connect(txtPath, &QLineEdit::textChanged, this, [this](const QString& text) { Path = text.toStdU16String(); });
    connect(btnPath, &QPushButton::clicked, this, [this] { btnPath_Click(); });
    finishLoad();
}

void BackupInfoFrm::btnPath_Click()
{
    // Uses the label text as the prompt title and the current path as the starting file.
    const std::u16string chosen =
        qtp::prompts().GetSaveFileName(this, lblPath->text().toStdU16String(), kBackupFileFilter, txtPath->text().toStdU16String());
    // A cancelled prompt returns an empty string, which leaves the path as it was.
    if (!chosen.empty())
        txtPath->setText(QString::fromStdU16String(chosen));
}

} // namespace VocaryStd
