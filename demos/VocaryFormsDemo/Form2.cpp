/*
 * Builds the second form: a menu of its own, a word-wrapped label and a Close button, with a
 * translator restored with an empty volume. Both Close and the menu's Close only hide the form, so
 * Form1 can show it again. The Translate connection is made after the translator's restore, so
 * Form_Load calls the handler itself once to fill the label with the "Description" text.
 */
#include "VocaryFormsDemo/Form2.h"

#include "host/ControlSettings.h"
#include "host/DemoWindows.h"
#include "host/SavedControls.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryFormsDemo {

Form2::Form2(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));

    menuBar = new QMenuBar(this);
    mnuHello = menuBar->addMenu(QStringLiteral("mnuHello"));
    mnuHello->setObjectName(QStringLiteral("mnuHello"));
    mnuThanks = mnuHello->addAction(QStringLiteral("mnuThanks"));
    mnuThanks->setObjectName(QStringLiteral("mnuThanks"));
    mnuClose = mnuHello->addAction(QStringLiteral("mnuClose"));
    mnuClose->setObjectName(QStringLiteral("mnuClose"));

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // The minimum width gives the wrapped label lines of a readable length.
    Label1->setMinimumWidth(260);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* layout = new QVBoxLayout(this);
    // setMenuBar puts the bar above every item of the layout, outside the fixed-size contents.
    layout->setMenuBar(menuBar);
    layout->addWidget(Label1);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Hiding, not closing, keeps the form alive for the next toggle from Form1.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    connect(mnuClose, &QAction::triggered, this, &QWidget::hide);

    xTranslator1 = VocaryX::ITranslatorPtr(VocaryX::createInstance("xTranslator"));
    VocaryDemo::placeControl(this, "xTranslator1", xTranslator1.control());
    VocaryDemo::restoreControl(xTranslator1.control(), VocaryDemo::savedTranslator(u""));
    // Connected after the restore, so any Translate the restore raises does not reach the handler.
    translateConnection_ = xTranslator1.onTranslate([this] { xTranslator1_Translate(); });

    Form_Load();
}

Form2::~Form2() = default;

void Form2::Form_Load()
{
    const int32_t hWnd = VocaryDemo::handleOf(this);
    xTranslator1.RegisterMenu(VocaryDemo::menuBarOf(this), hWnd, true);
    xTranslator1.RegisterWindow(hWnd, true);
    // Called directly because the connection above came too late for the first translation.
    xTranslator1_Translate();
}

void Form2::xTranslator1_Translate()
{
    Label1->setText(QString::fromStdU16String(xTranslator1.get_Text(u"Description")));
}

} // namespace VocaryFormsDemo
