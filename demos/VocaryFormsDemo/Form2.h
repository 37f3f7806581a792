// The second form of VocaryFormsDemo: a fixed dialog with a Close button, a label that its Translate
// handler fills with the "Description" text, and a menu of its own. Its translator has no volume, so its
// lookups search every section of the language.
#pragma once

#include "VocaryX/Host.h"
#include "platform/com/Event.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace VocaryFormsDemo {

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    QPushButton* Command1;
    QLabel* Label1;
    QMenuBar* menuBar;
    QMenu* mnuHello;
    QAction* mnuThanks;
    QAction* mnuClose;

    const VocaryX::ITranslatorPtr& translator() const { return xTranslator1; }

private:
    void Form_Load();
    void xTranslator1_Translate();

    VocaryX::ITranslatorPtr xTranslator1;
    com::ScopedConnection translateConnection_;
};

} // namespace VocaryFormsDemo
