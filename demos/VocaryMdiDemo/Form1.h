// The MDI frame of VocaryMdiDemo: a main window whose File menu opens the child form and lists the open
// children, and whose dictionary marks the frame's caption text with "-MDI" after every load.
#pragma once

#include "VocaryMdiDemo/Form2.h"

#include "VocaryX/Host.h"
#include "platform/com/Event.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <string>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;

namespace VocaryMdiDemo {

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr char16_t kMark[] = u"-MDI";

    // programFolder: the folder the program runs from; the dictionaries stand one above it.
    explicit Form1(const std::string& programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    QMdiArea* mdiArea;
    QMenu* mnuFile;
    QAction* mnuOpen;
    QAction* mnuSep;
    QAction* mnuExit;

    // The child form; it lives as long as the frame once it was first shown.
    Form2* form2() const { return form2_.data(); }
    QMdiSubWindow* form2Frame() const { return form2Frame_.data(); }

    const VocaryX::IDictionaryPtr& dictionary() const { return xDictionary1; }
    const VocaryX::ILanguagesPtr& languages() const { return xLanguages1; }
    const VocaryX::ITranslatorPtr& translator() const { return xTranslator1; }

private:
    void buildMenus();
    void Form_Load();
    void showForm2();
    void hideForm2();
    // The window list at the end of the File menu: one item per open child, the active one ticked.
    void refreshWindowList();
    void xDictionary1_Update();

    std::string programFolder_;
    QPointer<Form2> form2_;
    QPointer<QMdiSubWindow> form2Frame_;
    std::vector<QAction*> windowList_;
    VocaryX::ILanguagesPtr xLanguages1;
    VocaryX::ITranslatorPtr xTranslator1;
    VocaryX::IDictionaryPtr xDictionary1;
    com::ScopedConnection updateConnection_;
};

} // namespace VocaryMdiDemo
