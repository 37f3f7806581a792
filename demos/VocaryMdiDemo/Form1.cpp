/*
 * Builds the MDI main window: an MDI area that holds Form2 in a frame, and a File menu with Open
 * and Exit whose list of visible children is rebuilt each time the menu opens. The run-time
 * controls are restored as in the other forms, then Form_Load loads the dictionary, registers the
 * menu bar and the window, and shows Form2. Form2 is made once and only ever hidden and shown
 * again, because its frame does not delete itself on close. Each dictionary Update appends kMark
 * to the "form1" text of the translator's volume.
 */
#include "VocaryMdiDemo/Form1.h"

#include "host/ControlSettings.h"
#include "host/DemoProgram.h"
#include "host/DemoWindows.h"
#include "host/SavedControls.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace VocaryMdiDemo {

Form1::Form1(const std::string& programFolder, QWidget* parent) : QMainWindow(parent), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(mdiArea);
    // The initial size of the main window, in pixels.
    resize(640, 440);
    buildMenus();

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

Form1::~Form1() = default;

void Form1::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("mnuFile"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // The Open item starts with the caption "Command1".
    mnuOpen = mnuFile->addAction(QStringLiteral("Command1"));
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    mnuSep = mnuFile->addSeparator();
    mnuSep->setObjectName(QStringLiteral("mnuSep"));
    mnuExit = mnuFile->addAction(QStringLiteral("mnuExit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    connect(mnuOpen, &QAction::triggered, this, [this] { showForm2(); });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    // The window list is rebuilt just before the menu opens, so it shows the children as they are
    // at that moment.
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { refreshWindowList(); });
}

void Form1::Form_Load()
{
    xDictionary1.put_DictionaryFile(VocaryDemo::dictionaryTemplate(programFolder_));
    xDictionary1.Load();

    const int32_t hWnd = VocaryDemo::handleOf(this);
    xLanguages1.AppendSystemMenu(hWnd, true);
    xTranslator1.RegisterMenu(VocaryDemo::menuBarOf(this), hWnd, true);
    xTranslator1.RegisterWindow(hWnd, true);

    // Form2 is shown as soon as the main form loads.
    showForm2();
}

void Form1::showForm2()
{
    // Form2 has no parent at first; addSubWindow places it inside an MDI frame.
    if (!form2_) {
        form2_ = new Form2;
        // Form2's own hide request hides the whole frame, not just the form inside it.
        connect(form2_, &Form2::hideRequested, this, [this] { hideForm2(); });
        form2Frame_ = mdiArea->addSubWindow(form2_);
        // Closing the child's frame hides it, as the child's own Close does: the frame keeps the form.
        form2Frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The frame and the form are both shown, since either could have been hidden, then the frame
    // is made active.
    form2Frame_->show();
    form2_->show();
    mdiArea->setActiveSubWindow(form2Frame_);
}

void Form1::hideForm2()
{
    // There is no frame to hide before the first showForm2.
    if (form2Frame_)
        form2Frame_->hide();
}

void Form1::refreshWindowList()
{
    // Removes the separator and the items of the previous opening.
    for (QAction* item : windowList_)
        delete item;
    windowList_.clear();

    const QList<QMdiSubWindow*> children = mdiArea->subWindowList();
    bool first = true;
    // Hidden children are left out; the separator goes in only before the first visible one, so
    // two visible children give a separator and two items, and none give nothing.
    for (QMdiSubWindow* child : children) {
        if (!child->isVisible())
            continue;
        if (first)
            windowList_.push_back(mnuFile->addSeparator());
        first = false;
        QAction* item = mnuFile->addAction(child->windowTitle());
        item->setCheckable(true);
        // The active child's item carries the check mark.
        item->setChecked(child == mdiArea->activeSubWindow());
        // The QPointer guard makes the click do nothing if the frame was destroyed after the menu
        // was built.
        connect(item, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(child)] {
            if (frame)
                mdiArea->setActiveSubWindow(frame);
        });
        windowList_.push_back(item);
    }
}

void Form1::xDictionary1_Update()
{
    const std::u16string volume = xTranslator1.get_VolumeGUID();
    const int32_t langID = xTranslator1.get_LangID();
    // Here the key is the lower-case "form1", looked up in the translator's volume for its current
    // language.
    const std::u16string text = xDictionary1.get_Text(u"form1", volume, langID);
    xDictionary1.put_Text(u"form1", volume, langID, text + kMark);
}

} // namespace VocaryMdiDemo
