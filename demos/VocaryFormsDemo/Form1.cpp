/*
 * Builds the main form of the forms demo, wires its menus and button, then creates the language
 * list, dictionary and translator and restores them in that order. Form_Load loads the dictionary,
 * adds the language popups to the system menu and the first submenu, registers the menu bar and
 * the window, then fills the View language menu from the languages found. Command1 toggles a
 * lazily made Form2, which every exit path deletes through unloadForm2. Each dictionary Update
 * rewrites the "Form1" text of the "{Form1}" section with kMark appended.
 */
#include "VocaryFormsDemo/Form1.h"

#include "host/ControlSettings.h"
#include "host/DemoProgram.h"
#include "host/DemoWindows.h"
#include "host/SavedControls.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace VocaryFormsDemo {

namespace {

template <class Widget>
Widget* named(const char* name, QWidget* parent)
{
    auto* widget = new Widget(QString::fromLatin1(name), parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QMenu* namedMenu(QMenuBar* bar, const char* name)
{
    QMenu* menu = bar->addMenu(QString::fromLatin1(name));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* namedAction(QMenu* menu, const char* name)
{
    QAction* action = menu->addAction(QString::fromLatin1(name));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

Form1::Form1(const std::string& programFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(programFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    buildWidgets();
    buildMenus();
    // A fixed single border: the form keeps the size its contents ask for.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The run-time controls are all made with the form, then restored in the order they stand on it; a
    // control's events reach the form from its restore on. The language list's restore switches the
    // language, which reloads the dictionary before it has anything to load.
    xLanguages1 = VocaryX::ILanguagesPtr(VocaryX::createInstance("xLanguages"));
    xDictionary1 = VocaryX::IDictionaryPtr(VocaryX::createInstance("xDictionary"));
    xTranslator1 = VocaryX::ITranslatorPtr(VocaryX::createInstance("xTranslator"));
    VocaryDemo::placeControl(this, "xLanguages1", xLanguages1.control());
    VocaryDemo::placeControl(this, "xDictionary1", xDictionary1.control());
    VocaryDemo::placeControl(this, "xTranslator1", xTranslator1.control());
    // The two identifiers are the first ones the language items in the system menu and in the File
    // menu are given.
    VocaryDemo::restoreControl(xLanguages1.control(), VocaryDemo::savedLanguages(kSysCmdID, kMenuCmdID));
    // Connected before the dictionary's restore, so that restore already reaches
    // xDictionary1_Update.
    updateConnection_ = xDictionary1.onUpdate([this] { xDictionary1_Update(); });
    VocaryDemo::restoreControl(xDictionary1.control(), VocaryDemo::savedDictionary());
    VocaryDemo::restoreControl(xTranslator1.control(), VocaryDemo::savedTranslator(VocaryDemo::kFormVolume));

    Form_Load();
}

Form1::~Form1()
{
    // Runs before the members are destroyed, so Form2 goes while Form1's translator and dictionary
    // still exist, instead of later with the base class's children.
    unloadForm2();
}

void Form1::buildWidgets()
{
    auto* form = new QWidget(this);
    setCentralWidget(form);

    auto* checks = new QVBoxLayout;
    Check1 = named<QCheckBox>("Check1", form);
    Check2 = named<QCheckBox>("Check2", form);
    Check3 = named<QCheckBox>("Check3", form);
    for (QCheckBox* check : {Check1, Check2, Check3}) {
        check->setChecked(true);
        checks->addWidget(check);
    }
    checks->addStretch();

    Frame1 = named<QGroupBox>("Frame1", form);
    Option1 = named<QRadioButton>("Option1", Frame1);
    Option2 = named<QRadioButton>("Option2", Frame1);
    Option3 = named<QRadioButton>("Option3", Frame1);
    Option1->setChecked(true);
    auto* options = new QVBoxLayout(Frame1);
    for (QRadioButton* option : {Option1, Option2, Option3})
        options->addWidget(option);

    Command1 = named<QPushButton>("Command1", form);
    // Form2 is created on the first click, not here.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto* row = new QHBoxLayout;
    row->addLayout(checks);
    row->addWidget(Frame1);
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(row);
    layout->addWidget(Command1, 0, Qt::AlignRight);
}

void Form1::buildMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile = namedMenu(bar, "mnuFile");
    mnuExit = namedAction(mnuFile, "mnuExit");
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });

    mnuView = namedMenu(bar, "mnuView");
    mnuLanguages = mnuView->addMenu(QStringLiteral("mnuLanguages"));
    mnuLanguages->setObjectName(QStringLiteral("mnuLanguages"));
    // The submenu's entry in the View menu gets the same object name as the menu it opens.
    mnuLanguages->menuAction()->setObjectName(QStringLiteral("mnuLanguages"));
    // Element 0 is made here and BuildLanguageMenu reuses it, so mnuLang never goes empty.
    mnuLang.push_back(namedAction(mnuLanguages, "mnuLang"));
    // One handler for the whole submenu; it receives whichever action was triggered, separators
    // included.
    connect(mnuLanguages, &QMenu::triggered, this, [this](QAction* element) { mnuLang_Click(element); });
}

void Form1::Form_Load()
{
    xDictionary1.put_DictionaryFile(VocaryDemo::dictionaryTemplate(programFolder_));
    xDictionary1.Load();

    const int32_t hWnd = VocaryDemo::handleOf(this);
    xLanguages1.AppendSystemMenu(hWnd, true);
    // The first submenu of the menu bar is the File menu built above.
    xLanguages1.AppendMenu(hWnd, VocaryDemo::firstSubmenuOf(this), true);
    xTranslator1.RegisterMenu(VocaryDemo::menuBarOf(this), hWnd, true);
    xTranslator1.RegisterWindow(hWnd, true);

    // Runs last, once the dictionary is loaded and the language list has its entries.
    BuildLanguageMenu();
}

void Form1::BuildLanguageMenu()
{
    // Deleting a QAction also removes it from its menu, so only element 0 remains and the rest is
    // rebuilt from scratch.
    while (mnuLang.size() > 1) {
        delete mnuLang.back();
        mnuLang.pop_back();
    }

    const int32_t count = xLanguages1.get_Count();
    // Positions are 1-based. With languages whose LangIDs are 0, 7 and 9, element 0 becomes
    // language 0, a separator follows it, then new items for 7 and 9, leaving four entries in
    // mnuLang. With a count of zero, element 0 keeps its previous text and data.
    for (int32_t position = 1; position <= count; ++position) {
        VocaryX::ILanguagePtr language = xLanguages1.get_Item(position);
        // Position 1 reuses element 0; later positions each add a new action.
        if (position > 1)
            mnuLang.push_back(mnuLanguages->addAction(QString()));
        QAction* element = mnuLang.back();
        // The LangID is stored as text and read back in mnuLang_Click.
        element->setData(QString::number(language.get_LangID()));
        element->setText(QString::fromStdU16String(language.get_NativeName()));
        if (language.get_LangID() == 0) {
            // The default dictionary stands apart from the languages.
            QAction* line = mnuLanguages->addAction(QStringLiteral("-"));
            line->setSeparator(true);
            mnuLang.push_back(line);
        }
    }
}

void Form1::mnuLang_Click(QAction* element)
{
    const QVariant tag = element->data();
    // The separator and element 0 before any build carry no data, so they switch nothing.
    if (!tag.isValid() || element->isSeparator())
        return;
    // The user language changes; any retranslation of texts comes from the run-time controls, not
    // from this handler.
    xLanguages1.put_UserLanguage(tag.toString().toInt());
}

void Form1::Command1_Click()
{
    // Form2 is made with Form1 as parent; its Qt::Dialog flag still makes it a window of its own.
    if (!form2_)
        form2_ = new Form2(this);
    // Each click toggles it: hidden becomes shown and shown becomes hidden.
    form2_->setVisible(!form2_->isVisible());
}

void Form1::mnuExit_Click()
{
    // Form2 is unloaded before closing; closeEvent unloads it again.
    unloadForm2();
    close();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Calling unloadForm2 twice does no harm: once Form2 is deleted the QPointer reads null, and
    // deleting null does nothing.
    unloadForm2();
    QMainWindow::closeEvent(event);
}

void Form1::unloadForm2()
{
    // QPointer turns null when Form2 is deleted, so form2() reports it unloaded and the next
    // Command1 click creates a new one.
    delete form2_.data();
}

void Form1::xDictionary1_Update()
{
    const int32_t langID = xTranslator1.get_LangID();
    // The key "Form1" is looked up in the "{Form1}" section for the translator's current language;
    // a text "Form1" becomes "Form1-FD".
    const std::u16string text = xDictionary1.get_Text(u"Form1", u"{Form1}", langID);
    xDictionary1.put_Text(u"Form1", u"{Form1}", langID, text + kMark);
}

} // namespace VocaryFormsDemo
