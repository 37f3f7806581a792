// The main form of VocaryFormsDemo: check boxes and option buttons, a button that shows and hides the
// second form, and a language menu that the form builds itself from the languages found, next to the
// "Languages" popups of the system menu and of the File menu.
#pragma once

#include "VocaryFormsDemo/Form2.h"

#include "VocaryX/Host.h"
#include "platform/com/Event.h"

#include <QMainWindow>
#include <QPointer>

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;

namespace VocaryFormsDemo {

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The mark the dictionary's Update handler puts behind the main form's caption text.
    static constexpr char16_t kMark[] = u"-FD";
    // The first identifiers of the language items in the system menu and in the File menu.
    static constexpr int32_t kSysCmdID = 255;
    static constexpr int32_t kMenuCmdID = 32768;

    // programFolder: the folder the program runs from; the dictionaries stand one above it.
    explicit Form1(const std::string& programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QPushButton* Command1;
    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuView;
    QMenu* mnuLanguages;
    // The language menu: element 0 always exists; the others are made by the form.
    std::vector<QAction*> mnuLang;

    // The second form while it is loaded; null before its first showing and after it was unloaded.
    Form2* form2() const { return form2_.data(); }

    const VocaryX::IDictionaryPtr& dictionary() const { return xDictionary1; }
    const VocaryX::ILanguagesPtr& languages() const { return xLanguages1; }
    const VocaryX::ITranslatorPtr& translator() const { return xTranslator1; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void buildMenus();
    void Form_Load();
    void BuildLanguageMenu();
    void mnuLang_Click(QAction* element);
    void Command1_Click();
    void mnuExit_Click();
    void xDictionary1_Update();
    // Unloads the second form when it is loaded.
    void unloadForm2();

    std::string programFolder_;
    QPointer<Form2> form2_;
    VocaryX::ILanguagesPtr xLanguages1;
    VocaryX::IDictionaryPtr xDictionary1;
    VocaryX::ITranslatorPtr xTranslator1;
    com::ScopedConnection updateConnection_;
};

} // namespace VocaryFormsDemo
