/*
 * Builds the MDI child form, with the key names as placeholder texts for its widgets and menu. It
 * then places a translator control, restores it with a null volume and hooks its Translate event.
 * The constructor ends in Form_Load, so the form is registered and translated before the caller
 * gets it. Building it needs the Qt window system to be current, because Form_Load asks that
 * system for the form's handle.
 */
#include "VocaryMdiDemo/Form2.h"

#include "host/ControlSettings.h"
#include "host/DemoWindows.h"
#include "host/SavedControls.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryMdiDemo {

Form2::Form2(QWidget* parent) : QWidget(parent)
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
    Label1->setMinimumWidth(240);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Label1);
    layout->addStretch();
    layout->addWidget(Command1, 0, Qt::AlignRight);

    connect(Command1, &QPushButton::clicked, this, &Form2::hideRequested);
    connect(mnuClose, &QAction::triggered, this, &Form2::hideRequested);

    xTranslator1 = VocaryX::ITranslatorPtr(VocaryX::createInstance("xTranslator"));
    VocaryDemo::placeControl(this, "xTranslator1", xTranslator1.control());
    VocaryDemo::restoreControl(xTranslator1.control(), VocaryDemo::savedTranslator(std::nullopt));
    // Kept in a member, so the connection lasts exactly as long as the form.
    translateConnection_ = xTranslator1.onTranslate([this] { xTranslator1_Translate(); });

    Form_Load();
}

Form2::~Form2() = default;

void Form2::Form_Load()
{
    // handleOf throws std::logic_error when the current window system is not the Qt one.
    xTranslator1.RegisterWindow(VocaryDemo::handleOf(this), true);
    // The first translation is run here directly rather than waited for from an event.
    xTranslator1_Translate();
}

void Form2::xTranslator1_Translate()
{
    // get_Text gives UTF-16 text, which is turned into a QString for each lookup.
    auto text = [this](const char16_t* key) { return QString::fromStdU16String(xTranslator1.get_Text(key)); };
    mnuHello->setTitle(text(u"mnuHello"));
    mnuThanks->setText(text(u"mnuThanks"));
    mnuClose->setText(text(u"mnuClose"));
    Label1->setText(text(u"Description"));
}

} // namespace VocaryMdiDemo
