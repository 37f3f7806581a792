#include "VocaryControlDemo/Form1.h"

#include "host/ControlSettings.h"
#include "host/DemoProgram.h"
#include "host/DemoWindows.h"
#include "host/SavedControls.h"
#include "platform/com/Activation.h"
#include "platform/com/Error.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryControlDemo {

Form1::Form1(const std::string& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    OCX = new QGroupBox(QStringLiteral("OCX"), this);
    OCX->setObjectName(QStringLiteral("OCX"));
    switchCtrl_ = com::createObject(kSwitchCtrlClass);
    SwitchCtrl1 = dynamic_cast<QWidget*>(switchCtrl_.get());
    if (!SwitchCtrl1)
        com::raise(com::CannotCreateObject, u"ActiveX component can't create object", u"Form1");
    SwitchCtrl1->setParent(OCX);
    SwitchCtrl1->setObjectName(QStringLiteral("SwitchCtrl1"));
    auto* inside = new QVBoxLayout(OCX);
    inside->addWidget(SwitchCtrl1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OCX);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    // The run-time controls are all made with the form, then restored in the order they stand on it; a
    // control's events reach the form from its restore on. The language list's restore switches the
    // language, which reloads the dictionary before it has anything to load.
    xLanguages1 = VocaryX::ILanguagesPtr(VocaryX::createInstance("xLanguages"));
    xTranslator1 = VocaryX::ITranslatorPtr(VocaryX::createInstance("xTranslator"));
    xDictionary1 = VocaryX::IDictionaryPtr(VocaryX::createInstance("xDictionary"));
    VocaryDemo::placeControl(this, "xLanguages1", xLanguages1.control());
    VocaryDemo::placeControl(this, "xTranslator1", xTranslator1.control());
    VocaryDemo::placeControl(this, "xDictionary1", xDictionary1.control());
    VocaryDemo::restoreControl(xLanguages1.control(), VocaryDemo::savedLanguages(0, 0));
    VocaryDemo::restoreControl(xTranslator1.control(), VocaryDemo::savedTranslator(VocaryDemo::kFormVolume));
    updateConnection_ = xDictionary1.onUpdate([this] { xDictionary1_Update(); });
    VocaryDemo::restoreControl(xDictionary1.control(), VocaryDemo::savedDictionary());

    Form_Load();
}

Form1::~Form1()
{
    // The control object is the holders' to end, not the form's: the form lets go of its widget first.
    SwitchCtrl1->setParent(nullptr);
}

void Form1::Form_Load()
{
    xDictionary1.put_DictionaryFile(VocaryDemo::dictionaryTemplate(programFolder_));
    xDictionary1.Load();

    const int32_t hWnd = VocaryDemo::handleOf(this);
    xLanguages1.AppendSystemMenu(hWnd, true);
    xTranslator1.RegisterWindow(hWnd, true);
}

void Form1::xDictionary1_Update()
{
    const std::u16string volume = xTranslator1.get_VolumeGUID();
    const int32_t langID = xTranslator1.get_LangID();
    const std::u16string text = xDictionary1.get_Text(u"Form1", volume, langID);
    xDictionary1.put_Text(u"Form1", volume, langID, text + kMark);
}

} // namespace VocaryControlDemo
