#include "demos/VocaryControlDemo/Form1.h"

#include "demos/host/ControlSettings.h"
#include "demos/host/DemoProgram.h"
#include "demos/host/DemoWindows.h"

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
    SwitchCtrl1 = new VocaryDemoControl::SwitchCtrl(OCX);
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
    xLanguages1 = com::make<VocaryX::Languages>();
    xTranslator1 = com::make<VocaryX::Translator>();
    xDictionary1 = com::make<VocaryX::Dictionary>();
    VocaryDemo::restoreLanguages(*xLanguages1, {});
    VocaryDemo::restoreTranslator(*xTranslator1, std::u16string(VocaryDemo::kFormVolume));
    updateConnection_ = xDictionary1->Update.connect([this] { xDictionary1_Update(); });
    VocaryDemo::restoreDictionary(*xDictionary1);

    Form_Load();
}

Form1::~Form1() = default;

void Form1::Form_Load()
{
    xDictionary1->put_DictionaryFile(VocaryDemo::dictionaryTemplate(programFolder_));
    xDictionary1->Load();

    const int32_t hWnd = VocaryDemo::handleOf(this);
    xLanguages1->AppendSystemMenu(hWnd, true);
    xTranslator1->RegisterWindow(hWnd, true);
}

void Form1::xDictionary1_Update()
{
    const std::u16string volume = xTranslator1->get_VolumeGUID();
    const int32_t langID = xTranslator1->get_LangID();
    const std::u16string text = xDictionary1->get_Text(u"Form1", volume, langID);
    xDictionary1->put_Text(u"Form1", volume, langID, text + kMark);
}

} // namespace VocaryControlDemo
